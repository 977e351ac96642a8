// The archives as the backups make them from a working folder: exactly the files the exit filter
// lets through, the database a consistent snapshot even while another program writes to it, and
// the list file's names kept inside the working folder.

#include <gtest/gtest.h>

#include "backupfixture.h"
#include "killhalfway.h"
#include "testfolder.h"

#include "archive/ziparchive.h"
#include "backup/packing.h"
#include "platform/temporaryfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using backup_testing::filesHolding;
using backup_testing::integrityOf;
using backup_testing::makeLink;
using backup_testing::rowCount;
using backup_testing::sevenZip;
using testing_support::endedChildProcess;
using testing_support::readFile;
using testing_support::TestFolder;

namespace {

const QString zipPassword = QStringLiteral("Zip-Tajna-7");

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The database entry of an archive written out to a file of its own.
QString databaseOf(const QString& zip, const QString& password, const QTemporaryDir& into, int n = 0)
{
    archive::ZipReader r(zip);
    const QString path = into.filePath(QStringLiteral("db%1.sqlite").arg(n));
    write(path, r.read(QStringLiteral("veskora.db"), 256 << 20, password));
    return path;
}

struct Packing : ::testing::Test {
    TestFolder f;
    void SetUp() override
    {
        f.start();
        f.addPupil(QStringLiteral("cov1"), QStringLiteral("7"), QStringLiteral("Ana"),
                   QStringLiteral("Babić"));
        f.app().settings.save(f.path(QStringLiteral("korisnik.mem")));
        f.app().settings.saveColours(f.path(QStringLiteral("boja.mem")));
        f.app().settings.set(QStringLiteral("korime1"), QStringLiteral("Škola Čakovec"));
    }
};

// Only the school's own files go, however well another file's name passes the filter: a
// document, a shell's settings, a table of another program.
void writeFilesTheFilterMeets(const TestFolder& f)
{
    for (const char* name : {"cov1.dbf", "cov1.fpt", "cov1.cdx", "TEMP1.dbf", "temp2.dbf", "_1abc.dbf",
                             "_abc.dbf", "ispis.html", "dopis.HTM", "procitaj.TXT", "OsiguranjePraksa.xlsx",
                             ".bashrc", "pismo ravnatelju.odt", "ocjene.mem", "korisnik.mem.tmp0"})
        write(f.path(QString::fromLatin1(name)), QByteArray("bytes of ") + name);
    QDir().mkpath(f.path(QStringLiteral("0108")));  // folders are not files of the working folder
}

const QStringList exitArchiveFiles{QStringLiteral("boja.mem"), QStringLiteral("korisnik.mem"),
                                   QStringLiteral("nsl2mjv"), QStringLiteral("stil.css"),
                                   QStringLiteral("veskora.db")};

TEST_F(Packing, ExitArchiveTakesExactlyTheSchoolsFilesEachProtected)
{
    writeFilesTheFilterMeets(f);
    ASSERT_TRUE(QFile::exists(f.path(QStringLiteral("veskora.db-wal"))));  // the open database's journal

    const backup::Archive a = backup::makeExitArchive(f.app(), zipPassword);
    EXPECT_EQ(a.path, f.path(QStringLiteral("kolaakovec_vsk_20261221_101500.zip")));
    EXPECT_TRUE(a.leftOut.isEmpty()) << a.leftOut.join(QLatin1Char('|')).toStdString();
    archive::ZipReader r(a.path);
    QStringList entries = r.entries();
    entries.sort();
    EXPECT_EQ(entries, exitArchiveFiles);
    for (const QString& e : entries)
        EXPECT_TRUE(r.isProtected(e)) << e.toStdString();
    QTemporaryDir into;
    const QString db = databaseOf(a.path, zipPassword, into);
    EXPECT_EQ(integrityOf(db), QStringLiteral("ok"));
    EXPECT_EQ(rowCount(db, QStringLiteral("cov1")),
              1);  // the pupil written a moment ago, not yet checkpointed
}

// Another reader than the program's own opens the exit archive with its password alone and finds
// nothing else in it.
TEST_F(Packing, SevenZipOpensTheExitArchiveWithItsPasswordOnly)
{
    writeFilesTheFilterMeets(f);
    const backup::Archive a = backup::makeExitArchive(f.app(), zipPassword);
    QString out;
    EXPECT_EQ(sevenZip({QStringLiteral("t"), QStringLiteral("-p") + zipPassword, a.path}, &out), 0)
        << out.toStdString();
    EXPECT_NE(sevenZip({QStringLiteral("t"), QStringLiteral("-pzip-tajna-7"), a.path}, &out), 0);
    QTemporaryDir into;
    EXPECT_EQ(sevenZip({QStringLiteral("x"), QStringLiteral("-p") + zipPassword,
                        QStringLiteral("-o") + into.path(), a.path},
                       &out),
              0);
    QStringList unpacked = QDir(into.path()).entryList(QDir::Files | QDir::Hidden);
    unpacked.sort();
    EXPECT_EQ(unpacked, exitArchiveFiles) << "7z finds nothing else in the archive";
    const QString db = into.filePath(QStringLiteral("veskora.db"));
    EXPECT_EQ(integrityOf(db), QStringLiteral("ok"));
    EXPECT_EQ(rowCount(db, QStringLiteral("cov1")), 1);
}

// A link in the working folder is never followed, whatever its name: both archives leave it out
// and name it, and the clean-up after a killed run removes a leftover folder that is a link
// without touching what it stands for.
TEST_F(Packing, LinksAreLeftOutOfBothArchivesAndNamed)
{
    QTemporaryDir outside;
    write(outside.filePath(QStringLiteral("tajno.txt")), "not the school's");
    ASSERT_TRUE(
        makeLink(outside.filePath(QStringLiteral("tajno.txt")), f.path(QStringLiteral("korisnik_.mem"))));
    const backup::Archive exit = backup::makeExitArchive(f.app(), zipPassword);
    EXPECT_EQ(exit.leftOut, QStringList{QStringLiteral("korisnik_.mem (simbolička poveznica)")});
    EXPECT_FALSE(archive::ZipReader(exit.path).entries().contains(QStringLiteral("korisnik_.mem")));
    ASSERT_TRUE(QFile::remove(exit.path));

    write(f.path(QStringLiteral("listfile.txt")), "korisnik.mem\r\nkorisnik_.mem\r\n");
    const backup::Archive listed = backup::makeListedArchive(f.app(), QString());
    EXPECT_EQ(archive::ZipReader(listed.path).entries(), QStringList{QStringLiteral("korisnik.mem")});
    EXPECT_EQ(listed.leftOut, QStringList{QStringLiteral("korisnik_.mem (simbolička poveznica)")});
    archive::ZipReader r(listed.path);
    EXPECT_EQ(r.read(QStringLiteral("korisnik.mem"), 1 << 20, QString()),
              readFile(f.path(QStringLiteral("korisnik.mem"))));

    // A killed run's staging folder that is a link to a folder of the user's: the link goes, the
    // folder and its files stay.
    QDir().mkpath(outside.filePath(QStringLiteral("dokumenti")));
    write(outside.filePath(QStringLiteral("dokumenti/veskora.db")), "the user's own");
    const QString temp = platform::temporaryPlaceOf(f.dir());
    const QString leftover =
        QDir(temp).filePath(platform::temporaryPrefix(endedChildProcess()) + QStringLiteral("aBc123"));
    ASSERT_TRUE(makeLink(outside.filePath(QStringLiteral("dokumenti")), leftover));
    EXPECT_EQ(platform::removeLeftovers(temp), QStringList{QFileInfo(leftover).fileName()});
    EXPECT_FALSE(QFileInfo::exists(leftover) || QFileInfo(leftover).isSymLink());
    EXPECT_EQ(readFile(outside.filePath(QStringLiteral("dokumenti/veskora.db"))),
              QByteArray("the user's own"));
}

TEST_F(Packing, DatabaseInsideIsWholeWhileAnotherProcessWrites)
{
    // A second program writes two rows per transaction as fast as it can: a snapshot must hold
    // whole transactions only.
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3, sys\n"
                                 "db = sqlite3.connect(sys.argv[1], timeout=30, isolation_level=None)\n"
                                 "db.execute('CREATE TABLE IF NOT EXISTS probe(a INTEGER, b BLOB)')\n"
                                 "print('READY', flush=True)\n"
                                 "while True:\n"
                                 "    db.execute('BEGIN IMMEDIATE')\n"
                                 "    db.execute('INSERT INTO probe VALUES(1, randomblob(200))')\n"
                                 "    db.execute('INSERT INTO probe VALUES(2, randomblob(200))')\n"
                                 "    db.execute('COMMIT')\n"),
                  f.path(QStringLiteral("veskora.db"))});
    ASSERT_TRUE(writer.waitForReadyRead(20000));
    ASSERT_TRUE(writer.readLine().startsWith("READY"));

    QTemporaryDir into;
    std::vector<long long> counts;
    for (int n = 0; n < 4; ++n) {
        QThread::msleep(150);
        const backup::Archive a = backup::makeExitArchive(f.app(), zipPassword);
        const QString db = databaseOf(a.path, zipPassword, into, n);
        EXPECT_EQ(integrityOf(db), QStringLiteral("ok")) << n;
        counts.push_back(rowCount(db, QStringLiteral("probe")));
        EXPECT_EQ(counts.back() % 2, 0) << "a transaction cut in half: " << counts.back();
        EXPECT_EQ(rowCount(db, QStringLiteral("cov1")), 1);
        EXPECT_FALSE(QFile::exists(db + QStringLiteral("-wal")));
    }
    writer.kill();
    writer.waitForFinished();
    EXPECT_GT(counts.back(), counts.front()) << "the writer wrote during the backups";
}

