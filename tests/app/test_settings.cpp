// The settings store: defaults, the files and their damage, passwords, the listing, and the
// settings steps of start-up (safety copy, office programs, forced values, colours).

#include "app/app.h"
#include "app/configuration.h"
#include "app/settings.h"
#include "app/settingsjson.h"
#include "platform/platform.h"
#include "platform/secrets.h"
#include "support/filesizelimit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

using app::Settings;
using app::SettingsError;
using store::Kind;

namespace {

// One setting as the file spells it. The value is a bare QJsonValue, so a case can pair a kind
// with a value that does not fit it, as number_as_text does with "dva" under N. The kind must have
// at least one character, because SettingsText passes on its first one.
struct Entry {
    const char* name;
    const char* kind;
    QJsonValue value;
};

// Builds the settings document through Qt's own JSON classes, apart from app::settingsJson, so it
// can be the reference for that function and the input of the load tests. It checks nothing: wrong
// kinds, empty names and misfitting values go through as given, which the damaged cases rely on.
QByteArray settingsJson(const std::vector<Entry>& entries)
{
    QJsonArray list;
    for (const Entry& e : entries)
        list.append(QJsonObject{{QStringLiteral("name"), QString::fromUtf8(e.name)},
                                {QStringLiteral("kind"), QString::fromLatin1(e.kind)},
                                {QStringLiteral("value"), e.value}});
    // QJsonObject keeps its keys sorted, so the text has format, settings, version and, within an
    // entry, kind, name, value, whatever the order written here. toJson() without an argument
    // gives the indented form.
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), QStringLiteral("veskora-settings")},
                                     {QStringLiteral("version"), 1},
                                     {QStringLiteral("settings"), list}})
        .toJson();
}

// The settings files are written without building Qt's JSON objects: the bytes must still be those
// of Qt's indented document of the same values, or a file would change at every save.
TEST(SettingsText, IsTheBytesOfQtsIndentedDocument)
{
    // One string for the escapes: the quote and backslash, controls with a short escape (\t \r \n
    // \b \f), controls without one (0x01, 0x1f), and 0x7f. The pair d83d de00 is one valid
    // character; d800 before the x and dc00 at the end are halves without a partner, which a
    // writer must treat as Qt does.
    const QString awkward = QStringLiteral("Škola \"Ivan\" \\ Zagreb\t\r\n\b\f") + QChar(0x01) + QChar(0x1f)
                            + QChar(0x7f) + QStringLiteral(" € ") + QChar(0xd83d) + QChar(0xde00)
                            + QChar(0xd800) + QLatin1Char('x') + QChar(0xdc00);
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Entry> entries{
        {"kortext", "C", awkward},
        {"korempty", "C", QString()},
        {"kordate", "D", QStringLiteral("24/12/2026")},
        {"korda", "L", true},
        {"korne", "L", false},
        {"kornull", "C", QJsonValue()},
    };
    // The repeated name does no harm, since entries go into an array and not into an object.
    // 9007199254740992 is 2^53, up to which a double holds each whole number exactly; the next
    // double above it is 9007199254740994. JSON has no NaN or infinity, and Qt writes null for
    // them.
    std::vector<Entry> numbers;
    for (double d : {3321.96, 0.0, -0.0, 3.0, -12.5, 0.1, 1e-7, 1e8, 123456789012.34, 9007199254740992.0,
                     -9007199254740992.0, 9007199254740994.0, 1e16, 1e21, -1e300, std::nan(""), inf, -inf})
        numbers.push_back({"kornumber", "N", d});
    // The empty list is a case of its own, because an empty array has to be laid out just as Qt
    // lays it out.
    for (const std::vector<Entry>& list : {entries, numbers, std::vector<Entry>{}}) {
        std::vector<app::SettingsJsonEntry> direct;
        // The direct writer takes the kind as one character, the reference as a string, so the two
        // agree just for kinds of one letter.
        for (const Entry& e : list)
            direct.push_back({QString::fromUtf8(e.name), QLatin1Char(e.kind[0]), e.value});
        EXPECT_EQ(app::settingsJson(QStringLiteral("veskora-settings"), direct), settingsJson(list));
    }
}

// A fresh folder for the files, its own key folder and no configuration file.
class SettingsFiles : public ::testing::Test {
protected:
    SettingsFiles() = default;
    // Lets a derived fixture choose where the temporary folder is made; the full disk tests pass a
    // place whose space they can limit.
    explicit SettingsFiles(const QString& folderTemplate) : dir(folderTemplate) {}
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // that was not made.
        ASSERT_TRUE(dir.isValid());
        setKeyDir(QStringLiteral("key"));
        // Names a file that does not exist, so a configuration installed on the machine running
        // the tests cannot change the defaults. It must be set before setDefaults(), which takes
        // values from the configuration.
        qputenv("VESKORA_CONFIG", file(QStringLiteral("nema.conf")).toUtf8());
        settings.setDefaults();
    }
    // Environment variables belong to the whole process. Left set, they would point the tests that
    // follow at a folder that is removed together with this fixture.
    void TearDown() override
    {
        qunsetenv("VESKORA_KEY_DIR");
        qunsetenv("VESKORA_CONFIG");
    }

    // Names the key folder relative to the test folder. Changing the name in the middle of a test
    // makes passwords sealed before it unreadable after it, which is how the tests play another
    // user or computer.
    void setKeyDir(const QString& name) { qputenv("VESKORA_KEY_DIR", file(name).toUtf8()); }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Replaces the file with exactly these bytes; the folder must exist already. A failed ASSERT
    // leaves just this helper, so the test itself goes on. The destructor of QFile closes the file
    // before a caller reads it back.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives an empty array for a file that cannot be opened as well as for an empty one. A test
    // that looks for the absence of some text should therefore first make sure that something was
    // read.
    QByteArray read(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString& name) const { return QFileInfo::exists(file(name)); }

    // Removed with its contents when the fixture is destroyed, so paths from file() hold just for
    // the length of one test.
    QTemporaryDir dir;
    Settings settings;
};

// ---------------------------------------------------------------- the files

TEST_F(SettingsFiles, LoadIsAdditiveAndUnknownSettingsPassThrough)
{
    write(QStringLiteral("korisnik.mem"),
          settingsJson({{"korime1", "C", QStringLiteral("Škola za turizam")},
                        {"korcrte", "N", 4},
                        {"kordpro", "D", QStringLiteral("15/06/2024")},
                        {"kor13a5", "L", true},
                        {"korstaristopa", "N", 12.5},  // a setting this system does not know
                        {"korstaritekst", "C", QStringLiteral("zadržati")}}));
    // Set before the load and absent from the file, so it shows that load() overlays the settings
    // in memory and does not clear them first.
    settings.set(QStringLiteral("kormjesto"), QStringLiteral("Rijeka"));  // not in the file

    settings.load(file(QStringLiteral("korisnik.mem")));

    EXPECT_EQ(settings.text(QStringLiteral("korime1")), QStringLiteral("Škola za turizam"));
    EXPECT_EQ(settings.integer(QStringLiteral("korcrte")), 4);
    EXPECT_EQ(settings.date(QStringLiteral("kordpro")), QDate(2024, 6, 15));
    EXPECT_TRUE(settings.flag(QStringLiteral("kor13a5")));
    EXPECT_EQ(settings.text(QStringLiteral("kormjesto")), QStringLiteral("Rijeka"));
    // Neither set by the test nor in the file: this value comes from setDefaults() and must
    // outlive the load as well.
    EXPECT_EQ(settings.text(QStringLiteral("kornazivzupanije")), QStringLiteral("Primorsko-goranska"));

    settings.save(file(QStringLiteral("novi.mem")));
    // No setDefaults() here, so the values checked below are those the saved file carried, the two
    // settings unknown to the system among them.
    Settings again;
    again.load(file(QStringLiteral("novi.mem")));
    EXPECT_EQ(again.kind(QStringLiteral("korstaristopa")), Kind::N);
    EXPECT_DOUBLE_EQ(again.number(QStringLiteral("korstaristopa")), 12.5);
    EXPECT_EQ(again.text(QStringLiteral("korstaritekst")), QStringLiteral("zadržati"));
    EXPECT_EQ(again.text(QStringLiteral("kormjesto")), QStringLiteral("Rijeka"));
}

