// The registration file of the insurance office, byte for byte, the OIB check and the copy of
// the file where korkamos says.

#include <gtest/gtest.h>

#include "registrationschool.h"
#include "runveskora.h"

#include "app/cp1250.h"
#include "registration/oib.h"
#include "registration/registrationfile.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace registration_test;
using testing_support::TestFolder;

namespace {

// Shared start of the file tests: the school's pupils in a register ordered by code, which gives
// the lines Ana, Ivo, Mia, Tea. The messages are cleared last because tests built on this fixture
// compare the whole message list.
struct RegistrationFile : ::testing::Test {
    TestFolder f;
    School school;
    void SetUp() override
    {
        f.start();
        school.fill(f);
        store::setRegisterOrder(reg(), store::RegisterOrder::ByCode, 1);
        f.ui().clear();  // what start-up said about the fresh folder
    }
    store::Table& reg() { return f.table(QStringLiteral("cov1")); }
    // Writes the file for the first half and returns its path. A refusal comes out as
    // std::runtime_error, which the tests below catch or expect.
    QString written() { return registration::writeRegistrationFile(f.app(), app::Half::First); }
};

// The last digit follows from the first ten by ISO 7064 MOD 11,10. For ten zeros the running value
// starts at 10 and goes through 9, 7, 3, 6, 1, 2, 4, 8, 5 to 10, and 11 - 10 = 1, so 00000000001
// holds. Blanks around the number are ignored, but a blank or letter inside it makes it fail, even
// when the length is eleven.
TEST(OibCheck, ElevenDigitsWithTheirCheckDigit)
{
    const struct {
        const char* oib;
        bool valid;
    } cases[] = {
        {"12345678903", true},   {"69756902137", true}, {"00000000001", true},  {" 31502436003 ", true},
        {"12345678904", false},   // wrong check digit
        {"1234567890", false},    // ten digits
        {"123456789031", false},  // twelve
        {"1234567890A", false},  {"", false},           {"12345 78903", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registration::oibValid(QString::fromLatin1(c.oib)), c.valid) << c.oib;
}

TEST_F(RegistrationFile, MarkedPupilsInRegisterOrderWithTheOfficesFieldForms)
{
    // Ivo: no birth date and an OIB of five digits; Mia: inactive but marked; Luka: not marked.
    reg().setFilter(QStringLiteral("statuscov"),
                    [](const store::Row& r) { return r.flag(QStringLiteral("statuscov")); });
    // The filter above hides Mia, and the current row is now Luka's, who is not marked. Neither
    // may influence the file: Mia must still get her line, and both filter and position must be
    // found unchanged afterwards.
    reg().go(school.luka);
    const QString path = written();
    EXPECT_EQ(QFileInfo(path).fileName(), oibSchool + QStringLiteral("_t5.txt"));
    EXPECT_TRUE(testing_support::sameAsGolden(path, QStringLiteral("registration/golden/t5.txt")));
    // A missing birth date keeps the ten characters of a real one, as "00.00.   0", and a short
    // OIB is filled with blanks to eleven: 12345 gets six. CRLF stands between lines, with none
    // after the last.
    EXPECT_EQ(app::cp1250::decode(testing_support::readFile(path)),
              txt("Babić:Ana:05.03.2008:12345678903:07.09.2026:31.08.2027\r\n"
                  "Šarić:Ivo:00.00.   0:12345      :07.09.2026:31.08.2027\r\n"
                  "Čović:Mia:31.12.2009:31502436003:07.09.2026:31.08.2027\r\n"
                  "Novak:Tea:00.00.   0:69756902137:07.09.2026:31.08.2027"));
    EXPECT_TRUE(reg().hasFilter()) << "the file changes no table";
    EXPECT_EQ(reg().recno(), school.luka);

    // With the codes descending, Tea's code 5 comes first, so her line must open the rewritten
    // file.
    store::setRegisterOrder(reg(), store::RegisterOrder::ByCodeDescending,
                            school.luka);  // the register's order decides the order of lines
    EXPECT_TRUE(
        app::cp1250::decode(testing_support::readFile(written())).startsWith(QStringLiteral("Novak:Tea")));
}

TEST_F(RegistrationFile, NoMarkedPupilGivesAnEmptyFileAndAnEmptyOibTheBareEnding)
{
    // With no mark left the file is still created, with a size of 0 and no line end. The two
    // blanks of koroib are trimmed away, which leaves just the ending as the file name.
    reg().replaceWhere({}, QVariantMap{{QStringLiteral("selekt"), false}});
    f.app().settings.set(QStringLiteral("koroib"), QStringLiteral("  "));
    const QString path = written();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("_t5.txt"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(f.dir()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST_F(RegistrationFile, AnOibThatCannotNameAFileIsRefused)
{
    // Path separators, a drive colon and wildcard characters make the OIB unusable in a file name,
    // and written() must throw for them.
    for (const char* oib : {"../x", "a/b", "c:\\d", "x*y", "q?"}) {
        f.app().settings.set(QStringLiteral("koroib"), QString::fromLatin1(oib));
        EXPECT_THROW(written(), std::runtime_error) << oib;
    }
    // "../x" joined to the working folder would have put x_t5.txt into its parent, so that is
    // where the test looks.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(f.dir()).absolutePath() + QStringLiteral("/x_t5.txt")));
}

TEST_F(RegistrationFile, TheOibWarningNamesEveryMarkedPupilWhoseOibFails)
{
    // Mia's valid number with its last digit raised from 3 to 4: still eleven digits, but the
    // check digit no longer fits. Ivo fails by length, with the value from School::fill.
    reg().replace(school.mia, {{QStringLiteral("oib"), QStringLiteral("31502436004")}});
    reg().replace(school.luka, {{QStringLiteral("oib"), QStringLiteral("1")}});  // not marked: not named
    EXPECT_EQ(registration::pupilsWithInvalidOib(reg()),
              (QStringList{txt("Ivo Šarić (12345)"), txt("Mia Čović (31502436004)")}));
}

// Six fields a line, whatever the names hold: line breaks, tabs and other control characters
// never reach the file (a break stands as a blank), so no name can add a line or a field.
TEST_F(RegistrationFile, ControlCharactersAndLineBreaksNeverReachTheFile)
{
    // The escape and bell characters are dropped, while the printable "[2J" after the escape
    // stays. CR and LF together give one blank. The name uses dashes where a line would have
    // colons, because a colon would make the whole file be refused.
    reg().replace(school.ana, {{QStringLiteral("prezcov"), txt("Ba\x1b[2Jbi\x07ć")},
                               {QStringLiteral("imecov"), txt("Ana\r\nNovak-Tea-00.00.   0")}});
    // The line separator U+2028 and the tab become blanks, and the null character vanishes, which
    // joins "Jo" and "sip". The OIB literal is split in two because a hex escape takes in the hex
    // digits that follow it: unsplit, 345 would belong to \x0b. Its vertical tab becomes a blank,
    // and "12 345" is filled up to eleven characters.
    reg().replace(school.ivo, {{QStringLiteral("imecov"),
                                QString::fromUtf16(u"Ivo\u2028Marko\tJo") + QChar(0) + QStringLiteral("sip")},
                               {QStringLiteral("oib"), QString::fromUtf16(u"12\x0b"
                                                                          u"345")}});
    // Two control characters from the range above 0x7f and the delete character; the line must
    // still begin with the plain surname.
    reg().replace(school.mia, {{QStringLiteral("prezcov"), QString::fromUtf16(u"\x85\x9b"
                                                                              u"Čović\x7f")}});
    const QString file = app::cp1250::decode(testing_support::readFile(written()));
    EXPECT_EQ(file, txt("Ba[2Jbić:Ana Novak-Tea-00.00.   0:05.03.2008:12345678903:07.09.2026:31.08.2027\r\n"
                        "Šarić:Ivo Marko Josip:00.00.   0:12 345     :07.09.2026:31.08.2027\r\n"
                        "Čović:Mia:31.12.2009:31502436003:07.09.2026:31.08.2027\r\n"
                        "Novak:Tea:00.00.   0:69756902137:07.09.2026:31.08.2027"));
    // Five colons separate six fields, so a name that added a separator or a line would change the
    // count.
    for (const QString& line : file.split(QStringLiteral("\r\n")))
        EXPECT_EQ(line.count(QLatin1Char(':')), 5) << line.toStdString();
    // CR and LF are let through because they end the lines; the check above has already compared
    // the whole text.
    for (const QChar c : file)
        EXPECT_TRUE(c == QLatin1Char('\r') || c == QLatin1Char('\n')
                    || (c.unicode() >= 0x20 && c.unicode() != 0x7f))
            << "a control character " << int(c.unicode());
}

// A colon in a name or an OIB would shift the fields of its line: the file is not written at all,
// the one written before stays byte for byte, and the refusal names the pupil and the field.
TEST_F(RegistrationFile, AColonInAFieldStopsTheFileBeforeAnythingIsWritten)
{
    // A good file is written first, so that each refusal has earlier content that it could damage.
    const QString path = written();
    const QByteArray before = testing_support::readFile(path);
    // named is the expected part of the message: first name, surname and OIB with the offending
    // value as it stands, then the field under its Croatian label instead of its column name.
    const struct {
        const char* field;
        const char* value;
        const char* named;
    } cases[] = {
        {"prezcov", "Babić:Horvat", "Ana Babić:Horvat (12345678903): prezime"},
        {"imecov", "Ana:Marija", "Ana:Marija Babić (12345678903): ime"},
        {"oib", "1234:678903", "Ana Babić (1234:678903): OIB"},
    };
    for (const auto& c : cases) {
        const store::Row old = reg().row(school.ana);
        // The three fields are saved before the change and put back after each case. Otherwise the
        // second case would still carry the colon in the surname, and its message would name the
        // wrong field.
        const QVariantMap restore{{QStringLiteral("prezcov"), old.text(QStringLiteral("prezcov"))},
                                  {QStringLiteral("imecov"), old.text(QStringLiteral("imecov"))},
                                  {QStringLiteral("oib"), old.text(QStringLiteral("oib"))}};
        reg().replace(school.ana, {{QString::fromLatin1(c.field), txt(c.value)}});
        try {
            written();
            // ADD_FAILURE records the failure without leaving the loop, so the bytes are still
            // compared and the pupil is still restored for the next case.
            ADD_FAILURE() << "written with " << c.value;
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(txt(c.named))) << message.toStdString();
            EXPECT_TRUE(message.contains(txt("Datoteka nije snimljena."))) << message.toStdString();
        }
        EXPECT_EQ(testing_support::readFile(path), before) << c.value;
        reg().replace(school.ana, restore);
    }
}

// The command line refuses the same way: exit 1, the pupil named, the old file as it was.
TEST_F(RegistrationFile, TheCommandRefusesAColonAndLeavesTheOldFile)
{
    const QString path = written();
    const QByteArray before = testing_support::readFile(path);
    // Mia is the third marked pupil, after two whose lines are in order, so this also shows that
    // no shorter file with just their lines replaces the old one.
    reg().replace(school.mia, {{QStringLiteral("imecov"), QStringLiteral("Mia:Ana")}});
    // The command reads its settings from disk, and koroib among them decides the file name;
    // without this save it would not be sure to aim at the file written above.
    f.app().settings.save(f.app().path(app::settingsFile()));
    testing_support::RunOptions in;
    in.workdir = f.dir();
    const testing_support::ProgramOutcome run = testing_support::runVeskora(
        {QStringLiteral("registration"), QStringLiteral("cov1"), QStringLiteral("file")}, in);
    EXPECT_EQ(run.code, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(txt("Mia:Ana Čović (31502436003): ime"))) << run.err.toStdString();
    EXPECT_EQ(testing_support::readFile(path), before);
}

// The copy of the written file by korkamos, with the platform's folders pointed at temporary ones.
struct RegistrationCopy : RegistrationFile {
    QTemporaryDir elsewhere;
    // Makes a real folder below the temporary one and returns its path. Tests that need a folder
    // that does not exist build the path themselves instead of calling this.
    QString folder(const char* name)
    {
        const QString p = QDir(elsewhere.path()).filePath(QString::fromLatin1(name));
        QDir().mkpath(p);
        return p;
    }
    // Where the copy is expected: the same file name as the original, in the given folder.
    QString copied(const QString& inFolder)
    {
        return QDir(inFolder).filePath(oibSchool + QStringLiteral("_t5.txt"));
    }
};

TEST_F(RegistrationCopy, DesktopAndDriveCGoToThePlatformsFolders)
{
    f.os().desktop = folder("Desktop");
    f.os().home = folder("home");
    const QString path = written();
    registration::copyRegistrationFile(f.app(), path, 2);
    EXPECT_EQ(testing_support::readFile(copied(f.os().desktop)), testing_support::readFile(path));
    registration::copyRegistrationFile(f.app(), path, 4);
    EXPECT_EQ(testing_support::readFile(copied(f.os().home)), testing_support::readFile(path));
    // These two targets are plain file copies, so no outside program may have been started.
    EXPECT_TRUE(f.os().calls.empty());

    // A desktop path that does not exist is not created: the copy throws, and the original has to
    // survive.
    f.os().desktop = QDir(elsewhere.path()).filePath(QStringLiteral("missing"));
    EXPECT_THROW(registration::copyRegistrationFile(f.app(), path, 2), std::runtime_error);
    EXPECT_TRUE(QFileInfo::exists(path)) << "the file stays in the working folder";
}

// The copy reads its file with a bound: a file far larger than any registration file is refused
// with its cause, and nothing lands on the desktop.
TEST_F(RegistrationCopy, AFileFarLargerThanARegistrationFileIsRefusedNotRead)
{
    f.os().desktop = folder("Desktop");
    const QString path = written();
    QFile huge(path);
    // One byte over the limit: 16 * 1024 * 1024 is 16777216, and the file is stretched to
    // 16777217. The ASSERT stops the test if the file could not grow, since a small one would
    // simply be copied.
    ASSERT_TRUE(huge.resize(qint64(16) * 1024 * 1024 + 1));  // sparse: no memory or disk spent
    try {
        registration::copyRegistrationFile(f.app(), path, 2);
        ADD_FAILURE() << "copied";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("16 MB"))) << e.what();
    }
    // folder() made the desktop new for this test, so an empty folder means that not even a
    // partial copy was left.
    EXPECT_TRUE(QDir(f.os().desktop).isEmpty());
}

TEST_F(RegistrationCopy, TheChosenFolderOrTheMessageThatItWasNotSaved)
{
    const QString path = written();
    const QString chosen = folder("stick");
    // Target 1 asks the user for the folder. The prepared answer serves one question, so the
    // second call below finds none and counts as cancelled.
    f.ui().answer(chosen);
    registration::copyRegistrationFile(f.app(), path, 1);
    EXPECT_TRUE(QFileInfo::exists(copied(chosen)));
    EXPECT_TRUE(f.ui().messages().isEmpty());

    registration::copyRegistrationFile(f.app(), path, 1);  // cancelled
    // Comparing the whole list shows that the cancelled copy gave exactly one message. It is an
    // ASSERT because the next line dereferences the last message.
    ASSERT_EQ(f.ui().messages(), QStringList{QStringLiteral("datoteka NIJE snimljena.")});
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->icon, app::Icon::Information);

    // The cancelled copy left the same text behind, so the list is emptied before the missing
    // folder is tried.
    f.ui().clear();
    f.ui().answer(QDir(elsewhere.path()).filePath(QStringLiteral("gone")));  // a folder that is not there
    registration::copyRegistrationFile(f.app(), path, 1);
    EXPECT_TRUE(f.ui().messages().contains(QStringLiteral("datoteka NIJE snimljena.")));
}

TEST_F(RegistrationCopy, TheDiscBurnerIsStartedWithAnArgumentListWhateverTheOibHolds)
{
    // This OIB holds blanks, quotes and shell characters but none that rule out a file name here,
    // so written() accepts it and the path passes them on to the burner call.
    f.app().settings.set(QStringLiteral("koroib"), QStringLiteral("1; rm -rf ~ $(x) 'y'"));
    const QString path = written();

    f.os().programsOnPath = {QStringLiteral("k3b")};
    registration::copyRegistrationFile(f.app(), path, 3);
    ASSERT_EQ(f.os().calls.size(), 1u);
    EXPECT_EQ(f.os().calls[0].what, QStringLiteral("start"));
    EXPECT_EQ(f.os().calls[0].program, QStringLiteral("/usr/bin/k3b"));
    // The path is one element of the list, so its blanks and quotes cannot split it into several
    // arguments.
    EXPECT_EQ(f.os().calls[0].arguments, (QStringList{QStringLiteral("--data"), path}));

    f.os().calls.clear();
    // k3b is still listed on the path, yet with windows set imgburn.exe must be chosen.
    f.os().windows = true;
    registration::copyRegistrationFile(f.app(), path, 3);
    ASSERT_EQ(f.os().calls.size(), 1u);
    EXPECT_EQ(f.os().calls[0].program, QStringLiteral("imgburn.exe"));
    // a refers into the recorded call and is no longer valid once calls is cleared below. The path
    // stands at index 5, right after /src, and is compared apart from the fixed options because it
    // is written with native separators.
    const QStringList& a = f.os().calls[0].arguments;
    EXPECT_EQ(a.mid(0, 5),
              (QStringList{QStringLiteral("/mode"), QStringLiteral("build"), QStringLiteral("/buildmode"),
                           QStringLiteral("device"), QStringLiteral("/src")}));
    EXPECT_EQ(a[5], QDir::toNativeSeparators(path));
    EXPECT_EQ(a.mid(6),
              (QStringList{QStringLiteral("/start"), QStringLiteral("/eject"), QStringLiteral("yes"),
                           QStringLiteral("/portable"), QStringLiteral("/overwrite"), QStringLiteral("yes"),
                           QStringLiteral("/verify"), QStringLiteral("yes"), QStringLiteral("/volumelabel"),
                           QStringLiteral("hub"), QStringLiteral("/closesuccess"),
                           QStringLiteral("/waitformedia")}));

    f.os().calls.clear();
    f.os().windows = false;
    f.os().programsOnPath.clear();
    registration::copyRegistrationFile(f.app(), path, 3);
    EXPECT_TRUE(f.os().calls.empty());
    // The messages were not cleared since SetUp, so a count of one also shows that the two
    // successful starts said nothing.
    ASSERT_EQ(f.ui().messages().size(), 1);
    EXPECT_TRUE(f.ui().messages()[0].contains(QStringLiteral("nije instaliran program za snimanje")));
}

}  // namespace