TEST_F(Packing, SnapshotThatCannotBeWrittenSaysWhereAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("nema/veskora.db"));
    try {
        f.app().store.snapshotTo(target);
        ADD_FAILURE() << "a snapshot into a missing folder was reported as made";
    } catch (const store::StoreError& e) {
        EXPECT_TRUE(e.message().contains(target)) << e.what();
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // The store goes on as before.
    EXPECT_EQ(f.table(QStringLiteral("cov1")).count(), 1);
}

// The list reaches no file outside the folder by a path, and no file of the folder that is not
// the school's; what it names and the archive does not take is said.
TEST_F(Packing, ListedArchiveTakesOnlyTheSchoolsFilesOfTheWorkingFolder)
{
    QTemporaryDir outside;
    write(outside.filePath(QStringLiteral("tude.dbf")), "not ours");
    write(f.path(QStringLiteral("pismo.odt")), "a letter");
    write(f.path(QStringLiteral(".bashrc")), "export A=1");
    write(f.path(QStringLiteral("listfile.txt")),
          "VESKORA.DB\r\nkorisnik.mem\r\n\r\nnema.dbf\r\n../skola/stil.css\r\n"
              + outside.filePath(QStringLiteral("tude.dbf")).toUtf8()
              + "\r\nveskora.db-wal\r\nkorisnik.mem\r\npismo.odt\r\n.bashrc\r\n");
    const backup::Archive a = backup::makeListedArchive(f.app(), QString());
    EXPECT_EQ(archive::ZipReader(a.path).entries(),
              (QStringList{QStringLiteral("veskora.db"), QStringLiteral("korisnik.mem")}));
    EXPECT_EQ(a.leftOut, (QStringList{QStringLiteral("pismo.odt (nije datoteka podataka škole)"),
                                      QStringLiteral(".bashrc (nije datoteka podataka škole)")}));
    QTemporaryDir into;
    EXPECT_EQ(integrityOf(databaseOf(a.path, QString(), into)), QStringLiteral("ok"));

    // A list that names nothing of the folder makes no archive and says so.
    write(f.path(QStringLiteral("listfile.txt")), "nema.dbf\r\n");
    ASSERT_TRUE(QFile::remove(a.path));
    try {
        backup::makeListedArchive(f.app(), QString());
        ADD_FAILURE() << "an empty list made an archive";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("listfile.txt"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(a.path));
}

}  // namespace