TEST_F(SettingsFiles, SaveAndLoadGiveBackEveryNameKindAndValue)
{
    settings.set(QStringLiteral("kordatpro"), QDate(2023, 1, 31));
    settings.set(QStringLiteral("kordpo"), QDate());  // an empty date stays empty
    settings.set(QStringLiteral("korosnovica2"), 3321.96);
    settings.set(QStringLiteral("korpr_kcov"), 5);
    settings.set(QStringLiteral("korime1"), QStringLiteral("  blanks kept  "));
    settings.save(file(QStringLiteral("korisnik.mem")));

    Settings loaded;
    loaded.load(file(QStringLiteral("korisnik.mem")));
    for (const QString& name : settings.names()) {
        // Entry fields and the colours, whose names begin with boja, are left out of this file by
        // save(), so asking for them in the loaded settings would fail.
        if (!name.startsWith(QLatin1String("kor")) || Settings::isEntryField(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(loaded.has(name));
        EXPECT_EQ(loaded.kind(name), settings.kind(name));
        EXPECT_EQ(loaded.value(name), settings.value(name));
    }
    // The loop compares the null date as a value; this makes sure that it comes back as a date
    // that is null, not as some default day.
    EXPECT_TRUE(loaded.date(QStringLiteral("kordpo")).isNull());
}

// A save that would write the bytes the file holds leaves the file alone (the start renews the
// safety copy every time); one byte apart, or a link in the file's place, is written as always.
TEST_F(SettingsFiles, ASaveOfTheSameBytesLeavesTheFileAndAnyOtherIsWritten)
{
    const QString path = file(QStringLiteral("korisnik_.mem"));
    settings.set(QStringLiteral("korime1"), QStringLiteral("Škola"));
    settings.save(path);
    const QByteArray saved = read(QStringLiteral("korisnik_.mem"));
    // Three days back is far beyond the resolution of file times, so a write, which sets the time
    // to now, cannot be mistaken for a file left alone.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    // Opens for reading and writing because WriteOnly would empty the file, while setFileTime()
    // needs an open one. The ASSERTs leave just the lambda.
    auto age = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    age();
    settings.save(path);
    // Compared in whole seconds, since a file system may store times more coarsely than QDateTime
    // holds them.
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch()) << "left alone";

    QByteArray sameSize = saved;
    // Overwrites the quote before the first kor name with a K. The length stays the same while one
    // byte differs, so a save that compared sizes alone would wrongly leave this file as it is.
    sameSize[sameSize.indexOf("\"kor")] = 'K';
    write(QStringLiteral("korisnik_.mem"), sameSize);
    age();
    settings.save(path);
    EXPECT_EQ(read(QStringLiteral("korisnik_.mem")), saved);

#ifndef Q_OS_WIN  // Windows makes a shortcut, not a link in the file's place
    // The target of the link gets the very bytes the save is about to write. A comparison that
    // followed the link would find them equal and leave the link in place.
    write(QStringLiteral("elsewhere.mem"), saved);
    // QFile::link() does not overwrite an existing name, so the file has to go first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(file(QStringLiteral("elsewhere.mem")), path));
    settings.save(path);
    EXPECT_FALSE(QFileInfo(path).isSymLink()) << "the link is replaced by the file, as before";
    EXPECT_EQ(read(QStringLiteral("korisnik_.mem")), saved);
#endif
}

// The loaded object gets no defaults, so has() tells whether the file carried a name. The last
// check searches the raw bytes, which would also show the typed text if it were saved under
// another name.
TEST_F(SettingsFiles, SaveLeavesOutTheEntryFieldsAndTheColours)
{
    settings.set(QStringLiteral("korpwd2"), QStringLiteral("utipkano"));
    settings.save(file(QStringLiteral("korisnik.mem")));
    Settings loaded;
    loaded.load(file(QStringLiteral("korisnik.mem")));
    EXPECT_FALSE(loaded.has(QStringLiteral("korpwd2")));
    EXPECT_FALSE(loaded.has(QStringLiteral("boja1")));
    EXPECT_FALSE(read(QStringLiteral("korisnik.mem")).contains("utipkano"));
}

TEST_F(SettingsFiles, DatesAreReadInBothForms)
{
    // The first date is written year first with hyphens, the second day first with slashes.
    // 01/10/2019 has to come out as 1 October; read month first it would be 10 January.
    write(QStringLiteral("korisnik.mem"), settingsJson({{"kordatum", "D", QStringLiteral("2019-09-02")},
                                                        {"kordatpocos", "D", QStringLiteral("01/10/2019")}}));
    settings.load(file(QStringLiteral("korisnik.mem")));
    EXPECT_EQ(settings.date(QStringLiteral("kordatum")), QDate(2019, 9, 2));
    EXPECT_EQ(settings.date(QStringLiteral("kordatpocos")), QDate(2019, 10, 1));
}

TEST_F(SettingsFiles, ColoursRoundTripThroughTheirOwnFile)
{
    // The three parts fill one byte each: 255 + 2560 + 1310720 = 1313535. A value that uses all
    // three shows that the whole number survives the file.
    settings.set(QStringLiteral("boja2"), 255 + 256 * 10 + 65536 * 20);
    settings.saveColours(file(QStringLiteral("boja.mem")));
    // Searches with the opening quote, so it matches a name that begins with kor and not those
    // letters inside some other text.
    EXPECT_FALSE(read(QStringLiteral("boja.mem")).contains("\"kor"));

    Settings loaded;
    loaded.setDefaults();
    loaded.loadColours(file(QStringLiteral("boja.mem")));
    EXPECT_EQ(loaded.integer(QStringLiteral("boja2")), 255 + 256 * 10 + 65536 * 20);
    // Still the default after the load: changing boja2 and passing it through the file must not
    // disturb its neighbour.
    EXPECT_EQ(loaded.integer(QStringLiteral("boja1")), 8437760);
}

TEST_F(SettingsFiles, AMissingFileIsReportedAndNothingIsKeptAside)
{
    try {
        settings.load(file(QStringLiteral("korisnik.mem")));
        // Reached when load() did not throw. FAIL() returns from the test, so the checks after the
        // try block do not run on a wrong state.
        FAIL() << "no error";
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Datoteka postavki korisnik.mem ne postoji."));
        EXPECT_TRUE(e.badCopy.isEmpty());
    }
    // Lists files and not folders: the failed load must leave neither a .bad copy nor a new, empty
    // korisnik.mem behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

struct DamagedCase {
    const char* what;
    QByteArray bytes;
};
// GoogleTest finds this by the type of its argument and prints the short name in its messages,
// instead of a dump of the object's bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.what; }

// SettingsFiles is a test fixture already, so the second base adds just the parameter; deriving
// from TestWithParam would bring in a second Test base.
class DamagedSettingsFile : public SettingsFiles, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettingsFile, IsReportedKeptAsideAndChangesNothing)
{
    const QByteArray damaged = GetParam().bytes;
    write(QStringLiteral("korisnik.mem"), damaged);
    // A full copy to compare with, since a load must take effect whole or not at all. In
    // number_as_text the entry for korime1 is good and comes before the bad korcrte, yet "Škola"
    // must not be left in the settings.
    const Settings before = settings;

    try {
        settings.load(file(QStringLiteral("korisnik.mem")));
        FAIL() << "no error";
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Datoteka postavki korisnik.mem je oštećena i nije učitana; "
                                              "sačuvana je kao korisnik.mem.bad."));
        EXPECT_EQ(e.badCopy, file(QStringLiteral("korisnik.mem.bad")));
    }
    for (const QString& name : before.names())
        EXPECT_EQ(settings.value(name), before.value(name)) << name.toStdString();
    // The loop above covers the names that were there before; comparing the lists also catches a
    // name that the failed load added.
    EXPECT_EQ(settings.names(), before.names());
    EXPECT_EQ(read(QStringLiteral("korisnik.mem.bad")), damaged);

    // A later save cannot touch the copy, and a second damaged file gets a copy of its own.
    settings.save(file(QStringLiteral("korisnik.mem")));
    // A second, different damage while korisnik.mem.bad exists. The copy must go to the next free
    // name, korisnik.mem.bad.2, so that the first damaged file can still be examined.
    write(QStringLiteral("korisnik.mem"), "{\"settings\": [");
    EXPECT_THROW(settings.load(file(QStringLiteral("korisnik.mem"))), SettingsError);
    settings.save(file(QStringLiteral("korisnik.mem")));
    EXPECT_EQ(read(QStringLiteral("korisnik.mem.bad")), damaged);
    EXPECT_EQ(read(QStringLiteral("korisnik.mem.bad.2")), QByteArray("{\"settings\": ["));
    // The save just before replaced the damaged file with a good one, so the way out of the damage
    // is an ordinary save.
    EXPECT_NO_THROW(settings.load(file(QStringLiteral("korisnik.mem"))));
}

