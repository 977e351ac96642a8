// A school brings its folder of the earlier version over: "veskora migrate FROM TO" run as an
// administrator runs it, on tables written by python3-dbf (migrationtables.py) and settings files
// built byte by byte; the yearly report of the new folder then has the bases of the days the
// tables held. Every refusal leaves the earlier folder as it was and nothing in the new one, and
// so does a kill in the middle of a large migration. The first start offers the same.

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/cp1250.h"
#include "computation/basis.h"
#include "killhalfway.h"
#include "platform/readwhole.h"
#include "platform/secrets.h"
#include "platform/temporaryfiles.h"
#include "runveskora.h"
#include "shell/firststart.h"
#include "shell/migration.h"
#include "shell/migrationchoice.h"
#include "store/store.h"
#include "testfolder.h"
#include "xbasefixture.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <map>
#include <sqlite3.h>

namespace {

using namespace testing_support;

QString in(const QString& dir, const QString& name) { return QDir(dir).filePath(name); }

// The earlier version's folder of a small school: the tables of "earlier-school" in
// migrationtables.py (both registers, cov1 in the DOS code page 852 and cov2 in windows-1250
// without a mark, the practice days of both periods with deleted rows, classes, municipalities,
// payroll-line tables of every variant), order files, settings with plain-text passwords and
// colours, the collation table, the stylesheet and a printout folder.
void writeEarlierSchool(const QString& dir)
{
    copyXbaseTables(QStringLiteral("earlier-school"), dir);
    for (const char* order : {"cov1.cdx", "COV2.CDX", "promet.cdx", "razredi.cdx"})
        writeBytes(in(dir, QString::fromLatin1(order)), QByteArray(512, '\x01'));
    writeBytes(
        in(dir, QStringLiteral("korisnik.mem")),
        memText(QStringLiteral("korime1"), "Strukovna \x9A"
                                           "kola \xC8"
                                           "akovec")  // š, Č in windows-1250
            + memNumber(QStringLiteral("korosnovica2"), 3000)
            + memDate(QStringLiteral("kordatpocos"), QDate(2013, 9, 2))
            + memLogical(QStringLiteral("kor13a1"), false) + memText(QStringLiteral("korftppwd"), "tajna ftp")
            + memText(QStringLiteral("korfina"), "lozinka")
            + memLogical(QStringLiteral("korpokreta"), true)  // cut to ten letters
            + memText(QStringLiteral("kornepoznata"), "ide dalje") + memNumber(QStringLiteral("pot"), 1) +
            [] {
                QByteArray bad = memDate(QStringLiteral("kordpro"), QDate(2020, 1, 1));
                bad.replace(32, 8, QByteArray::fromHex("000000000000f87f"));  // not a day
                return bad;
            }()
            + memEnd());
    writeBytes(in(dir, QStringLiteral("korisnik_.mem")),
               memText(QStringLiteral("korime1"), "Sigurnosna kopija") + memEnd());
    writeBytes(in(dir, QStringLiteral("boja.mem")),
               memNumber(QStringLiteral("boja1"), 255, 0) + memNumber(QStringLiteral("boja2"), 65280, 0)
                   + memNumber(QStringLiteral("boja3"), 16711680, 0)
                   + memNumber(QStringLiteral("boja4"), 12632256, 0) + memEnd());
    QByteArray collation(256, '\0');
    for (int i = 0; i < 256; ++i)
        collation[i] = char(255 - i);
    writeBytes(in(dir, QStringLiteral("nsl2mjv")), collation);
    writeBytes(in(dir, QStringLiteral("stil.css")), "td { color: #123456 }\r\n");
    writeBytes(in(dir, QStringLiteral("listfile.txt")),
               "COV1.DBF\r\ncov1.fpt\r\npromet.dbf\r\nkorisnik.mem\r\nnapomene.txt\r\n");
    QDir(dir).mkpath(QStringLiteral("0108"));
    writeBytes(in(dir, QStringLiteral("0108/ispisplace.html")), "\r\n<HTML>stari ispis</HTML>");
    writeBytes(in(dir, QStringLiteral("ispis.html")), "\r\n<HTML>stari</HTML>");
}

// Every file of a folder with its bytes and times: what "the folder was only read" is checked by.
struct FileState {
    QByteArray bytes;
    QDateTime modified;
    QDateTime changed;
    QDateTime read;
    bool operator==(const FileState&) const = default;
};
// The folder itself and everything in it, read without the mark of a read (as the migration
// reads), so that a read which leaves its mark shows. Under Wine the files are this machine's,
// whose file system marks every read whatever the Windows handle asks (this snapshot's own too):
// there the bytes and the other times are compared.
#ifdef _WIN32
constexpr bool readTimesKept = false;
#else
constexpr bool readTimesKept = true;
#endif
void snapshotInto(const QString& root, const QString& path, bool readTimes, std::map<QString, FileState>& out)
{
    const QFileInfo info(path);
    FileState s;
    if (readTimes && readTimesKept)
        s.read = info.lastRead();
    s.modified = info.lastModified();
    s.changed = info.metadataChangeTime();
    if (info.isFile())
        s.bytes = platform::readWholeFileUnmarked(path, 1 << 30);
    out[QDir(root).relativeFilePath(path)] = s;
    if (info.isDir())
        for (const QString& name : platform::folderEntriesUnmarked(path))
            snapshotInto(root, QDir(path).filePath(name), readTimes, out);
}

// Without readTimes for a folder that may be looked into (the new folder: is it empty?).
std::map<QString, FileState> snapshot(const QString& folder, bool readTimes = true)
{
    std::map<QString, FileState> out;
    if (QFileInfo::exists(folder))
        snapshotInto(folder, folder, readTimes, out);
    return out;
}

RunOptions withKey(const QString& keyDir)
{
    RunOptions o;
    o.environment.insert(QStringLiteral("VESKORA_KEY_DIR"), keyDir);
    return o;
}

// The right-aligned amounts of a pupil's row of the yearly report: the bases of the months with
// days, then the year's.
QStringList reportAmounts(const QString& page, const QString& surname)
{
    for (const QString& line : page.split(QStringLiteral("\r\n")))
        if (line.contains(QStringLiteral("<td>%1</td>").arg(surname))) {
            QStringList out;
            static const QRegularExpression amount(QStringLiteral("<td align=right>(?:<b>)?([0-9.,]+)"));
            for (auto m = amount.globalMatch(line); m.hasNext();)
                out << m.next().captured(1);
            return out;
        }
    return {QStringLiteral("no row of %1").arg(surname)};
}

QString amountText(computation::Cents c)
{
    QString whole = QString::number(c / 100);
    for (int at = int(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    return whole + QLatin1Char(',') + QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
}

// The bases of one pupil's days by the rule of the minimum basis: days × (basis / month length).
QStringList expectedAmounts(const std::map<int, int>& days)
{
    const computation::BasisRule rule(3321.96);
    QStringList out;
    computation::Cents year = 0;
    for (const auto& [month, n] : days) {
        out << amountText(rule.monthly(month, n));
        year += rule.monthly(month, n);
    }
    return out << amountText(year);
}

struct Migration : ::testing::Test {
    QTemporaryDir tmp;
    QString from, to, key;
    void SetUp() override
    {
        from = in(tmp.path(), QStringLiteral("stara"));
        to = in(tmp.path(), QStringLiteral("nova"));
        key = in(tmp.path(), QStringLiteral("key"));
        QDir().mkpath(from);
        qputenv("VESKORA_KEY_DIR", key.toUtf8());
    }
};

TEST_F(Migration, AWholeEarlierFolderComesOverRecordForRecordAndTheYearlyReportHasTheBasesOfItsDays)
{
    writeEarlierSchool(from);
    const auto before = snapshot(from);
    const ProgramOutcome run = runVeskora({QStringLiteral("migrate"), from, to}, withKey(key));
    ASSERT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(snapshot(from), before) << "the earlier folder is only read";
    for (const QString& line : {QStringLiteral("cov1.dbf → cov1: zapisa 4 (neobrisanih 3, obrisanih 1)"),
                                QStringLiteral("COV2.DBF → cov2: zapisa 3 (neobrisanih 2, obrisanih 1)"),
                                QStringLiteral("promet.dbf → promet: zapisa 7 (neobrisanih 5, obrisanih 2)"),
                                QStringLiteral("baza1.dbf → baza1: zapisa 2 (neobrisanih 1, obrisanih 1)"),
                                QStringLiteral("korisnik.mem: prenesenih postavki: 8"),
                                QStringLiteral("boja.mem: prenesenih boja: 4"),
                                QStringLiteral("postavka kordpro se ne može pročitati"),
                                QStringLiteral("korpokreta je skraćeno ime postavke korpokretazp"),
                                QStringLiteral("varijable pot nisu postavke"),
                                QStringLiteral("Datoteke redoslijeda (.cdx) se ne čitaju"),
                                QStringLiteral("Nije preneseno iz mape (program ih ne koristi): ispis.html")})
        EXPECT_TRUE(run.out.contains(line)) << line.toStdString() << "\n" << run.out.toStdString();

    {
        store::Store st(to);
        st.openDatabase();
        st.setShowDeleted(true);
        store::Table& cov1 = st.open(QStringLiteral("cov1"));
        ASSERT_EQ(cov1.countAll(), 4);
        EXPECT_EQ(cov1.row(2).text(QStringLiteral("prezcov")), QStringLiteral("Čop"));
        EXPECT_EQ(cov1.row(4).padded(QStringLiteral("prezcov")),
                  QStringLiteral("Šoštarić").leftJustified(40));
        EXPECT_EQ(cov1.row(1).text(QStringLiteral("napomenaco")),
                  QStringLiteral("napomena: ćevapi, džem, ŽŠĐČĆ"))
            << "a memo of 852 into a text field";
        EXPECT_TRUE(cov1.row(3).deleted());
        EXPECT_EQ(cov1.row(3).date(QStringLiteral("datdel")), QDate(2024, 3, 1));
        EXPECT_EQ(cov1.row(3).text(QStringLiteral("imecov")), QStringLiteral("Šime"))
            << "a deleted pupil keeps all";
        store::Table& cov2 = st.open(QStringLiteral("cov2"));
        EXPECT_EQ(cov2.row(2).text(QStringLiteral("imecov")), QStringLiteral("Đuro"))
            << "1250 without a mark";
        EXPECT_TRUE(cov2.row(3).deleted());
        store::Table& grop = st.open(QStringLiteral("grop"));
        ASSERT_EQ(grop.countAll(), 2) << "the municipalities are the school's, not the program's";
        EXPECT_EQ(grop.row(2).text(QStringLiteral("imegrop")), QStringLiteral("Đakovo"));
        EXPECT_EQ(st.open(QStringLiteral("razredi")).countAll(), 4);
        EXPECT_EQ(st.open(QStringLiteral("ljudivp")).row(1).text(QStringLiteral("svp")),
                  QStringLiteral("01"));
        EXPECT_EQ(st.open(QStringLiteral("vp")).row(1).text(QStringLiteral("imevp")),
                  QStringLiteral("Učenička praksa"));
    }
    {
        // The payroll-line tables come over whole, with the fields the store does not define.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(in(to, QStringLiteral("veskora.db")).toUtf8().constData(), &db,
                                  SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        const char* sqlText =
            "SELECT b.recno, b.deleted, broj, novac, udio, kad, opis, oznaka, p.sifra, p.iznos, p.napomena, "
            "l.postotak FROM baza1 b, prilog4 p, ljudivp l ORDER BY b.recno";
        ASSERT_EQ(sqlite3_prepare_v2(db, sqlText, -1, &q, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        QStringList rows;
        while (sqlite3_step(q) == SQLITE_ROW) {
            QStringList cols;
            for (int c = 0; c < sqlite3_column_count(q); ++c)
                cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, c)));
            rows << cols.join(QLatin1Char('|'));
        }
        sqlite3_finalize(q);
        sqlite3_close(db);
        EXPECT_EQ(
            rows,
            (QStringList{QStringLiteral("1|0|7|1250.5|0.25|2023-04-05T06:07:08|isplata za travanj|A1|1|99.95|"
                                        "u .dbt|12.5"),
                         QStringLiteral("2|1|-3|0|0|||B2|1|99.95|u .dbt|12.5")}));
    }

    // Settings: every value, the unknown one kept, the passwords protected at once.
    const QJsonArray saved = QJsonDocument::fromJson(readFile(in(to, QStringLiteral("korisnik.mem"))))
                                 .object()[QStringLiteral("settings")]
                                 .toArray();
    std::map<QString, QJsonValue> settings;
    for (const QJsonValue& v : saved)
        settings[v[QStringLiteral("name")].toString()] = v[QStringLiteral("value")];
    EXPECT_EQ(settings[QStringLiteral("korime1")].toString(), QStringLiteral("Strukovna škola Čakovec"));
    EXPECT_EQ(settings[QStringLiteral("kordatpocos")].toString(), QStringLiteral("02/09/2013"));
    EXPECT_EQ(settings[QStringLiteral("kor13a1")].toBool(true), false);
    EXPECT_EQ(settings[QStringLiteral("korpokretazp")].toBool(false), true);
    EXPECT_EQ(settings[QStringLiteral("kornepoznata")].toString(), QStringLiteral("ide dalje"));
    QString ftpPassword;
    EXPECT_TRUE(
        platform::Secrets(key).unprotect(settings[QStringLiteral("korftppwd")].toString(), ftpPassword));
    EXPECT_EQ(ftpPassword, QStringLiteral("tajna ftp"));
    EXPECT_TRUE(settings[QStringLiteral("korfina")].toString().startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(readFile(in(to, QStringLiteral("korisnik.mem"))).contains("tajna ftp"));
    EXPECT_TRUE(readFile(in(to, QStringLiteral("boja.mem"))).contains("16711680"));
    EXPECT_EQ(readFile(in(to, QStringLiteral("nsl2mjv"))), readFile(in(from, QStringLiteral("nsl2mjv"))));
    EXPECT_EQ(readFile(in(to, QStringLiteral("stil.css"))), readFile(in(from, QStringLiteral("stil.css"))));
    EXPECT_EQ(readFile(in(to, QStringLiteral("0108/ispisplace.html"))),
              readFile(in(from, QStringLiteral("0108/ispisplace.html"))));
    EXPECT_EQ(
        readFile(in(to, QStringLiteral("listfile.txt"))),
        "korisnik.mem\r\nnapomene.txt\r\nveskora.db\r\nkorisnik_.mem\r\nboja.mem\r\nnsl2mjv\r\nstil.css\r\n")
        << "the school's list, naming the new data files for the backups instead of the earlier tables";

    // The yearly report of the new folder: the bases of the live rows' days, over both periods.
    const ProgramOutcome report =
        runVeskora({QStringLiteral("report"), QStringLiteral("--workdir"), to}, withKey(key));
    ASSERT_EQ(report.code, 0) << report.err.toStdString();
    const QString page = app::cp1250::decode(readFile(in(to, QStringLiteral("ispis.html"))));
    EXPECT_EQ(reportAmounts(page, QStringLiteral("Babić")), expectedAmounts({{1, 10}, {3, 5}, {9, 22}}));
    EXPECT_EQ(reportAmounts(page, QStringLiteral("Čop")), expectedAmounts({{2, 8}}));
    EXPECT_EQ(reportAmounts(page, QStringLiteral("Šoštarić")), expectedAmounts({{6, 3}, {8, 1}}));
    EXPECT_EQ(reportAmounts(page, QStringLiteral("Žic")), expectedAmounts({{10, 3}, {12, 4}}));
    EXPECT_FALSE(page.contains(QStringLiteral("Učenik"))) << "a deleted pupil is not reported";
    EXPECT_TRUE(page.contains(QStringLiteral("Strukovna škola Čakovec")));

    // That first start renumbered promet: live rows by their record numbers, deleted ones as they were.
    store::Store st(to);
    st.openDatabase();
    st.setShowDeleted(true);
    store::Table& promet = st.open(QStringLiteral("promet"));
    QStringList codes;
    for (int r = 1; r <= promet.countAll(); ++r)
        codes << promet.row(r).text(QStringLiteral("codepro"));
    EXPECT_EQ(codes, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("x3"),
                                  QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                  QStringLiteral("x7")}));
    EXPECT_EQ(promet.row(3).date(QStringLiteral("datdel")), QDate(2024, 2, 1));
}

// A folder of the earlier version with one damage, or a new folder that is no place for it.
struct RefusalCase {
    const char* name;
    std::function<void(const QString& from, const QString& to)> prepare;
    QString cause;  // in the refusal's lines
};

TEST_F(Migration, EveryRefusalLeavesTheEarlierFolderAsItWasAndNothingInTheNewOne)
{
    // The registers of migrationtables.py: "sound-register" holds Ana (2005-02-03, 1) and Ivan
    // (2006-03-04, 2) in scov C(10); imecov C(50); datrod D; spol N(2,0).
    const auto sound = [](const QString& dir) { copyXbaseTables(QStringLiteral("sound-register"), dir); };
    const auto patched = [](const QString& dir, const QByteArray& original, const QByteArray& by) {
        QByteArray bytes = readFile(in(dir, QStringLiteral("cov1.dbf")));
        ASSERT_TRUE(bytes.contains(original));
        writeBytes(in(dir, QStringLiteral("cov1.dbf")), bytes.replace(original, by));
    };
    const std::vector<RefusalCase> cases = {
        {"a cut table",
         [&](const QString& f, const QString&) {
             sound(f);
             const QByteArray b = readFile(in(f, QStringLiteral("cov1.dbf")));
             writeBytes(in(f, QStringLiteral("cov1.dbf")), b.left(b.size() - 7));
         },
         QStringLiteral("cov1.dbf: tablica se ne može pročitati: zaglavlje tvrdi 2 zapisa, a datoteka ih "
                        "sadrži samo 1")},
        {"a header claiming more records",
         [&](const QString& f, const QString&) {
             sound(f);
             QByteArray b = readFile(in(f, QStringLiteral("cov1.dbf")));
             b[4] = 9;
             writeBytes(in(f, QStringLiteral("cov1.dbf")), b);
         },
         QStringLiteral("zaglavlje tvrdi 9 zapisa")},
        {"a text too long",
         [&](const QString& f, const QString&) { copyXbaseTables(QStringLiteral("long-name"), f); },
         QStringLiteral("cov1.dbf, zapis 2, polje imecov: tekst od 42 znakova ne stane u polje od 40")},
        {"a number out of range",
         [&](const QString& f, const QString&) {
             sound(f);
             QByteArray b = readFile(in(f, QStringLiteral("cov1.dbf")));
             writeBytes(in(f, QStringLiteral("cov1.dbf")), b.replace(b.lastIndexOf(" 2"), 2, "12"));
         },
         QStringLiteral("cov1.dbf, zapis 2, polje spol: broj 12 ne stane u polje od 1 znamenki")},
        {"an impossible date",
         [&](const QString& f, const QString&) {
             sound(f);
             patched(f, "20060304", "20060231");
         },
         QStringLiteral("cov1.dbf, zapis 2, polje datrod: \"20060231\" nije mogući datum")},
        {"a field the store lacks",
         [&](const QString& f, const QString&) { copyXbaseTables(QStringLiteral("unknown-field"), f); },
         QStringLiteral("cov1.dbf: polje nadimak (tekst (C)) program ne poznaje")},
        {"a new folder that is not empty",
         [&](const QString& f, const QString& t) {
             sound(f);
             QDir().mkpath(t);
             writeBytes(in(t, QStringLiteral("nesto.txt")), "x");
         },
         QStringLiteral("nije prazna")},
        {"a new folder that holds a school",
         [&](const QString& f, const QString& t) {
             sound(f);
             ASSERT_EQ(runVeskora({QStringLiteral("init"), t}).code, 0);
         },
         QStringLiteral("već je škola")},
        {"a new folder inside the earlier one", [&](const QString& f, const QString&) { sound(f); },
         QStringLiteral("ne smije biti u mapi ranije verzije")},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir here;
        const QString f = in(here.path(), QStringLiteral("stara"));
        QString t = in(here.path(), QStringLiteral("nova"));
        QDir().mkpath(f);
        c.prepare(f, t);
        if (QString::fromLatin1(c.name).contains(QLatin1String("inside")))
            t = in(f, QStringLiteral("nova"));
        const auto fromBefore = snapshot(f);
        const auto toBefore = snapshot(t, false);
        const bool toWasThere = QFileInfo::exists(t);
        const ProgramOutcome run = runVeskora({QStringLiteral("migrate"), f, t}, withKey(key));
        EXPECT_EQ(run.code, 1) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.cause)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Prijenos je odbijen")));
        EXPECT_EQ(snapshot(f), fromBefore) << "the earlier folder is as it was";
        EXPECT_EQ(QFileInfo::exists(t), toWasThere);
        EXPECT_EQ(snapshot(t, false), toBefore) << "nothing made in the new folder";
        EXPECT_EQ(QDir(here.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                  toWasThere ? 2 : 1)
            << "no half-made folder left beside it";
    }
}

TEST_F(Migration, AnUnreadableSettingsFileGivesWayToItsSafetyCopyAndAMissingFileToTheDefaults)
{
    copyXbaseTables(QStringLiteral("one-pupil"), from);
    const QByteArray settings = memText(QStringLiteral("korime1"), "Prava skola")
                                + memNumber(QStringLiteral("korporkom"), 2, 0) + memEnd();
    writeBytes(in(from, QStringLiteral("korisnik.mem")),
               settings.left(settings.size() - 5));  // cut in a value
    writeBytes(in(from, QStringLiteral("korisnik_.mem")),
               memText(QStringLiteral("korime1"), "Iz kopije") + memEnd());

    const shell::MigrationResult result = shell::migrateEarlierVersion(from, to);
    ASSERT_TRUE(result.done) << result.refusals.join(QLatin1Char('\n')).toStdString();
    const QString report = result.lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QStringLiteral("korisnik.mem: vrijednost varijable korporkom je odrezana")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("postavke su uzete iz sigurnosne kopije")));
    EXPECT_TRUE(report.contains(QStringLiteral("boja.mem: nema je u mapi; nova mapa ima zadane boje.")));
    app::Settings saved;
    saved.load(in(to, QStringLiteral("korisnik.mem")));
    EXPECT_EQ(saved.text(QStringLiteral("korime1")), QStringLiteral("Iz kopije"));
    app::Settings colours;
    colours.setDefaults();
    const double defaultColour = colours.number(QStringLiteral("boja1"));
    colours.loadColours(in(to, QStringLiteral("boja.mem")));
    EXPECT_EQ(colours.number(QStringLiteral("boja1")), defaultColour);
}

