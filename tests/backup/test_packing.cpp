// The archives as the backups make them from a working folder: exactly the files the exit filter
// lets through, the database a consistent snapshot even while another program writes to it, and
// the list file's names kept inside the working folder.

#include <gtest/gtest.h>

#include "backupfixture.h"
#include "testfolder.h"

#include "archive/ziparchive.h"
#include "backup/packing.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using backup_testing::filesHolding;
using backup_testing::integrityOf;
using backup_testing::rowCount;
using backup_testing::sevenZip;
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
TEST_F(Packing, ExitArchiveTakesExactlyTheSchoolsFilesEachProtected)
{
    for (const char* name : {"cov1.dbf", "cov1.fpt", "cov1.cdx", "TEMP1.dbf", "temp2.dbf", "_1abc.dbf",
                             "_abc.dbf", "ispis.html", "dopis.HTM", "procitaj.TXT", "OsiguranjePraksa.xlsx",
                             ".bashrc", "pismo ravnatelju.odt", "ocjene.mem", "korisnik.mem.tmp0"})
        write(f.path(QString::fromLatin1(name)), QByteArray("bytes of ") + name);
    QTemporaryDir outside;
    write(outside.filePath(QStringLiteral("tajno.txt")), "not the school's");
    ASSERT_TRUE(
        QFile::link(outside.filePath(QStringLiteral("tajno.txt")), f.path(QStringLiteral("korisnik_.mem"))));
    QDir().mkpath(f.path(QStringLiteral("0108")));  // folders are not files of the working folder
    ASSERT_TRUE(QFile::exists(f.path(QStringLiteral("veskora.db-wal"))));  // the open database's journal

    const backup::Archive a = backup::makeExitArchive(f.app(), zipPassword);
    EXPECT_EQ(a.path, f.path(QStringLiteral("kolaakovec_vsk_20261221_101500.zip")));
    const QStringList expected{QStringLiteral("boja.mem"), QStringLiteral("korisnik.mem"),
                               QStringLiteral("nsl2mjv"), QStringLiteral("stil.css"),
                               QStringLiteral("veskora.db")};
    EXPECT_EQ(a.leftOut, QStringList{QStringLiteral("korisnik_.mem (simbolička poveznica)")});
    archive::ZipReader r(a.path);
    QStringList entries = r.entries();
    entries.sort();
    EXPECT_EQ(entries, expected);
    for (const QString& e : entries)
        EXPECT_TRUE(r.isProtected(e)) << e.toStdString();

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
    EXPECT_EQ(unpacked, expected) << "7z finds nothing else in the archive";
    EXPECT_TRUE(filesHolding(into.path(), QStringLiteral("not the school's")).isEmpty());
    const QString db = into.filePath(QStringLiteral("veskora.db"));
    EXPECT_EQ(integrityOf(db), QStringLiteral("ok"));
    EXPECT_EQ(rowCount(db, QStringLiteral("cov1")),
              1);  // the pupil written a moment ago, not yet checkpointed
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

// The list reaches no file outside the folder, by a path or by a link, and no file of the folder
// that is not the school's; what it names and the archive does not take is said.
TEST_F(Packing, ListedArchiveTakesOnlyTheSchoolsFilesOfTheWorkingFolder)
{
    QTemporaryDir outside;
    write(outside.filePath(QStringLiteral("tude.dbf")), "not ours");
    write(f.path(QStringLiteral("pismo.odt")), "a letter");
    write(f.path(QStringLiteral(".bashrc")), "export A=1");
    ASSERT_TRUE(QFile::remove(f.path(QStringLiteral("boja.mem"))));
    ASSERT_TRUE(
        QFile::link(outside.filePath(QStringLiteral("tude.dbf")), f.path(QStringLiteral("boja.mem"))));
    write(f.path(QStringLiteral("listfile.txt")),
          "VESKORA.DB\r\nkorisnik.mem\r\n\r\nnema.dbf\r\n../skola/stil.css\r\n"
              + outside.filePath(QStringLiteral("tude.dbf")).toUtf8()
              + "\r\nveskora.db-wal\r\nkorisnik.mem\r\npismo.odt\r\n.bashrc\r\nboja.mem\r\n");
    const backup::Archive a = backup::makeListedArchive(f.app(), QString());
    archive::ZipReader r(a.path);
    EXPECT_EQ(r.entries(), (QStringList{QStringLiteral("veskora.db"), QStringLiteral("korisnik.mem")}));
    EXPECT_EQ(a.leftOut, (QStringList{QStringLiteral("pismo.odt (nije datoteka podataka škole)"),
                                      QStringLiteral(".bashrc (nije datoteka podataka škole)"),
                                      QStringLiteral("boja.mem (simbolička poveznica)")}));
    QTemporaryDir into;
    EXPECT_EQ(integrityOf(databaseOf(a.path, QString(), into)), QStringLiteral("ok"));

    // A list that names nothing of the folder makes no archive and says so.
    write(f.path(QStringLiteral("listfile.txt")), "nema.dbf\r\n");
    QFile::remove(a.path);
    try {
        backup::makeListedArchive(f.app(), QString());
        ADD_FAILURE() << "an empty list made an archive";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("listfile.txt"))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(a.path));
}

}  // namespace