// The lambda at the end puts the case's name into the test's name, so it may hold just letters,
// digits and underscores. The truncated case ends in the indentation before the first entry: its
// first three lines take 2 + 34 + 18 = 54 bytes and the cut is at 60. The impossible date has the
// right form but names a day that February does not have.
INSTANTIATE_TEST_SUITE_P(
    Settings, DamagedSettingsFile,
    ::testing::Values(
        DamagedCase{"empty", QByteArray()},
        DamagedCase{"truncated", settingsJson({{"korime1", "C", QStringLiteral("Škola")}}).left(60)},
        DamagedCase{"not_json", QByteArray("korime1=Škola\nkorcrte=2\n")},
        DamagedCase{"json_array", QByteArray("[1, 2, 3]")},
        DamagedCase{"no_settings_list", QByteArray("{\"format\": \"veskora-settings\"}")},
        DamagedCase{"entry_without_name", settingsJson({{"", "C", QStringLiteral("x")}})},
        DamagedCase{"unknown_kind", settingsJson({{"korime1", "X", QStringLiteral("x")}})},
        DamagedCase{"number_as_text", settingsJson({{"korime1", "C", QStringLiteral("Škola")},
                                                    {"korcrte", "N", QStringLiteral("dva")}})},
        DamagedCase{"impossible_date", settingsJson({{"kordatum", "D", QStringLiteral("31/02/2020")}})},
        DamagedCase{"password_not_text", settingsJson({{"korftppwd", "N", 1234}})}),
    [](const ::testing::TestParamInfo<DamagedCase>& c) { return std::string(c.param.what); });

TEST_F(SettingsFiles, ADamagedColoursFileIsKeptAsideToo)
{
    // Well-formed JSON with a text under the kind N, so it is the check of kinds and not the
    // parser that has to refuse it. The default of boja1 then stays.
    write(QStringLiteral("boja.mem"),
          "{\"settings\": [{\"name\": \"boja1\", \"kind\": \"N\", \"value\": \"zelena\"}]}");
    EXPECT_THROW(settings.loadColours(file(QStringLiteral("boja.mem"))), SettingsError);
    EXPECT_TRUE(exists(QStringLiteral("boja.mem.bad")));
    EXPECT_EQ(settings.integer(QStringLiteral("boja1")), 8437760);
}

// ---------------------------------------------------------------- passwords

TEST_F(SettingsFiles, NoPasswordTextReachesTheSettingsFileOrTheListing)
{
    // Four passwords that must be readable again, one entry field and the program password. The
    // first four share the piece "Tajna", so a single search below finds them whichever one leaks.
    settings.set(QStringLiteral("korime1"), QStringLiteral("Škola"));
    settings.set(QStringLiteral("korftppwd"), QStringLiteral("ftpTajna71"));
    settings.set(QStringLiteral("korftppwdazp"), QStringLiteral("azpTajna72"));
    settings.set(QStringLiteral("korsmtppwdazp"), QStringLiteral("mailTajna73"));
    settings.set(QStringLiteral("korzippwdazp"), QStringLiteral("zipTajna74"));
    settings.set(QStringLiteral("korpwd1"), QStringLiteral("polje75"));
    settings.setProgramPassword(QStringLiteral("ulaz76"));

    settings.save(file(QStringLiteral("korisnik.mem")));
    // The name of the safety copy: it is written by the same save() and must hide the passwords
    // just as well.
    settings.save(file(QStringLiteral("korisnik_.mem")));
    settings.writeListing(file(QStringLiteral("postavke.txt")));

    for (const char* written : {"korisnik.mem", "korisnik_.mem", "postavke.txt"}) {
        const QByteArray bytes = read(QString::fromLatin1(written));
        // read() gives nothing for a missing file, and the searches below would then pass without
        // having looked at anything.
        ASSERT_FALSE(bytes.isEmpty()) << written;
        // ULAZ76 is searched for too, because the program password is compared in upper case and
        // could be written in that form.
        for (const char* secret : {"Tajna", "polje75", "ulaz76", "ULAZ76"})
            EXPECT_FALSE(bytes.contains(secret)) << secret << " in " << written;
    }
    // The mark of an Argon2id digest. The program password is stored one way, so further down it
    // is checked with checkProgramPassword() and not read back as text like the four others.
    EXPECT_TRUE(read(QStringLiteral("korisnik.mem")).contains("$argon2id$"));
    // Sealed with the key file on Linux, with the user's data protection on Windows.
#ifdef _WIN32
    EXPECT_TRUE(read(QStringLiteral("korisnik.mem")).contains("dp1:"));
#else
    EXPECT_TRUE(read(QStringLiteral("korisnik.mem")).contains("sb1:"));
#endif

    // Read back, the encrypted ones are plain text again and the program password still checks.
    Settings loaded;
    loaded.load(file(QStringLiteral("korisnik.mem")));
    EXPECT_EQ(loaded.text(QStringLiteral("korftppwd")), QStringLiteral("ftpTajna71"));
    EXPECT_EQ(loaded.text(QStringLiteral("korftppwdazp")), QStringLiteral("azpTajna72"));
    EXPECT_EQ(loaded.text(QStringLiteral("korsmtppwdazp")), QStringLiteral("mailTajna73"));
    EXPECT_EQ(loaded.text(QStringLiteral("korzippwdazp")), QStringLiteral("zipTajna74"));
    EXPECT_TRUE(loaded.checkProgramPassword(QStringLiteral("ulaz76")));
    // The key folder is the same for the save and the load, so no password may be left as one that
    // could not be opened.
    EXPECT_TRUE(loaded.lockedPasswords().isEmpty());
}