// The child of the kill test: a large migration that stops once its first big table is written,
// as a power cut would find it.
TEST(MigrationChild, DISABLED_LargeMigration)
{
    const QString dir = qEnvironmentVariable("VESKORA_KILL_DIR");
    shell::MigrationHooks hooks;
    hooks.tableWritten = [&](const QString& table, int records) {
        if (records < 10000)
            return;
        writeBytes(in(dir, QStringLiteral("halfway")), table.toUtf8());
        QThread::sleep(60);
    };
    shell::migrateEarlierVersion(in(dir, QStringLiteral("stara")), in(dir, QStringLiteral("nova")), hooks);
}

TEST_F(Migration, AKillDuringALargeMigrationLeavesNoSchoolAndTheNextMigrationSucceeds)
{
    copyXbaseTables(QStringLiteral("large-school"), from);  // 2 × 10,000 pupils, 20,000 days rows
    const auto before = snapshot(from);

    ASSERT_TRUE(
        killChildHalfway(QStringLiteral("MigrationChild.DISABLED_LargeMigration"), tmp.path(), 120000));
    EXPECT_FALSE(QFileInfo::exists(to)) << "no school where the new folder was to be";
    EXPECT_EQ(snapshot(from), before);
    const auto stagings = [&] {
        return QDir(tmp.path()).entryList({QStringLiteral(".nova.prijenos-*")}, QDir::Dirs | QDir::Hidden);
    };
    const QStringList killed = stagings();
    ASSERT_EQ(killed.size(), 1) << "the killed run's half-built folder beside the new one";

    // Beside it, a running run's staging folder and a folder only named alike: both are kept.
    const QStringList kept{QStringLiteral(".nova.prijenos-") + platform::temporaryPrefix()
                               + QStringLiteral("0123abcd"),
                           QStringLiteral(".nova.prijenos-moje")};
    for (const QString& name : kept)
        ASSERT_TRUE(QDir(tmp.path()).mkdir(name));

    const ProgramOutcome again = runVeskora({QStringLiteral("migrate"), from, to}, withKey(key));
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(
        QStringLiteral("promet.dbf → promet: zapisa 20000 (neobrisanih 20000, obrisanih 0)")));
    QStringList expected = kept;
    expected.sort();
    QStringList left = stagings();
    left.sort();
    EXPECT_EQ(left, expected) << "the killed run's staging folder is gone, nothing else";
}

