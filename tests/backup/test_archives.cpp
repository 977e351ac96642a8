// The zip package: protected entries that 7z opens only with the right password, bounded reads,
// and a failed write that leaves the old archive as it was. The archive's name and the exit
// filter by tables of cases.

#include <gtest/gtest.h>

#include "backupfixture.h"

#include "archive/ziparchive.h"
#include "backup/archivenames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using backup_testing::sevenZip;

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ZipArchive, ProtectedEntriesOpenOnlyWithTheirPassword)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("a.zip"));
    const QByteArray table = QByteArray(70000, 'x') + "kraj";
    write(dir.filePath(QStringLiteral("cov1.dbf")), table);
    {
        archive::ZipWriter w(zip);
        w.addFile(QStringLiteral("cov1.dbf"), dir.filePath(QStringLiteral("cov1.dbf")), QStringLiteral("Lozinka-1"));
        w.addBytes(QStringLiteral("boja.mem"), "{\"boja1\": 1}", QStringLiteral("Lozinka-1"));
        w.close();
    }
    archive::ZipReader r(zip);
    EXPECT_EQ(r.entries(), (QStringList{QStringLiteral("cov1.dbf"), QStringLiteral("boja.mem")}));
    EXPECT_TRUE(r.isProtected(QStringLiteral("cov1.dbf")));
    EXPECT_EQ(r.read(QStringLiteral("cov1.dbf"), 1 << 20, QStringLiteral("Lozinka-1")), table);
    EXPECT_THROW(r.read(QStringLiteral("cov1.dbf"), 1 << 20, QStringLiteral("lozinka-1")), archive::ArchiveError);
    EXPECT_THROW(r.read(QStringLiteral("cov1.dbf"), 1000, QStringLiteral("Lozinka-1")), archive::ArchiveError);  // over the bound
    EXPECT_THROW(r.read(QStringLiteral("nema.dbf"), 1000), archive::ArchiveError);

    QString out;
    EXPECT_EQ(sevenZip({QStringLiteral("t"), QStringLiteral("-pLozinka-1"), zip}, &out), 0) << out.toStdString();
    EXPECT_NE(sevenZip({QStringLiteral("t"), QStringLiteral("-pkriva"), zip}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Wrong password"))) << out.toStdString();
}

TEST(ZipArchive, AFailedWriteLeavesTheOldArchiveAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("a.zip"));
    write(zip, "the old archive");
    write(dir.filePath(QStringLiteral("gone.dbf")), "data");
    {
        archive::ZipWriter w(zip);
        w.addFile(QStringLiteral("gone.dbf"), dir.filePath(QStringLiteral("gone.dbf")));
        QFile::remove(dir.filePath(QStringLiteral("gone.dbf")));  // read only when the archive closes
        EXPECT_THROW(w.close(), archive::ArchiveError);
    }
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the old archive"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.zip")});

    archive::ZipWriter empty(zip);
    EXPECT_THROW(empty.close(), archive::ArchiveError);  // an archive of nothing is no backup
    EXPECT_THROW(archive::ZipReader(dir.filePath(QStringLiteral("a.zip"))), archive::ArchiveError);  // not a zip
}

TEST(ArchiveName, SchoolNameStampAndEnding)
{
    const QDateTime at(QDate(2026, 3, 4), QTime(7, 8, 9));
    const struct {
        QString school, name;
    } cases[] = {
        {QString(), QStringLiteral("_vsk_20260304_070809.zip")},
        {QStringLiteral("bezimena"), QStringLiteral("bezimena_vsk_20260304_070809.zip")},
        {QStringLiteral("Škola Čakovec"), QStringLiteral("kolaakovec_vsk_20260304_070809.zip")},
        // the first 20 characters, then cleaned: quotes, points and slashes go
        {QStringLiteral("O.Š. \"Vladimir Nazor\" Rijeka"), QStringLiteral("OVladimirNazor_vsk_20260304_070809.zip")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backup::archiveName(c.school, at), c.name) << c.school.toStdString();
}

TEST(ExitFilter, TablesAndSettingsPassIndexesPrintoutsAndJournalsDoNot)
{
    const struct {
        const char* file;
        bool packed;
    } cases[] = {
        {"veskora.db", true},     {"cov1.dbf", true},      {"cov1.fpt", true},       {"korisnik.mem", true},
        {"boja.mem", true},       {"nsl2mjv", true},       {"stil.css", true},       {"dopis.HTM", true},
        {"cov1.cdx", false},      {"COV1.CDX", false},     {"TEMP1.dbf", false},     {"temp.dbf", false},
        {"_1abc.dbf", false},     {"_abc.dbf", true},      {"ispis.html", false},    {"ISPIS.HTML", false},
        {"listfile.txt", false},  {"postavke.TXT", false}, {"a.xlsx", false},        {"a.xls", false},
        {"x_vsk_1.zip", false},   {"veskora.exe", false},  {"iisdata.dbf", false},   {"ZE1.ex", false},
        {"veskora.db-wal", false}, {"veskora.db-shm", false}, {"veskora.db-journal", false}, {"str2.pdf", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backup::passesExitFilter(QString::fromUtf8(c.file)), c.packed) << c.file;
}

}  // namespace