TEST_F(SettingsFiles, AnOldPlainTextPasswordIsAcceptedAndProtectedByTheNextSave)
{
    // korfina carries a blank at its end and mixed case, as it could be typed. Both sides of the
    // comparison are trimmed and put in upper case, so " stara1" below meets "Stara1 " at STARA1.
    write(QStringLiteral("korisnik.mem"), settingsJson({{"korftppwdazp", "C", QStringLiteral("staraFtp")},
                                                        {"korfina", "C", QStringLiteral("Stara1 ")}}));
    settings.load(file(QStringLiteral("korisnik.mem")));
    EXPECT_EQ(settings.text(QStringLiteral("korftppwdazp")), QStringLiteral("staraFtp"));
    EXPECT_TRUE(settings.checkProgramPassword(QStringLiteral(" stara1")));
    // The load itself already turns the plain program password into a digest; memory does not hold
    // the old text until the next save.
    EXPECT_TRUE(platform::Secrets::isDigest(settings.text(QStringLiteral("korfina"))));

    settings.save(file(QStringLiteral("korisnik.mem")));
    const QByteArray bytes = read(QStringLiteral("korisnik.mem"));
    // Three forms are searched for: the two texts as they stood in the old file and the upper-case
    // form that the comparison uses.
    EXPECT_FALSE(bytes.contains("staraFtp"));
    EXPECT_FALSE(bytes.contains("Stara1"));
    EXPECT_FALSE(bytes.contains("STARA1"));
    Settings loaded;
    loaded.load(file(QStringLiteral("korisnik.mem")));
    EXPECT_EQ(loaded.text(QStringLiteral("korftppwdazp")), QStringLiteral("staraFtp"));
    EXPECT_TRUE(loaded.checkProgramPassword(QStringLiteral("STARA1")));
}