TEST_F(Migration, TheFirstStartOffersToBringTheEarlierFolderOver)
{
    copyXbaseTables(QStringLiteral("one-pupil"), from);
    QSettings remembered(in(tmp.path(), QStringLiteral("remembered.ini")), QSettings::IniFormat);
    const shell::StartRequest request{from, false, in(tmp.path(), QStringLiteral("demo")), tmp.path(),
                                      tmp.path()};

    // In the folder itself: the option is offered first, and the new folder is the one opened.
    app::ScriptedInteraction ui;
    ui.answer(shell::firststart::migrate());
    ui.answer(to);
    EXPECT_EQ(shell::chooseWorkfolder(ui, remembered, request), to);
    ASSERT_FALSE(ui.asked.empty());
    EXPECT_TRUE(ui.asked.front().text.contains(shell::firststart::migrate()));
    EXPECT_EQ(ui.asked.back().kind, QStringLiteral("message"));
    EXPECT_TRUE(ui.asked.back().text.contains(QStringLiteral("cov1.dbf → cov1: zapisa 1 (")));
    EXPECT_TRUE(QFileInfo::exists(in(to, QStringLiteral("veskora.db"))));
    EXPECT_EQ(shell::checkWorkfolder(to).state, shell::FolderState::Ready);

    // Through "Otvori drugu mapu...": the chosen folder holds the earlier tables; a refusal (the
    // new folder already holds a school) says why and leads back to the question.
    const QString home = in(tmp.path(), QStringLiteral("home"));
    QDir().mkpath(home);
    app::ScriptedInteraction other;
    for (const QString& a : {shell::firststart::openOther(), from, shell::firststart::migrate(), to,
                             shell::firststart::openOther(), from, shell::firststart::migrate(),
                             in(tmp.path(), QStringLiteral("druga")), QString()})
        other.answer(a);
    QSettings fresh(in(tmp.path(), QStringLiteral("fresh.ini")), QSettings::IniFormat);
    EXPECT_EQ(shell::chooseWorkfolder(other, fresh, {home, true, request.demoFolder, tmp.path(), tmp.path()}),
              in(tmp.path(), QStringLiteral("druga")));
    bool refusedShown = false;
    for (const app::Asked& a : other.asked)
        refusedShown =
            refusedShown
            || (a.kind == QLatin1String("message") && a.text.contains(QStringLiteral("već je škola")));
    EXPECT_TRUE(refusedShown);
}

}  // namespace
