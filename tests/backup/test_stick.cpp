// The memory-stick copy and load on temporary folders standing for the home folder (holding the
// working folder and the "backup" folder) and the stick.

#include <gtest/gtest.h>

#include "backupfixture.h"
#include "testfolder.h"

#include "backup/stick.h"
#include "store/store.h"

#include "app/settings.h"
#include "platform/temporaryfiles.h"
#include "runveskora.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <sqlite3.h>

using backup_testing::integrityOf;
using backup_testing::makeLink;
using backup_testing::rowCount;
using testing_support::folderContents;
using testing_support::readFile;
using testing_support::TestFolder;

namespace {

// Runs SQL on a database file outside the program, as another copy or another program would.
void sqlOn(const QString& database, const char* sqlText)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    // SQLite allocates the message itself, so it is freed with sqlite3_free, which accepts null
    // when the statement went well. The check above the free still needs the text.
    const int rc = sqlite3_exec(db, sqlText, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sqlText << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Passing {} leaves an existing file at zero length. The write reaches the disk when the QFile
// goes out of scope, so a caller can read the file back at once. A failed open ends this helper,
// not the test that called it.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The program's temporary files left anywhere below folder.
QStringList temporaryFilesBelow(const QString& folder)
{
    QStringList found;
    // Hidden entries and folders count too, since a leftover may be a folder, as the blocking ones
    // in the full-stick test are. The mark is looked for in the whole path, so anything inside a
    // folder with a temporary name is reported as well.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (it.next().contains(QLatin1String("TEMP~vsk.")))
            found << it.filePath();
    return found;
}

TEST(StickDrives, RemovableMediaLastFirstAndTheChosenStickKeptOnlyWhenItExists)
{
    // A folder that exists but is no removable medium. The last case keeps it as the chosen stick,
    // while the unknown "K" gives way to the first in the list.
    QTemporaryDir fixed;
    const struct {
        const char* what;
        QStringList media;
        QString stored;
        QStringList list;
        QString chosen;
    } cases[] = {
        {"listed stick stays",
         {QStringLiteral("/media/E"), QStringLiteral("/media/G")},
         QStringLiteral("/media/E"),
         {QStringLiteral("/media/G"), QStringLiteral("/media/E")},
         QStringLiteral("/media/E")},
        {"unknown stick becomes the first",
         {QStringLiteral("/media/E"), QStringLiteral("/media/G")},
         QStringLiteral("K"),
         {QStringLiteral("/media/G"), QStringLiteral("/media/E")},
         QStringLiteral("/media/G")},
        {"no medium: blank", {}, QStringLiteral("E"), {QString()}, QString()},
        {"a fixed folder stays", {}, fixed.path(), {QString()}, fixed.path()},
    };
    // A new TestFolder for each case, so neither the drives nor the stored stick of one case
    // reaches the next.
    for (const auto& c : cases) {
        TestFolder f;
        f.start();
        for (const QString& m : c.media)
            f.os().drives.push_back({m, QString(), true});
        f.app().settings.set(QStringLiteral("korstick"), c.stored);
        // The call does two things: it returns the list and corrects the stored setting, so the
        // setting is read after it. With E and G added in that order the list is G, E. With no
        // medium the list is one blank string, not an empty list.
        EXPECT_EQ(backup::stickDrives(f.os(), f.app().settings), c.list) << c.what;
        EXPECT_EQ(f.app().settings.text(QStringLiteral("korstick")), c.chosen) << c.what;
    }
}

TEST(StickFolder, WorkingFolderBelowHomeOrItsWholePath)
{
    // The part of the working folder below home is appended to the stick: /home/ana/skola/2026
    // without /home/ana is /skola/2026, which gives /media/usb/skola/2026. Outside home the whole
    // path is appended, on Windows without its drive. The anamarija rows show that home must match
    // as a whole folder name: /home/anamarija begins with the letters of /home/ana but does not
    // lie below it. A slash at the end of the stick must not be doubled.
    const struct {
        const char *stick, *workdir, *home, *copy;
    } cases[] = {
#ifdef _WIN32
        {"E:/", "C:/Users/ana/skola/2026", "C:/Users/ana", "E:/skola/2026"},
        {"E:", "c:/users/ANA/skola", "C:/Users/ana", "E:/skola"},  // no case on Windows
        {"E:/", "D:/srv/skola", "C:/Users/ana", "E:/srv/skola"},
        {"E:/", "C:/Users/anamarija/skola", "C:/Users/ana", "E:/Users/anamarija/skola"},
#else
        {"/media/usb", "/home/ana/skola/2026", "/home/ana", "/media/usb/skola/2026"},
        {"/media/usb/", "/srv/skola", "/home/ana", "/media/usb/srv/skola"},
        {"/media/usb", "/home/anamarija/skola", "/home/ana", "/media/usb/home/anamarija/skola"},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(backup::stickCopyFolder(QString::fromUtf8(c.stick), QString::fromUtf8(c.workdir),
                                          QString::fromUtf8(c.home)),
                  QString::fromUtf8(c.copy))
            << c.workdir;
}

// Each test gets its own home, working folder and stick, with one pupil, Ana, as record 1 of cov1.
// The counts of 1 and 2 further down build on that pupil. questions and progress grow over all
// runs of a test, so a test that checks them exactly must clear them or count every run.
struct Stick : ::testing::Test {
    TestFolder f;
    QTemporaryDir stick;
    QString home;
    QStringList progress;
    QStringList questions;
    // Just "Da" agrees; another text, such as "X", declines the question.
    QString answer = QStringLiteral("Da");

    void SetUp() override
    {
        f.start();
        f.ui().clear();
        home = QFileInfo(f.dir()).absolutePath();  // the working folder is home/skola
        // The school's name marks whose settings are in force. Tests change it in the stick's copy
        // and then look for it in the working folder to see whether the load took the settings
        // over.
        f.app().settings.set(QStringLiteral("korime1"), QStringLiteral("Škola Čakovec"));
        f.app().settings.set(QStringLiteral("korstick"), stick.path());
        f.addPupil(QStringLiteral("cov1"), QStringLiteral("1"), QStringLiteral("Ana"),
                   QStringLiteral("Babić"));
    }
    // The callbacks hold a pointer to this fixture, so the returned run must not outlive the test.
    // A new one is built for each copy or load, and they all write to the same two lists.
    backup::StickRun run()
    {
        backup::StickRun r;
        r.home = home;
        r.confirm = [this](const QString& q) {
            questions << q;
            return answer == QLatin1String("Da");
        };
        r.progress = [this](const QString& t) { progress << t; };
        return r;
    }
    // The copy keeps the path below home, so the working folder home/skola becomes skola on the
    // stick. If the working folder of the fixture were named otherwise, this path would have to
    // follow.
    QString onStick(const QString& file) const
    {
        return QDir(stick.path()).filePath(QStringLiteral("skola/") + file);
    }
    // Day, month, year, hour, minute and second of the first copy, 21 December 2026 at 10:15:00,
    // as they stand at the start of a backup folder's name.
    QString stamp() const { return QStringLiteral("21122026101500"); }
};

// Three runs in a row, each working on what the one before left: a first copy, a declined second
// copy and a load. The clock and the pupils are moved on between them, so the steps cannot be
// reordered or split without setting that state up again.
TEST_F(Stick, CopyBacksUpThenWritesTheFolderAndLoadBringsTheStickBack)
{
    // The first copy: no program copy on the stick, so no question; the folder is made.
    backup::StickOutcome out = backup::copyToStick(f.app(), run());
    EXPECT_TRUE(out.copied) << out.error.toStdString();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(integrityOf(onStick(QStringLiteral("veskora.db"))), QStringLiteral("ok"));
    EXPECT_EQ(rowCount(onStick(QStringLiteral("veskora.db")), QStringLiteral("cov1")), 1);
    // The database on the stick has to be complete in one file. A journal left beside it would
    // mean that part of the data could be lost if just the database were carried on.
    EXPECT_FALSE(QFile::exists(onStick(QStringLiteral("veskora.db-wal"))));
    EXPECT_EQ(readFile(onStick(QStringLiteral("nsl2mjv"))), readFile(f.path(QStringLiteral("nsl2mjv"))));
    EXPECT_TRUE(
        QFile::exists(onStick(QStringLiteral("korisnik.mem"))));  // the settings were saved first: the marker
    const QDir backups(QDir(home).filePath(QStringLiteral("backup")));
    EXPECT_TRUE(QFile::exists(backups.filePath(stamp() + QStringLiteral("ZE1/veskora.db"))));
    // The stick held nothing before the first copy, so its half of the backup has no files.
    EXPECT_TRUE(QDir(backups.filePath(stamp() + QStringLiteral("ZE1_stick"))).isEmpty());
    EXPECT_EQ(f.ui().messages().last(), QStringLiteral("GOTOVO"));
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->title, QStringLiteral("Škola Čakovec"));
    EXPECT_EQ(progress.last(), QStringLiteral("gotovo"));
    EXPECT_TRUE(progress.contains(QStringLiteral("veskora.db")));
    // The copy must hand the tables back open, because the program goes on working with them
    // afterwards.
    EXPECT_TRUE(f.app().store.isOpen(QStringLiteral("cov1")));

    // The stick's copy changes elsewhere: a second pupil and a file of its own.
    {
        // The block ends this second store's life before the stick is copied and read again. From
        // here on the stick has two pupils and the folder one, which tells the two apart in every
        // later check.
        store::Store other(QFileInfo(onStick(QStringLiteral("veskora.db"))).absolutePath());
        other.openDatabase();
        other.open(QStringLiteral("cov1"))
            .append({{QStringLiteral("scov"), QStringLiteral("2")},
                     {QStringLiteral("imecov"), QStringLiteral("Iva")}});
    }
    // This name is on the stick but not in the working folder, so finding it there after the load
    // shows that files other than the database are brought over too.
    QFile extra(onStick(QStringLiteral("razred.dbf")));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write("from the stick");
    extra.close();

    // A second copy finds the program copy and asks; "X" copies nothing but still backs up the stick.
    answer = QStringLiteral("X");
    // A minute later, so this run's backups get the stamp 21122026101600 instead of falling into
    // the folders of the first copy.
    f.app().clock = [] { return QDateTime(QDate(2026, 12, 21), QTime(10, 16, 0)); };
    out = backup::copyToStick(f.app(), run());
    EXPECT_FALSE(out.copied);
    EXPECT_EQ(
        questions,
        QStringList{QStringLiteral(
            "Na STICKU postoji kopija programa. Ako izaberete DA, kopija na sticku bit će izbrisana.")});
    // Still two pupils: the declined copy did not put the folder's single pupil over the stick's
    // data, yet the backup checked next already holds both.
    EXPECT_EQ(rowCount(onStick(QStringLiteral("veskora.db")), QStringLiteral("cov1")), 2);
    EXPECT_EQ(rowCount(backups.filePath(QStringLiteral("21122026101600ZE1_stick/veskora.db")),
                       QStringLiteral("cov1")),
              2);

    // The load: the folder and the stick backed up inside the working folder, then the stick's
    // files replace the folder's and the tables open again with the new data.
    answer = QStringLiteral("Da");
    questions.clear();
    f.app().clock = [] { return QDateTime(QDate(2026, 12, 21), QTime(10, 17, 0)); };
    out = backup::loadFromStick(f.app(), run());
    EXPECT_TRUE(out.copied) << out.error.toStdString();
    EXPECT_EQ(questions,
              QStringList{QStringLiteral(
                  "ako odaberete DA onda će SVI PODACI u RAČUNALU biti PREPISANI podacima sa sticka.")});
    // The load's backups stand in the working folder itself and carry no ZE1. The first has the
    // one pupil the folder had before the load, the second the two from the stick, so both were
    // taken before anything was replaced.
    EXPECT_EQ(rowCount(f.path(QStringLiteral("21122026101700/veskora.db")), QStringLiteral("cov1")), 1);
    EXPECT_EQ(rowCount(f.path(QStringLiteral("21122026101700stick/veskora.db")), QStringLiteral("cov1")), 2);
    EXPECT_EQ(readFile(f.path(QStringLiteral("razred.dbf"))), QByteArray("from the stick"));
    ASSERT_TRUE(f.app().store.isOpen(QStringLiteral("cov1")));
    EXPECT_EQ(f.table(QStringLiteral("cov1")).count(), 2);
    EXPECT_EQ(integrityOf(f.path(QStringLiteral("veskora.db"))), QStringLiteral("ok"));
    EXPECT_EQ(f.ui().messages().last(), QStringLiteral("GOTOVO"));
}

TEST_F(Stick, DamagedStickDatabaseIsRefusedAndNothingReplaced)
{
    ASSERT_TRUE(backup::copyToStick(f.app(), run()).copied);
    QFile db(onStick(QStringLiteral("veskora.db")));
    ASSERT_TRUE(db.open(QIODevice::ReadWrite));
    // The middle of the file is hit and its beginning stays whole, so the file still starts as an
    // SQLite database does. Looking at the header alone would not find this damage.
    db.seek(db.size() / 2);
    db.write(QByteArray(4096, '\x5a'));  // pages of the tables overwritten
    db.close();
    // The stick's settings are made different from the folder's. Were the settings replaced before
    // the database had been checked, the comparison after the load would show it.
    QFile settings(onStick(QStringLiteral("korisnik.mem")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("{}");
    settings.close();
    const QByteArray settingsBefore = readFile(f.path(QStringLiteral("korisnik.mem")));

    const backup::StickOutcome out = backup::loadFromStick(f.app(), run());
    EXPECT_FALSE(out.copied);
    EXPECT_TRUE(out.error.contains(QStringLiteral("oštećena"))) << out.error.toStdString();
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->icon, app::Icon::Stop);
    EXPECT_EQ(readFile(f.path(QStringLiteral("korisnik.mem"))), settingsBefore);
    ASSERT_TRUE(f.app().store.isOpen(QStringLiteral("cov1")));
    EXPECT_EQ(f.table(QStringLiteral("cov1")).count(), 1);
    EXPECT_FALSE(QFile::exists(f.path(QStringLiteral("veskora.db.load"))));
}

TEST_F(Stick, BlankStickCopiesNothingAndTheTablesOpenAgain)
{
    // A blank stick ends both commands before any backup, so not even the backup folder is made.
    // Each of them still reports "gotovo" once, which gives the two entries expected at the end.
    f.app().settings.set(QStringLiteral("korstick"), QString());
    EXPECT_FALSE(backup::copyToStick(f.app(), run()).copied);
    EXPECT_FALSE(backup::loadFromStick(f.app(), run()).copied);
    EXPECT_FALSE(QDir(QDir(home).filePath(QStringLiteral("backup"))).exists());
    EXPECT_TRUE(f.app().store.isOpen(QStringLiteral("cov1")));
    EXPECT_EQ(progress, (QStringList{QStringLiteral("gotovo"), QStringLiteral("gotovo")}));
}

// A stick whose data the school could not work with is refused before anything is made or
// replaced: the message names the cause, no "GOTOVO", every file of the folder as it was.
TEST_F(Stick, LoadRefusesAStickWhoseDataAStartWouldRefuse)
{
    // Each case spoils a fresh copy in one way and names a part of the message expected for it.
    // The functions get the fixture as an argument and capture nothing.
    const struct {
        const char* what;
        std::function<void(const Stick&)> spoil;
        const char* says;
    } cases[] = {
        {"an empty file", [](const Stick& t) { writeBytes(t.onStick(QStringLiteral("veskora.db")), {}); },
         "nije baza podataka ovog programa"},
        {"another program's database",
         [](const Stick& t) {
             // The copied database is removed first. Otherwise SQLite would open it and add racuni
             // beside the program's own tables, and the file would still pass as the program's.
             QFile::remove(t.onStick(QStringLiteral("veskora.db")));
             sqlOn(t.onStick(QStringLiteral("veskora.db")), "CREATE TABLE racuni (broj INTEGER)");
         },
         "nije baza podataka ovog programa"},
        {"a newer version",
         [](const Stick& t) { sqlOn(t.onStick(QStringLiteral("veskora.db")), "PRAGMA user_version=999"); },
         "novija inačica programa"},
        {"a table missing",
         [](const Stick& t) { sqlOn(t.onStick(QStringLiteral("veskora.db")), "DROP TABLE razredi"); },
         "razredi"},
        {"a column missing",
         [](const Stick& t) {
             sqlOn(t.onStick(QStringLiteral("veskora.db")), "ALTER TABLE cov2 DROP COLUMN prezcov");
         },
         "prezcov"},
        {"settings without a database",
         [](const Stick& t) { QFile::remove(t.onStick(QStringLiteral("veskora.db"))); },
         "nedostaje datoteka veskora.db"},
        {"no copy at all",
         [](const Stick& t) {
             // With both files gone the message names korisnik.mem, while the case before, where
             // the settings are still there, names veskora.db. The two cases together fix which of
             // the missing files is reported.
             QFile::remove(t.onStick(QStringLiteral("veskora.db")));
             QFile::remove(t.onStick(QStringLiteral("korisnik.mem")));
         },
         "nedostaje datoteka korisnik.mem"},
    };
    f.app().settings.save(f.path(QStringLiteral("korisnik.mem")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a whole copy, since the stick's folder is deleted at the end of
        // each round. With no earlier copy on the stick nothing spoiled by the previous case is
        // left over.
        const backup::StickOutcome copy = backup::copyToStick(f.app(), run());
        ASSERT_TRUE(copy.copied) << copy.error.toStdString();
        c.spoil(*this);
        f.ui().clear();
        // Taken after the copy, because the copy saves the settings into the working folder. An
        // earlier picture would differ for that reason alone.
        const auto before = folderContents(f.dir());

        const backup::StickOutcome out = backup::loadFromStick(f.app(), run());
        EXPECT_FALSE(out.copied);
        EXPECT_TRUE(out.error.contains(QString::fromUtf8(c.says))) << out.error.toStdString();
        // The list was cleared after the copy, so this requires the refusal to be the single
        // message of the load, without a "GOTOVO" before or after it.
        EXPECT_EQ(f.ui().messages(), QStringList{out.error});
        EXPECT_EQ(folderContents(f.dir()), before) << "no backup folder, no file replaced";
        ASSERT_TRUE(f.app().store.isOpen(QStringLiteral("cov1")));
        EXPECT_EQ(f.table(QStringLiteral("cov1")).count(), 1);
        // The file x need not exist; its name just serves to reach the skola folder on the stick.
        QDir(QFileInfo(onStick(QStringLiteral("x"))).absolutePath()).removeRecursively();
    }
}

// Another copy of the program in the middle of a change: the load waits for it like every
// writer, then gives up and says so, and that copy's change is in the file afterwards.
TEST_F(Stick, LoadUnderAnotherCopysWriteWaitsThenRefusesAndKeepsThatCopysChange)
{
    ASSERT_TRUE(backup::copyToStick(f.app(), run()).copied);
    // The stick's pupil gets a name the folder does not have, so one loaded row would be enough to
    // give the load away. The settings are marked in the same way below.
    sqlOn(onStick(QStringLiteral("veskora.db")), "UPDATE cov1 SET imecov='Sa sticka'");
    f.app().settings.save(f.path(QStringLiteral("korisnik.mem")));
    const QByteArray settingsBefore = readFile(f.path(QStringLiteral("korisnik.mem")));
    QByteArray stickSettings = readFile(onStick(QStringLiteral("korisnik.mem")));
    stickSettings.replace("Škola Čakovec", "Druga škola");
    writeBytes(onStick(QStringLiteral("korisnik.mem")), stickSettings);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(f.path(QStringLiteral("veskora.db"))).constData(), &other),
              SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the transaction stays open through the
    // whole load. The inserted pupil is not committed until the load has given up.
    ASSERT_EQ(sqlite3_exec(other,
                           "BEGIN IMMEDIATE; INSERT INTO cov1 (scov, imecov, prezcov) "
                           "VALUES ('2', 'Iva', 'Drugi primjerak')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // A short wait keeps the test quick and gives the measured time a known lower bound: a load
    // that gave up at once would take less than the 300 milliseconds checked below.
    f.app().store.setBusyTimeout(300);
    f.ui().clear();
    QElapsedTimer waited;
    waited.start();
    const backup::StickOutcome out = backup::loadFromStick(f.app(), run());
    const qint64 ms = waited.elapsed();
    EXPECT_FALSE(out.copied);
    EXPECT_TRUE(out.error.contains(QStringLiteral("Drugi primjerak programa upravo mijenja podatke")))
        << out.error.toStdString();
    EXPECT_GE(ms, 300) << "it waited for the lock first";
    EXPECT_FALSE(f.ui().messages().contains(QStringLiteral("GOTOVO")));
    EXPECT_EQ(readFile(f.path(QStringLiteral("korisnik.mem"))), settingsBefore);
    EXPECT_EQ(temporaryFilesBelow(f.dir()), QStringList());

    // The refused load must have left the lock and the file alone, or this commit would fail or
    // its row would be missing from the file.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    sqlite3* after = nullptr;  // a fresh look at the file, its journal included
    ASSERT_EQ(sqlite3_open(QFile::encodeName(f.path(QStringLiteral("veskora.db"))).constData(), &after),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(after, "SELECT count(*) FROM cov1 WHERE prezcov='Drugi primjerak'", -1, &st,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1) << "the other copy's commit is in the file";
    sqlite3_finalize(st);
    sqlite3_close(after);
    // The store takes in what the other connection committed: Ana and the new pupil make two. The
    // search for the stick's name then has to give 0, which stands for no record found.
    f.app().store.sync();
    ASSERT_TRUE(f.app().store.isOpen(QStringLiteral("cov1")));
    EXPECT_EQ(f.table(QStringLiteral("cov1")).count(), 2);
    EXPECT_EQ(
        f.table(QStringLiteral("cov1")).findEqual(QStringLiteral("imecov"), QStringLiteral("Sa sticka")), 0);
}

// A load goes into the file every copy has open: a copy reading it sees the stick's data, and
// this run works on the stick's settings from then on, as the next start will.
TEST_F(Stick, LoadReplacesTheDataInTheOpenFileAndTheSettingsWithIt)
{
    ASSERT_TRUE(backup::copyToStick(f.app(), run()).copied);
    sqlOn(onStick(QStringLiteral("veskora.db")), "UPDATE cov1 SET imecov='Sa sticka'");
    QByteArray stickSettings = readFile(onStick(QStringLiteral("korisnik.mem")));
    // The replacement works on the raw bytes, so the file must hold the name as plain UTF-8 text,
    // not as escapes.
    stickSettings.replace("Škola Čakovec", "Druga škola");
    writeBytes(onStick(QStringLiteral("korisnik.mem")), stickSettings);
    // This store keeps its connection through the load. Had the load put a new file in the place
    // of the old one, this connection could stay on the old data, and the check after sync would
    // still find Ana.
    store::Store other(f.dir());  // another copy, open before the load
    other.openDatabase();
    EXPECT_EQ(other.open(QStringLiteral("cov1")).findEqual(QStringLiteral("imecov"), QStringLiteral("Ana")),
              1);

    const backup::StickOutcome out = backup::loadFromStick(f.app(), run());
    ASSERT_TRUE(out.copied) << out.error.toStdString();
    EXPECT_EQ(f.ui().messages().last(), QStringLiteral("GOTOVO"));
    other.sync();
    EXPECT_EQ(
        other.table(QStringLiteral("cov1")).findEqual(QStringLiteral("imecov"), QStringLiteral("Sa sticka")),
        1);
    EXPECT_EQ(
        f.table(QStringLiteral("cov1")).findEqual(QStringLiteral("imecov"), QStringLiteral("Sa sticka")), 1);
    // The settings on disk are the stick's byte for byte, and the next check looks at those in
    // memory. Both are needed: old values left in memory would go back into the file at the next
    // save.
    EXPECT_EQ(readFile(f.path(QStringLiteral("korisnik.mem"))), stickSettings);
    EXPECT_EQ(f.app().settings.text(QStringLiteral("korime1")), QStringLiteral("Druga škola"));
    EXPECT_EQ(temporaryFilesBelow(f.dir()), QStringList());
    EXPECT_EQ(integrityOf(f.path(QStringLiteral("veskora.db"))), QStringLiteral("ok"));
}

// A stick that fills up halfway through the copy keeps its earlier copy as it was, and the
// folder a first copy made goes again.
TEST_F(Stick, ACopyThatCannotBeWrittenWholeLeavesTheStickAsItWas)
{
    ASSERT_TRUE(backup::copyToStick(f.app(), run()).copied);
    // The folder now differs from the stick in a pupil and in the settings, so even a partly
    // finished copy would change the stick visibly.
    f.addPupil(QStringLiteral("cov1"), QStringLiteral("2"), QStringLiteral("Iva"), QStringLiteral("Novak"));
    f.app().settings.set(QStringLiteral("korime1"), QStringLiteral("Promijenjeno"));
    const auto before = folderContents(stick.path());
    // The last file's place on the stick cannot take it (the stick is full by then).
    const QString blocked =
        platform::temporaryNameFor(platform::temporaryNameFor(onStick(QStringLiteral("veskora.db")), 0), 0);
    // The copy needs this temporary name for a file, and a folder standing there makes the write
    // fail. The folder inside it keeps it from being removed as an empty one.
    ASSERT_TRUE(QDir().mkpath(blocked));
    QDir().mkpath(QDir(blocked).filePath(QStringLiteral("x")));
    const auto withBlock = folderContents(stick.path());
    f.ui().clear();

    const backup::StickOutcome out = backup::copyToStick(f.app(), run());
    EXPECT_FALSE(out.copied);
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_FALSE(f.ui().messages().contains(QStringLiteral("GOTOVO")));
    EXPECT_EQ(folderContents(stick.path()), withBlock);
    // This can hold together with the check before it because the blocking folder contains no file
    // that would count as contents of the stick.
    EXPECT_EQ(folderContents(stick.path()), before);
    EXPECT_EQ(rowCount(onStick(QStringLiteral("veskora.db")), QStringLiteral("cov1")), 1);
    // The blocking folder bears a temporary name itself, so it has to go before the search for
    // what the copy may have left.
    QDir(blocked).removeRecursively();
    EXPECT_EQ(temporaryFilesBelow(stick.path()), QStringList());

    // A first copy onto another stick that fails leaves no folder there either.
    QTemporaryDir second;
    f.app().settings.set(QStringLiteral("korstick"), second.path());
    const QString secondBlocked = platform::temporaryNameFor(
        platform::temporaryNameFor(QDir(second.path()).filePath(QStringLiteral("skola/veskora.db")), 0), 0);
    QDir().mkpath(QDir(secondBlocked).filePath(QStringLiteral("x")));
    EXPECT_FALSE(backup::copyToStick(f.app(), run()).copied);
    // Making the blocking folder also made skola, so that folder remains here. What counts is that
    // the failed copy left nothing else in it, hidden files included.
    EXPECT_EQ(QDir(QDir(second.path()).filePath(QStringLiteral("skola")))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QFileInfo(secondBlocked).fileName()});
}

// A link in the working folder or on the stick is never followed: it is left out, and the
// message names it.
TEST_F(Stick, LinksAreLeftOutOfTheCopyAndTheLoadAndNamed)
{
    QTemporaryDir outside;
    writeBytes(outside.filePath(QStringLiteral("privatno.txt")), "outside the folder");
    ASSERT_TRUE(
        makeLink(outside.filePath(QStringLiteral("privatno.txt")), f.path(QStringLiteral("tajna.mem"))));
    ASSERT_TRUE(backup::copyToStick(f.app(), run()).copied);
    // Two checks, because exists follows a link and would say no for one whose target is gone,
    // while isSymLink sees the link itself.
    EXPECT_FALSE(QFileInfo::exists(onStick(QStringLiteral("tajna.mem"))));
    EXPECT_FALSE(QFileInfo(onStick(QStringLiteral("tajna.mem"))).isSymLink());
    EXPECT_TRUE(
        f.ui().messages().contains(QStringLiteral("Nisu kopirane: tajna.mem (simbolička poveznica).")))
        << f.ui().messages().join(QLatin1Char('|')).toStdString();
    // Searching by content also finds the outside text under another name. The backup is searched
    // too, since it is a second way for a followed link to bring the file in.
    EXPECT_TRUE(backup_testing::filesHolding(stick.path(), QStringLiteral("outside the folder")).isEmpty());
    EXPECT_TRUE(
        backup_testing::filesHolding(home + QStringLiteral("/backup"), QStringLiteral("outside the folder"))
            .isEmpty());

    // The folder's own link goes first, so that the message of the load names boja2.mem alone.
    QFile::remove(f.path(QStringLiteral("tajna.mem")));
    ASSERT_TRUE(
        makeLink(outside.filePath(QStringLiteral("privatno.txt")), onStick(QStringLiteral("boja2.mem"))));
    f.ui().clear();
    ASSERT_TRUE(backup::loadFromStick(f.app(), run()).copied);
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("boja2.mem"))));
    EXPECT_FALSE(QFileInfo(f.path(QStringLiteral("boja2.mem"))).isSymLink());
    EXPECT_TRUE(
        f.ui().messages().contains(QStringLiteral("Nisu učitane: boja2.mem (simbolička poveznica).")));
    EXPECT_TRUE(backup_testing::filesHolding(f.dir(), QStringLiteral("outside the folder")).isEmpty());

    // The stick's settings as a link: no copy that can be loaded.
    QFile::remove(onStick(QStringLiteral("korisnik.mem")));
    // Other links are skipped and the load goes on, but the settings are a file the load cannot do
    // without, so a link in their place refuses the whole load.
    ASSERT_TRUE(
        makeLink(outside.filePath(QStringLiteral("privatno.txt")), onStick(QStringLiteral("korisnik.mem"))));
    const backup::StickOutcome out = backup::loadFromStick(f.app(), run());
    EXPECT_FALSE(out.copied);
    EXPECT_TRUE(out.error.contains(QStringLiteral("simbolička poveznica"))) << out.error.toStdString();
}

// A load killed at any moment (kill -9) leaves the school's database and settings together: both
// the folder's or both the stick's, once the next start has looked.
TEST_F(Stick, ALoadKilledAnywhereLeavesTheDatabaseAndTheSettingsTogether)
{
    f.app().settings.save(f.path(QStringLiteral("korisnik.mem")));
    ASSERT_TRUE(backup::copyToStick(f.app(), run()).copied);
    // Forty more pupils on the stick make 41 against the folder's single one. Together with the
    // changed school name this shows for each file whose data it holds.
    for (int i = 0; i < 40; ++i)
        sqlOn(onStick(QStringLiteral("veskora.db")),
              QStringLiteral("INSERT INTO cov1 (scov, imecov) VALUES ('s%1', 'Sa sticka')")
                  .arg(i)
                  .toUtf8()
                  .constData());
    QByteArray stickSettings = readFile(onStick(QStringLiteral("korisnik.mem")));
    stickSettings.replace("Škola Čakovec", "Druga škola");
    writeBytes(onStick(QStringLiteral("korisnik.mem")), stickSettings);
    // This process must have no connection to the database while the folder is copied, emptied and
    // filled again for each run.
    f.app().store.close();
    QTemporaryDir pristine;
    for (const QString& file : QDir(f.dir()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(f.path(file), pristine.filePath(file)));

    // Brings back the state before the load. The folder is removed whole, so backups, temporary
    // files and journals of the previous run cannot influence the next one.
    const auto reset = [&] {
        QDir(f.dir()).removeRecursively();
        QDir().mkpath(f.dir());
        for (const QString& file : QDir(pristine.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(pristine.filePath(file), f.path(file)));
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    testing_support::giveHome(env, home);
    env.remove(QStringLiteral("DISPLAY"));
    const QStringList load{QStringLiteral("stick"), QStringLiteral("load"), stick.path(),
                           QStringLiteral("--workdir"), f.dir()};
    QProcess whole;
    whole.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    whole.start(QStringLiteral(VESKORA_BINARY), load);
    ASSERT_TRUE(whole.waitForFinished(60000));
    ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
    // The length of one undisturbed load, program start included, sets the scale for the kills. If
    // it took 800 ms, run 0 is killed at once, run 20 after 800 * 3 * 20 / 80 = 600 ms and run 39
    // would wait 1170 ms.
    const qint64 full = timer.elapsed();

    int old = 0, loaded = 0;
    const int runs = 40;
    for (int i = 0; i < runs; ++i) {
        reset();
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VESKORA_BINARY), load);
        ASSERT_TRUE(p.waitForStarted());
        // The kills are spread over one and a half times the whole load's length, and the last run
        // is let finish: however busy the machine, both ends are seen.
        QThread::usleep(static_cast<unsigned long>(full * 1000 * 3 * i / (2 * runs)));
        // One load is sure to run to its end, so the count of loaded folders cannot stay at zero
        // just because the machine became slower after the measurement.
        if (i == runs - 1)
            p.waitForFinished(60000);
        // The process gets no chance to tidy up after itself. For the last run, which has already
        // ended, this has no effect.
        p.kill();
        p.waitForFinished();
        // The next start: here a command that opens the folder as every start does.
        testing_support::RunOptions options;
        options.workdir = f.dir();
        testing_support::giveHome(options.environment, home);
        // This start has to finish or undo the interrupted load. It must run before the files are
        // examined, because between the kill and this start the database and the settings may
        // belong to different sides.
        const auto next = testing_support::runVeskora({QStringLiteral("report")}, options);
        ASSERT_EQ(next.code, 0) << next.err.toStdString();
        ASSERT_TRUE(QFile::exists(f.path(QStringLiteral("korisnik.mem"))))
            << "the settings are lost; the folder holds "
            << QDir(f.dir()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
        app::Settings settings;
        settings.load(f.path(QStringLiteral("korisnik.mem")));
        const long long pupils = rowCount(f.path(QStringLiteral("veskora.db")), QStringLiteral("cov1"));
        const QString school = settings.text(QStringLiteral("korime1"));
        SCOPED_TRACE(i);
        // The school's name says which side the settings came from, and the number of pupils must
        // agree: 41 with the stick's, 1 with the folder's. Any other pair means that a kill tore
        // the two apart.
        if (school == QStringLiteral("Druga škola")) {
            EXPECT_EQ(pupils, 41);
            ++loaded;
        } else {
            EXPECT_EQ(school, QStringLiteral("Škola Čakovec"));
            EXPECT_EQ(pupils, 1);
            ++old;
        }
        EXPECT_EQ(temporaryFilesBelow(f.dir()), QStringList());
    }
    // Without both outcomes the kills would have fallen on one side of the load, and the rounds
    // above would prove little.
    EXPECT_GT(old, 0);
    EXPECT_GT(loaded, 0);
}

// The two ends of a load killed between the database and the other files, as the next start finds
// them: with the loaded database in, the staged settings take their place; without it, they go.
TEST_F(Stick, TheNextStartFinishesALoadWhoseDatabaseWentInAndUndoesOneWhoseDidNot)
{
    f.app().settings.save(f.path(QStringLiteral("korisnik.mem")));
    const QByteArray ours = readFile(f.path(QStringLiteral("korisnik.mem")));
    QByteArray theirs = ours;
    theirs.replace("Škola Čakovec", "Druga škola");
    // Makes sure the name was found and replaced. With equal bytes the two outcomes below could
    // not be told apart.
    ASSERT_NE(theirs, ours);
    // The files of a load by a process that has ended: here one of the program, on every system.
    QProcess ended;
    ended.start(QStringLiteral(VESKORA_BINARY), {QStringLiteral("--version")});
    ASSERT_TRUE(ended.waitForStarted());
    // The id has to be read while the process is known to have started, since QProcess gives 0
    // once it has ended. The wait that follows makes it the id of a finished process.
    const qint64 endedId = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString prefix = platform::temporaryPrefix(endedId);
    // The undone load comes first on purpose: it leaves the folder's own settings in place. After
    // the finished one the file holds the stick's, and a later round expecting ours would fail.
    for (const bool databaseIn : {false, true}) {
        SCOPED_TRACE(databaseIn);
        const QString staged = prefix + QStringLiteral("0~korisnik.mem");
        writeBytes(f.path(staged), theirs);
        QDir().mkpath(f.path(QStringLiteral("temp")));
        // The record a load leaves in temp: a token and, for each waiting file, the name it has
        // now and the name it is to get.
        writeBytes(f.path(QStringLiteral("temp/") + prefix + QStringLiteral("ucitavanje.json")),
                   QStringLiteral(
                       "{\"token\": 4242, \"files\": [{\"staged\": \"%1\", \"target\": \"korisnik.mem\"}]}")
                       .arg(staged)
                       .toUtf8());
        // The database's application_id tells whether the loaded data went in. 4242 equals the
        // record's token, so the staged settings take their place; 7 does not, so they are dropped
        // and ours stay.
        sqlOn(f.path(QStringLiteral("veskora.db")),
              databaseIn ? "PRAGMA application_id=4242" : "PRAGMA application_id=7");
        f.restart();
        EXPECT_EQ(readFile(f.path(QStringLiteral("korisnik.mem"))), databaseIn ? theirs : ours);
        // The staged settings and the record both carry the temporary prefix, so this covers the
        // two of them, whichever way the load was settled.
        EXPECT_EQ(temporaryFilesBelow(f.dir()), QStringList());
    }
}

}  // namespace