TEST_F(SettingsFiles, TheProgramPasswordComparesTrimmedUpperCase)
{
    EXPECT_FALSE(settings.hasProgramPassword());
    EXPECT_TRUE(settings.checkProgramPassword(QStringLiteral("  ")));  // no password: only nothing fits
    EXPECT_FALSE(settings.checkProgramPassword(QStringLiteral("x")));

    settings.setProgramPassword(QStringLiteral(" Žuta5 "));
    EXPECT_TRUE(settings.hasProgramPassword());
    // What is kept is not the trimmed upper-case text either, so reading the setting does not give
    // the password away.
    EXPECT_NE(settings.text(QStringLiteral("korfina")), QStringLiteral("ŽUTA5"));
    // The typed text is trimmed, the tab included, and put in upper case by Unicode rules: ž
    // becomes Ž. zuta5 fails because Z and Ž are different letters, and an empty text fails once a
    // password is set.
    const struct {
        const char* typed;
        bool fits;
    } cases[] = {{"žuta5", true},  {"ŽUTA5", true}, {"  žUtA5\t", true},
                 {"zuta5", false}, {"žuta", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(settings.checkProgramPassword(QString::fromUtf8(c.typed)), c.fits) << c.typed;

    // An empty password takes the protection off; no digest of the empty text is kept, or
    // hasProgramPassword() would still say yes.
    settings.setProgramPassword(QString());
    EXPECT_FALSE(settings.hasProgramPassword());
}

#ifndef _WIN32  // another computer is another key folder here; Windows seals per user
TEST_F(SettingsFiles, APasswordProtectedForAnotherUserIsKeptAsStoredUntilReplaced)
{
    // The password is sealed with the key of this other folder. After the change back to "key"
    // that key is out of reach, though the file itself is intact.
    setKeyDir(QStringLiteral("druga_racunala"));
    settings.set(QStringLiteral("korftppwdazp"), QStringLiteral("tudjaLozinka"));
    settings.save(file(QStringLiteral("korisnik.mem")));
    const QByteArray stored = read(QStringLiteral("korisnik.mem"));

    setKeyDir(QStringLiteral("key"));
    Settings here;
    here.setDefaults();
    here.load(file(QStringLiteral("korisnik.mem")));
    // A password that cannot be opened reads as empty, and lockedPasswords() names it, so the user
    // can be asked to type it again.
    EXPECT_EQ(here.text(QStringLiteral("korftppwdazp")), QString());
    EXPECT_EQ(here.lockedPasswords(), QStringList{QStringLiteral("korftppwdazp")});

    here.save(file(QStringLiteral("korisnik.mem")));
    // The bytes of the whole file are compared. Had the save sealed the empty text that the
    // setting shows, or left the entry out, the password would be lost for its own user as well.
    EXPECT_EQ(read(QStringLiteral("korisnik.mem")), stored) << "the protected text must survive a save";

    // A new value replaces the stored sealed text and takes the name off the locked list; the next
    // save seals it with the key of this folder.
    here.set(QStringLiteral("korftppwdazp"), QStringLiteral("novaLozinka"));
    EXPECT_TRUE(here.lockedPasswords().isEmpty());
    here.save(file(QStringLiteral("korisnik.mem")));
    Settings loaded;
    loaded.load(file(QStringLiteral("korisnik.mem")));
    EXPECT_EQ(loaded.text(QStringLiteral("korftppwdazp")), QStringLiteral("novaLozinka"));
}
#endif

// ---------------------------------------------------------------- the listing

TEST_F(SettingsFiles, TheListingShowsEveryKorSettingAndPasswordsWithoutValues)
{
    settings.set(QStringLiteral("korime1"), QStringLiteral("Škola"));
    settings.set(QStringLiteral("korosnovica2"), 3321.96);
    settings.set(QStringLiteral("kordatpocos"), QDate(2012, 9, 3));
    settings.set(QStringLiteral("korftppwd"), QStringLiteral("tajna"));
    settings.writeListing(file(QStringLiteral("postavke.txt")));

    const QStringList lines =
        QString::fromUtf8(read(QStringLiteral("postavke.txt"))).split(QLatin1Char('\n'));
    // Finds a line by its first word as a whole, so korime1 does not match a longer name that
    // begins the same way. simplified() reduces the padding between columns to single blanks,
    // which keeps the test free of column widths. A name that is not listed gives an empty string.
    auto line = [&](const QString& name) {
        for (const QString& l : lines)
            if (l.section(QLatin1Char(' '), 0, 0) == name)
                return l.simplified();
        return QString();
    };
    EXPECT_EQ(line(QStringLiteral("korime1")), QStringLiteral("korime1 C Škola"));
    EXPECT_EQ(line(QStringLiteral("korosnovica2")), QStringLiteral("korosnovica2 N 3321.96"));
    EXPECT_EQ(line(QStringLiteral("kordatpocos")), QStringLiteral("kordatpocos D 03/09/2012"));
    // kor13a1 is not set here, so the line shows its default, and a true logical value is written
    // as "da".
    EXPECT_EQ(line(QStringLiteral("kor13a1")), QStringLiteral("kor13a1 L da"));
    // Just the name and the kind: the line says that the setting exists without telling whether a
    // password is set.
    EXPECT_EQ(line(QStringLiteral("korftppwd")), QStringLiteral("korftppwd C"));
    EXPECT_EQ(line(QStringLiteral("korfina")), QStringLiteral("korfina C"));
    EXPECT_EQ(line(QStringLiteral("boja1")), QString());

    // Entry fields are not skipped here as they are in the round trip test: the listing must name
    // them too, although the settings file leaves them out.
    for (const QString& name : settings.names()) {
        if (name.startsWith(QLatin1String("kor"))) {
            EXPECT_FALSE(line(name).isEmpty()) << name.toStdString() << " is not listed";
        }
    }
}

// ---------------------------------------------------------------- the configuration

TEST_F(SettingsFiles, TheBackupServiceAccountComesFromTheConfiguration)
{
    EXPECT_EQ(settings.text(QStringLiteral("korftpserver")), QString());
    EXPECT_EQ(settings.text(QStringLiteral("korsmtppwdazp")), QString());

    // The lines try the parser: a comment, blanks around the equals sign or none, and a value that
    // itself holds = and #. "a=b#c " is split at its first equals sign, keeps the # and loses the
    // blank at its end, giving "a=b#c". korime1 is a setting, but not one that the configuration
    // may give.
    write(QStringLiteral("veskora.conf"), "# backup service\n"
                                          "korftpserver = ftp://backup.example.org/skole/\n"
                                          "korftpime=skola\n"
                                          "korftppwd = a=b#c \n"
                                          "korzippwdazp = arhiva\n"
                                          "korime1 = not configurable\n");
    qputenv("VESKORA_CONFIG", file(QStringLiteral("veskora.conf")).toUtf8());
    // Changing the variable alone does nothing to settings already in memory; the defaults have to
    // be set again to take the new file in.
    settings.setDefaults();
    EXPECT_EQ(settings.text(QStringLiteral("korftpserver")),
              QStringLiteral("ftp://backup.example.org/skole/"));
    EXPECT_EQ(settings.text(QStringLiteral("korftppwd")), QStringLiteral("a=b#c"));
    EXPECT_EQ(settings.text(QStringLiteral("korzippwdazp")), QStringLiteral("arhiva"));
    EXPECT_EQ(settings.text(QStringLiteral("korime1")), QString());

    // Both values differ from the configuration, as after loading an older settings file. The
    // account is taken over as a whole: the server comes from the file again, and the port, which
    // the file does not name, goes back to 21 and does not stay at 2121.
    settings.set(QStringLiteral("korftpserver"), QStringLiteral("ftp://drugi/"));
    settings.set(QStringLiteral("korftpport"), QStringLiteral("2121"));
    app::setBackupServiceAccount(settings);
    EXPECT_EQ(settings.text(QStringLiteral("korftpserver")),
              QStringLiteral("ftp://backup.example.org/skole/"));
    EXPECT_EQ(settings.text(QStringLiteral("korftpime")), QStringLiteral("skola"));
    EXPECT_EQ(settings.text(QStringLiteral("korftpport")), QStringLiteral("21"));
}

TEST_F(SettingsFiles, TheMinistryComesWithTheProgramAndTheSchoolsOwnFilesOverrideItNameByName)
{
    // The configuration that comes with the program: a new school's form and letter are complete.
    EXPECT_EQ(settings.text(QStringLiteral("korobv1")), QStringLiteral("114"));
    EXPECT_EQ(settings.text(QStringLiteral("korobv2")), QStringLiteral("00675361"));
    EXPECT_EQ(settings.text(QStringLiteral("kormin3")), QStringLiteral("Zagreb, Donje Svetice 38"));
    EXPECT_EQ(settings.text(QStringLiteral("korftpserver")), QString())
        << "no account comes with the program";

    // The installed program's places: the system-wide file, then the user's, then beside the program
    // (on Windows only beside the program).
    qunsetenv("VESKORA_CONFIG");
#ifdef _WIN32
    const QStringList places = app::configurationFiles();
    // Fatal, because the checks below index the list.
    ASSERT_EQ(places.size(), 2) << places.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(places[0],
              QCoreApplication::applicationDirPath() + QStringLiteral("/share/veskora/veskora.conf"));
    EXPECT_EQ(places[1], QCoreApplication::applicationDirPath() + QStringLiteral("/veskora.conf"));
    EXPECT_EQ(app::configurationWhere(), QDir::toNativeSeparators(places[1]));
    // The school's own file, named here by the variable, as a file beside the program would be read.
    qputenv("VESKORA_CONFIG", file(QStringLiteral("cfg/veskora/veskora.conf")).toUtf8());
#else
    // Kept so that it can be put back at the end: it belongs to the environment of the whole test
    // program, not to this fixture.
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", file(QStringLiteral("cfg")).toUtf8());
    // The order of the list is the order of precedence, with a later file overriding an earlier
    // one. The file that comes with the program is therefore first and the one beside the program
    // last.
    const QStringList files = app::configurationFiles();
    ASSERT_EQ(files.size(), 4) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(files[0].endsWith(QLatin1String("/share/veskora/veskora.conf")));
    EXPECT_EQ(files[1], QStringLiteral("/etc/veskora/veskora.conf"));
    EXPECT_EQ(files[2], file(QStringLiteral("cfg/veskora/veskora.conf")));
    EXPECT_EQ(files[3], QCoreApplication::applicationDirPath() + QStringLiteral("/veskora.conf"));
    EXPECT_TRUE(app::configurationWhere().contains(QStringLiteral("/etc/veskora/veskora.conf")));
    EXPECT_TRUE(app::configurationWhere().contains(file(QStringLiteral("cfg/veskora/veskora.conf"))));
#endif

    // write() does not make folders, so the path has to exist before it.
    QDir().mkpath(file(QStringLiteral("cfg/veskora")));
    // Gives korobv2 but not korobv1. The checks below want the new value for the one and the
    // program's 114 for the other: the files are merged by name, and a school's file does not hide
    // the whole file before it.
    write(QStringLiteral("cfg/veskora/veskora.conf"), "korobv2 = 12345678\ncafile = ca/county.pem\n");
    settings.setDefaults();
    EXPECT_EQ(settings.text(QStringLiteral("korobv1")), QStringLiteral("114"));
    EXPECT_EQ(settings.text(QStringLiteral("korobv2")), QStringLiteral("12345678"));
    EXPECT_EQ(app::trustedCertificatesFile(), file(QStringLiteral("cfg/veskora/ca/county.pem")))
        << "a relative cafile is taken from the folder of the file that names it";
#ifdef _WIN32
    qunsetenv("VESKORA_CONFIG");
#else
    // qputenv() with an empty value would leave the variable set but empty, which is not the same
    // as not set.
    if (configHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", configHome);
#endif

    // A school made before the particulars came with the program saved them empty: they are
    // filled in at start; what a school typed itself stays.
    settings.set(QStringLiteral("korobv1"), QString());
    // One particular is empty and one is typed by the school. The call below must fill the first
    // and leave the second, so it may go by emptiness and not by a difference from the program's
    // value.
    settings.set(QStringLiteral("kormin3"), QStringLiteral("Zagreb, Nova adresa 1"));
    app::fillMinistryParticulars(settings);
    EXPECT_EQ(settings.text(QStringLiteral("korobv1")), QStringLiteral("114"));
    EXPECT_EQ(settings.text(QStringLiteral("kormin3")), QStringLiteral("Zagreb, Nova adresa 1"));
}

// ---------------------------------------------------------------- the office programs

class OfficeSearch : public SettingsFiles {
protected:
    // Makes an empty file with the folders above it; the search asks whether the program exists
    // and does not run it. EXPECT is used because GoogleTest's fatal checks cannot stand in a
    // function that returns a value.
    QString makeProgram(const QString& relative)
    {
        const QString path = file(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    // Plays the operating system: the tests choose the system, the program folder and the programs
    // on the search path, so the result does not depend on what is installed on the machine.
    platform::RecordingPlatform os;
};

TEST_F(OfficeSearch, OnWindowsTheFirstExistingCandidateWinsAndOtherwiseTheLastOne)
{
    os.windows = true;
    os.programFiles = file(QStringLiteral("pf"));
    // Two versions of Word exist at once. Office14 must be taken, because its place comes earlier
    // among the candidates; the higher number does not decide.
    const QString word14 = makeProgram(QStringLiteral("pf/Microsoft Office/Office14/winword.exe"));
    makeProgram(QStringLiteral("pf/Microsoft Office 16/ClientX64/Root/Office16/winword.exe"));
    const QString firefox = makeProgram(QStringLiteral("pf/Mozilla Firefox/firefox.exe"));
    // A saved path to a program that is no longer there must not be kept, or the search would have
    // nothing to do.
    settings.set(QStringLiteral("korputtp"), QStringLiteral("C:\\Office\\nestalo\\winword.exe"));

    app::findOfficePrograms(settings, os);

    EXPECT_EQ(settings.text(QStringLiteral("korputtp")), QDir::toNativeSeparators(word14));
    EXPECT_EQ(settings.text(QStringLiteral("korputfirefox")), QDir::toNativeSeparators(firefox));
    // No excel.exe was made, so the last candidate is written although no such file exists. It
    // begins with a fixed C:/PROGRAM FILES and not with the folder given in os.programFiles.
    EXPECT_EQ(settings.text(QStringLiteral("korputtk")),
              QDir::toNativeSeparators(
                  QStringLiteral("C:/PROGRAM FILES/Microsoft Office 18/ClientX64/Root/Office18/excel.exe")));
    EXPECT_EQ(settings.text(QStringLiteral("korputkmeleon")),
              QStringLiteral("c:\\program files\\k-meleon\\k-meleon.exe"));
}

TEST_F(OfficeSearch, OnWindowsAnExistingUserPathIsKept)
{
    os.windows = true;
    os.programFiles = file(QStringLiteral("pf"));
    // A candidate the search could find, so the user's own path can remain just because it exists,
    // and not for want of another.
    makeProgram(QStringLiteral("pf/Microsoft Office/Office10/winword.exe"));
    const QString own = makeProgram(QStringLiteral("moj/Word/winword.exe"));
    settings.set(QStringLiteral("korputtp"), own);
    app::findOfficePrograms(settings, os);
    EXPECT_EQ(settings.text(QStringLiteral("korputtp")), own);
}

TEST_F(OfficeSearch, ElsewhereTheProgramsOnTheSearchPathAreTaken)
{
    // The Windows switch is left at its default here. The three names cover one program for each
    // of the settings checked below.
    os.programsOnPath = {QStringLiteral("libreoffice"), QStringLiteral("localc"),
                         QStringLiteral("firefox-esr")};
    const QString own = makeProgram(QStringLiteral("bin/mojwriter"));
    // korputtp points at a file that exists and is kept; korputtk points at one that does not and
    // is searched for anew.
    settings.set(QStringLiteral("korputtp"), own);
    settings.set(QStringLiteral("korputtk"), QStringLiteral("/nema/vise/excel"));

    app::findOfficePrograms(settings, os);
    EXPECT_EQ(settings.text(QStringLiteral("korputtp")), own);
    EXPECT_EQ(settings.text(QStringLiteral("korputtk")), QStringLiteral("/usr/bin/localc"));
    EXPECT_EQ(settings.text(QStringLiteral("korputfirefox")), QStringLiteral("/usr/bin/firefox-esr"));

    // The same setting with a path that is gone: this time it is replaced by the program found on
    // the search path.
    settings.set(QStringLiteral("korputtp"), QStringLiteral("/nema/vise/writer"));
    app::findOfficePrograms(settings, os);
    EXPECT_EQ(settings.text(QStringLiteral("korputtp")), QStringLiteral("/usr/bin/libreoffice"));

    os.programsOnPath.clear();  // nothing installed: the setting is left for the user
    settings.set(QStringLiteral("korputfirefox"), QString());
    app::findOfficePrograms(settings, os);
    EXPECT_EQ(settings.text(QStringLiteral("korputfirefox")), QString());
}

// ---------------------------------------------------------------- start-up

class SettingsStartup : public SettingsFiles {
protected:
    SettingsStartup() = default;
    explicit SettingsStartup(const QString& folderTemplate) : SettingsFiles(folderTemplate) {}
    void SetUp() override
    {
        // Runs first, because it sets the variables for the keys and the configuration that the
        // application's settings depend on.
        SettingsFiles::SetUp();
        auto recording = std::make_unique<platform::RecordingPlatform>();
        auto scripted = std::make_unique<app::ScriptedInteraction>();
        // The plain pointers are taken before the objects are moved into the App, which owns them
        // from then on. They stay valid as long as application lives.
        os = recording.get();
        ui = scripted.get();
        application = std::make_unique<app::App>(dir.path(), std::move(recording), std::move(scripted));
        // A fixed clock, so that a date set at start can be compared: kordattp must become 9 March
        // 2026.
        application->clock = [] { return QDateTime(QDate(2026, 3, 9), QTime(8, 0)); };
    }
    // Runs the start-up on the same App and returns its live settings, not a copy and not the
    // fixture's own settings member. A test may call it again after rewriting the files; what the
    // files do not give then remains from the start before, and messages pile up until
    // ui->clear().
    Settings& started()
    {
        app::loadSettingsAtStartup(*application);
        return application->settings;
    }
    // The texts the error handler showed, each reduced to its error line.
    QStringList reported() const
    {
        QStringList out;
        // Section -1 is the last line of the message, after whatever the handler puts before it; a
        // message of one line is taken whole.
        for (const QString& m : ui->messages())
            out << m.section(QLatin1Char('\n'), -1);
        return out;
    }
    void writeSettings(const QString& name, const std::vector<Entry>& entries)
    {
        write(name, settingsJson(entries));
    }

    std::unique_ptr<app::App> application;
    platform::RecordingPlatform* os = nullptr;
    app::ScriptedInteraction* ui = nullptr;
};

TEST_F(SettingsStartup, AFirstStartWithoutFilesReportsThemAndWritesNothing)
{
    // Without korisnik.mem and boja.mem the start goes on with the defaults and the forced values.
    // The messages come in the order of loading, and the missing safety copy is not mentioned.
    const Settings& s = started();
    EXPECT_EQ(reported(), (QStringList{QStringLiteral("Datoteka postavki korisnik.mem ne postoji."),
                                       QStringLiteral("Datoteka postavki boja.mem ne postoji.")}));
    EXPECT_EQ(s.integer(QStringLiteral("korazpgroup")), 3);
    EXPECT_DOUBLE_EQ(s.number(QStringLiteral("korosnovica2")), 3321.96);
    EXPECT_EQ(s.integer(QStringLiteral("korporkom")), 1);
    EXPECT_EQ(s.date(QStringLiteral("kordattp")), QDate(2026, 3, 9));
    EXPECT_EQ(s.integer(QStringLiteral("boja1")), 8437760);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(SettingsStartup, ValuesForcedAtEveryStart)
{
    // korporkom keeps 1 and 2 and becomes 1 for 7, 0 and -1; korazpgroup 0 becomes 3, while 1, 2
    // and 3 stay. korosnovica2 is forced to 3321.96 whatever the file says, here 4100.5.
    const struct {
        double porkomLoaded, porkomStarted, azpLoaded, azpStarted;
    } cases[] = {{7, 1, 0, 3}, {0, 1, 1, 1}, {2, 2, 2, 2}, {1, 1, 3, 3}, {-1, 1, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "korporkom " << c.porkomLoaded << ", korazpgroup " << c.azpLoaded);
        writeSettings(QStringLiteral("korisnik.mem"), {{"korporkom", "N", c.porkomLoaded},
                                                       {"korazpgroup", "N", c.azpLoaded},
                                                       {"korosnovica2", "N", 4100.5}});
        const Settings& s = started();
        EXPECT_DOUBLE_EQ(s.number(QStringLiteral("korporkom")), c.porkomStarted);
        EXPECT_DOUBLE_EQ(s.number(QStringLiteral("korazpgroup")), c.azpStarted);
        EXPECT_DOUBLE_EQ(s.number(QStringLiteral("korosnovica2")), 3321.96);
    }
    // The file still holds what was saved; only memory is forced.
    Settings onDisk;
    onDisk.load(file(QStringLiteral("korisnik.mem")));
    EXPECT_DOUBLE_EQ(onDisk.number(QStringLiteral("korosnovica2")), 4100.5);
}

TEST_F(SettingsStartup, ThePrintedAddressIsComposedFromItsTwoParts)
{
    // With two parts that are not blank the printed address is the two trimmed and joined by one
    // blank: "  Ulica 5 " and " 51000 Rijeka " give "Ulica 5 51000 Rijeka", while the first part
    // keeps its own blanks. A second part that is empty or blank leaves the printed address alone.
    // An empty first part first takes over the printed address, so "Trg 2" with "51000 Rijeka"
    // becomes "Trg 2 51000 Rijeka".
    const struct {
        const char *first, *second, *printed;       // as loaded
        const char *firstStarted, *printedStarted;  // after the start
    } cases[] = {
        {"", "", "Vukovarska 1", "Vukovarska 1", "Vukovarska 1"},
        {"  Ulica 5 ", " 51000 Rijeka ", "stara", "  Ulica 5 ", "Ulica 5 51000 Rijeka"},
        {"Ulica 5", "", "stara adresa", "Ulica 5", "stara adresa"},
        {"", "51000 Rijeka", "Trg 2", "Trg 2", "Trg 2 51000 Rijeka"},
        {"Ulica 5", "   ", "stara adresa", "Ulica 5", "stara adresa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printedStarted);
        writeSettings(QStringLiteral("korisnik.mem"), {{"korime2a", "C", QString::fromUtf8(c.first)},
                                                       {"korime2b", "C", QString::fromUtf8(c.second)},
                                                       {"korime2", "C", QString::fromUtf8(c.printed)}});
        const Settings& s = started();
        EXPECT_EQ(s.text(QStringLiteral("korime2a")), QString::fromUtf8(c.firstStarted));
        EXPECT_EQ(s.text(QStringLiteral("korime2")), QString::fromUtf8(c.printedStarted));
    }
}

TEST_F(SettingsStartup, ASchoolNameRenewsTheSafetyCopy)
{
    // The password stands in the file as plain text, as from an older settings file. It must reach
    // the safety copy readable through load() but not in its bytes, which the last two checks
    // compare.
    writeSettings(QStringLiteral("korisnik.mem"), {{"korime1", "C", QStringLiteral("Obrtnička škola")},
                                                   {"korcrte", "N", 3},
                                                   {"korftppwdazp", "C", QStringLiteral("ftpLozinka")}});
    // An older copy with another name, so the test tells a renewed copy from one left as it was.
    writeSettings(QStringLiteral("korisnik_.mem"), {{"korime1", "C", QStringLiteral("stara kopija")}});
    started();

    Settings copy;
    copy.load(file(QStringLiteral("korisnik_.mem")));
    EXPECT_EQ(copy.text(QStringLiteral("korime1")), QStringLiteral("Obrtnička škola"));
    EXPECT_EQ(copy.integer(QStringLiteral("korcrte")), 3);
    EXPECT_EQ(copy.text(QStringLiteral("korftppwdazp")), QStringLiteral("ftpLozinka"));
    EXPECT_FALSE(read(QStringLiteral("korisnik_.mem")).contains("ftpLozinka"));
}

// The start-up on a disk that can be made full (the place comes first, so it is there before the
// folder and after it).
class SettingsStartupOnAFullDisk : protected testing_support::FullDiskPlace, public SettingsStartup {
protected:
    SettingsStartupOnAFullDisk() : SettingsStartup(folderTemplate()) {}
};

// Every start renews the safety copy; a full disk at that moment keeps the old copy whole, and
// a save of the settings themselves on a full disk says so and keeps them as well.
TEST_F(SettingsStartupOnAFullDisk, KeepsTheSafetyCopyAndTheSettings)
{
    if (!testing_support::fileSizeLimitAvailable())
        GTEST_SKIP() << testing_support::noFileSizeLimit;
    writeSettings(QStringLiteral("korisnik.mem"), {{"korime1", "C", QStringLiteral("Obrtnička škola")}});
    writeSettings(QStringLiteral("korisnik_.mem"), {{"korime1", "C", QStringLiteral("stara kopija")}});
    // Present just so that no message about a missing colours file joins the one expected below.
    writeSettings(QStringLiteral("boja.mem"), {{"boja1", "N", 255}});
    const QByteArray settingsBefore = read(QStringLiteral("korisnik.mem"));
    const QByteArray copyBefore = read(QStringLiteral("korisnik_.mem"));
    const QString full =
        QStringLiteral("Ne mogu zapisati datoteku %1: disk je pun. Prijašnji sadržaj datoteke "
                       "ostao je nepromijenjen.");
    {
        // A full set of settings takes more than 1024 bytes, so a write breaks off part way, while
        // the short files made above fit. The inner block ends the limit before the files are read
        // and compared.
        const testing_support::FileSizeLimit limit(1024);
        // A safety copy that cannot be written does not stop the start: it becomes a message, and
        // the settings are loaded all the same. The explicit save below throws instead, so its
        // caller learns of it.
        const Settings& s = started();
        EXPECT_EQ(reported(),
                  QStringList{full.arg(QDir::toNativeSeparators(file(QStringLiteral("korisnik_.mem"))))});
        try {
            s.save(file(QStringLiteral("korisnik.mem")));
            ADD_FAILURE() << "a save on a full disk passed for success";
        } catch (const SettingsError& e) {
            EXPECT_EQ(e.message(), full.arg(QDir::toNativeSeparators(file(QStringLiteral("korisnik.mem")))));
        }
    }
    EXPECT_EQ(read(QStringLiteral("korisnik_.mem")), copyBefore);
    EXPECT_EQ(read(QStringLiteral("korisnik.mem")), settingsBefore);
}

TEST_F(SettingsStartup, AMissingSchoolNameRestoresTheSafetyCopy)
{
    // Three forms of a missing name: empty, the word "bezimena", and that word with blanks after
    // it, which must be trimmed before it is compared.
    for (const char* name : {"", "bezimena", "bezimena   "}) {
        SCOPED_TRACE(name);
        // korporedakcov stands just in this file and korcrte in both with different values. After
        // the start 5 comes from the copy and 3 from here, so both files were read and the copy
        // came second.
        writeSettings(
            QStringLiteral("korisnik.mem"),
            {{"korime1", "C", QString::fromUtf8(name)}, {"korcrte", "N", 2}, {"korporedakcov", "N", 3}});
        writeSettings(QStringLiteral("korisnik_.mem"),
                      {{"korime1", "C", QStringLiteral("Škola iz kopije")}, {"korcrte", "N", 5}});
        const QByteArray copyBefore = read(QStringLiteral("korisnik_.mem"));
        const Settings& s = started();
        EXPECT_EQ(s.text(QStringLiteral("korime1")), QStringLiteral("Škola iz kopije"));
        EXPECT_EQ(s.integer(QStringLiteral("korcrte")), 5);
        EXPECT_EQ(s.integer(QStringLiteral("korporedakcov")), 3);  // the copy overlays, additively
        // Without a school name the copy must not be renewed; otherwise the nameless settings
        // would overwrite the one good file.
        EXPECT_EQ(read(QStringLiteral("korisnik_.mem")), copyBefore);
    }
}

TEST_F(SettingsStartup, WithoutSchoolNameAndSafetyCopyNothingMoreIsReported)
{
    // Nameless and without a copy to fall back on: the settings stay as loaded, and no safety copy
    // may be made from them.
    writeSettings(QStringLiteral("korisnik.mem"), {{"korime1", "C", QStringLiteral("bezimena")}});
    const Settings& s = started();
    EXPECT_EQ(s.text(QStringLiteral("korime1")), QStringLiteral("bezimena"));
    EXPECT_EQ(reported(), QStringList{QStringLiteral("Datoteka postavki boja.mem ne postoji.")});
    EXPECT_FALSE(exists(QStringLiteral("korisnik_.mem")));
}

TEST_F(SettingsStartup, ADamagedSettingsFileIsReportedAndTheSafetyCopyTakesOver)
{
    // Cut off inside the word "kind". The damaged load changes nothing, so korime1 keeps its empty
    // default, and that in turn makes the start take the safety copy.
    write(QStringLiteral("korisnik.mem"), "{\"settings\": [{\"name\": \"korime1\", \"ki");
    writeSettings(QStringLiteral("korisnik_.mem"), {{"korime1", "C", QStringLiteral("Škola iz kopije")}});
    writeSettings(QStringLiteral("boja.mem"), {{"boja1", "N", 255}});

    const Settings& s = started();
    EXPECT_EQ(reported(),
              QStringList{QStringLiteral("Datoteka postavki korisnik.mem je oštećena i nije učitana; "
                                         "sačuvana je kao korisnik.mem.bad.")});
    EXPECT_EQ(s.text(QStringLiteral("korime1")), QStringLiteral("Škola iz kopije"));
    EXPECT_EQ(s.integer(QStringLiteral("boja1")), 255);
    EXPECT_EQ(read(QStringLiteral("korisnik.mem.bad")),
              QByteArray("{\"settings\": [{\"name\": \"korime1\", \"ki"));
}

#ifndef _WIN32  // another computer is another key folder here; Windows seals per user
TEST_F(SettingsStartup, TheOfficeProgramsAreFoundAndPasswordsOfAnotherComputerReported)
{
    setKeyDir(QStringLiteral("drugo_racunalo"));
    // Plays the other computer: its own key folder seals the password, and the path of its word
    // processor is one that does not exist here.
    Settings elsewhere;
    elsewhere.setDefaults();
    elsewhere.set(QStringLiteral("korime1"), QStringLiteral("Škola"));
    elsewhere.set(QStringLiteral("korsmtppwdazp"), QStringLiteral("mail"));
    elsewhere.set(QStringLiteral("korputtp"), QStringLiteral("C:\\Program Files\\Word\\winword.exe"));
    elsewhere.save(file(QStringLiteral("korisnik.mem")));
    setKeyDir(QStringLiteral("key"));
    // Makes the key of this computer before the start. Without it the start would meet a missing
    // key, which has a message of its own, and not a key that does not fit.
    platform::Secrets().protect(QStringLiteral("this computer's key is made"));
    os->programsOnPath = {QStringLiteral("lowriter")};

    const Settings& s = started();
    EXPECT_EQ(s.text(QStringLiteral("korputtp")), QStringLiteral("/usr/bin/lowriter"));
    EXPECT_EQ(application->procedura(), QStringLiteral("otvaranje.2"));
    // The locked password comes first; the second message is about boja.mem, which this test does
    // not write.
    ASSERT_EQ(reported().size(), 2);
    EXPECT_EQ(reported().front(),
              QStringLiteral("Lozinke korsmtppwdazp u datoteci postavki zaštićene su na drugom "
                             "računalu ili za drugog korisnika i ne mogu se pročitati; upišite ih "
                             "ponovo u postavkama."));
}
#endif

#ifndef _WIN32  // another computer is another key folder here; Windows seals per user
// The passwords' key of this user gone, unreadable or damaged: the message names the key file and
// the cause, not another computer, and neither the settings nor the key are touched.
TEST_F(SettingsStartup, AKeyFileThatCannotBeUsedIsReportedWithItsPath)
{
    writeSettings(QStringLiteral("korisnik.mem"), {{"korime1", "C", QStringLiteral("Škola")}});
    // The fixture's own Settings writes the file, and sealing the password makes the key file that
    // the cases then spoil.
    settings.load(file(QStringLiteral("korisnik.mem")));
    settings.set(QStringLiteral("korsmtppwdazp"), QStringLiteral("mail"));
    settings.save(file(QStringLiteral("korisnik.mem")));
    const QByteArray stored = read(QStringLiteral("korisnik.mem"));
    const qsizetype at = stored.indexOf("sb1:");
    ASSERT_GE(at, 0);
    // The sealed text runs from its sb1: mark to the quote that closes the JSON string. It is cut
    // out whole, so that the safety copy can be searched for exactly this text.
    const QByteArray protectedText = stored.mid(at, stored.indexOf('"', at) - at);
    const QString key = file(QStringLiteral("key/key"));
    const QByteArray goodKey = read(QStringLiteral("key/key"));
    ASSERT_EQ(goodKey.size(), 32);

    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* cause;
    } cases[] = {
        {"missing", [&] { QFile::remove(key); }, "ne postoji."},
        {"unreadable",
         [&] {
             // A folder in the key's place exists but cannot be read as a file, and that holds for
             // a user with full rights too, where taking away permissions would not. After the
             // "missing" case there is no file left to remove, which does no harm.
             QFile::remove(key);
             QDir().mkdir(key);
         },
         "ne može se pročitati."},
        {"damaged",
         [&] {
             // The cases run in order and build on each other: the folder left by the one before
             // must go before a file can be written there. The key then has 20 of its 32 bytes.
             QDir(key).removeRecursively();
             write(QStringLiteral("key/key"), goodKey.left(20));
         },
         "je oštećen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        const QFileInfo before(key);
        const QByteArray keyBefore = read(QStringLiteral("key/key"));

        const Settings& s = started();
        EXPECT_EQ(s.text(QStringLiteral("korsmtppwdazp")), QString());
        EXPECT_EQ(reported().front(),
                  QStringLiteral("Lozinke korsmtppwdazp u datoteci postavki ne mogu se pročitati: "
                                 "Ključ za lozinke %1 %2 Upišite ih ponovo u postavkama ili vratite "
                                 "ključ.")
                      .arg(QDir::toNativeSeparators(key), QString::fromUtf8(c.cause)));
        EXPECT_FALSE(reported().join(u' ').contains(QStringLiteral("drugom računalu")));
        EXPECT_EQ(read(QStringLiteral("korisnik.mem")), stored);
        // The file has a school name, so the start renews the safety copy while the key is
        // unusable. The sealed text must pass into it unchanged, so that the password can be read
        // again once the key is back.
        EXPECT_TRUE(read(QStringLiteral("korisnik_.mem")).contains(protectedText))
            << "the safety copy keeps it too";
        EXPECT_EQ(QFileInfo(key).exists(), before.exists());
        // The start must not make a new key or mend the damaged one, since either would end the
        // chance of putting the right key back unnoticed.
        EXPECT_EQ(read(QStringLiteral("key/key")), keyBefore);
        // Messages gather from one start to the next, and front() has to be the first one of the
        // next case.
        ui->clear();
    }
}
#endif

}  // namespace
