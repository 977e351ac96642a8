// The zip package: protected entries that 7z opens only with the right password, bounded reads,
// and a failed write that leaves the old archive as it was; an archive edited in memory that
// carries its untouched entries over as they were. The archive's name and the exit filter by
// tables of cases.

#include <gtest/gtest.h>

#include "backupfixture.h"
#include "filesizelimit.h"

#include "archive/ziparchive.h"
#include "archive/zipeditor.h"
#include "backup/archivenames.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <zip.h>

#include <optional>
#include <utility>
#include <vector>

using backup_testing::sevenZip;

namespace {

// The file is closed when f goes out of scope, so the bytes are on disk for whoever opens it next.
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
    // 70004 bytes, well over the bound of 1000 and under that of 1 << 20 used below. The different
    // ending shows that the read got to the last byte.
    const QByteArray table = QByteArray(70000, 'x') + "kraj";
    write(dir.filePath(QStringLiteral("cov1.dbf")), table);
    {
        // The block ends the writer's life before the reader opens the same file.
        archive::ZipWriter w(zip);
        w.addFile(QStringLiteral("cov1.dbf"), dir.filePath(QStringLiteral("cov1.dbf")),
                  QStringLiteral("Lozinka-1"));
        w.addBytes(QStringLiteral("boja.mem"), "{\"boja1\": 1}", QStringLiteral("Lozinka-1"));
        w.close();
    }
    archive::ZipReader r(zip);
    // Entries are listed in the order in which they were added.
    EXPECT_EQ(r.entries(), (QStringList{QStringLiteral("cov1.dbf"), QStringLiteral("boja.mem")}));
    EXPECT_TRUE(r.isProtected(QStringLiteral("cov1.dbf")));
    EXPECT_EQ(r.read(QStringLiteral("cov1.dbf"), 1 << 20, QStringLiteral("Lozinka-1")), table);
    // The password differs only in the case of its first letter, so a comparison that ignores case
    // would be noticed here.
    EXPECT_THROW(r.read(QStringLiteral("cov1.dbf"), 1 << 20, QStringLiteral("lozinka-1")),
                 archive::ArchiveError);
    EXPECT_THROW(r.read(QStringLiteral("cov1.dbf"), 1000, QStringLiteral("Lozinka-1")),
                 archive::ArchiveError);  // over the bound
    EXPECT_THROW(r.read(QStringLiteral("nema.dbf"), 1000), archive::ArchiveError);

    QString out;
    // A second program has to accept the archive, so a mistake shared by the writer and the reader
    // would not go unseen. The command "t" unpacks every entry as a test without writing files.
    EXPECT_EQ(sevenZip({QStringLiteral("t"), QStringLiteral("-pLozinka-1"), zip}, &out), 0)
        << out.toStdString();
    EXPECT_NE(sevenZip({QStringLiteral("t"), QStringLiteral("-pkriva"), zip}, &out), 0) << out.toStdString();
    // Makes sure that 7z failed because of the password and not for some other reason.
    EXPECT_TRUE(out.contains(QStringLiteral("Wrong password"))) << out.toStdString();
}

// A school's folder named with the letters of Croatian names holds both the archive and the
// files put into it, on every system.
TEST(ZipArchive, AnArchiveInAFolderWithCroatianLettersTakesItsFiles)
{
    QTemporaryDir tmp;
    const QString folder = QDir(tmp.path()).filePath(QStringLiteral("Škola Đuro Žužić"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString zip = QDir(folder).filePath(QStringLiteral("čuvanje.zip"));
    // The letters stand in the folder, in the file's name and in the entry's name, so both the
    // disk paths and the names inside the archive are tried.
    write(QDir(folder).filePath(QStringLiteral("ćaća.dbf")), "podaci");
    {
        archive::ZipWriter w(zip);
        w.addFile(QStringLiteral("ćaća.dbf"), QDir(folder).filePath(QStringLiteral("ćaća.dbf")),
                  QStringLiteral("L-1"));
        w.close();
    }
    const archive::ZipReader r(zip);
    EXPECT_EQ(r.entries(), QStringList{QStringLiteral("ćaća.dbf")});
    EXPECT_EQ(r.read(QStringLiteral("ćaća.dbf"), 100, QStringLiteral("L-1")), QByteArray("podaci"));
}

TEST(ZipArchive, AFailedWriteLeavesTheOldArchiveAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("a.zip"));
    // Not a zip at all, which is enough here: the writer must leave these bytes alone, and the
    // reader at the end must refuse them.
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
    // The test itself removed gone.dbf, so any second name here would be something the failed
    // write left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.zip")});

    archive::ZipWriter empty(zip);
    EXPECT_THROW(empty.close(), archive::ArchiveError);  // an archive of nothing is no backup
    EXPECT_THROW(archive::ZipReader(dir.filePath(QStringLiteral("a.zip"))),
                 archive::ArchiveError);  // not a zip
}

// An archive that fills the disk: libzip's "Write error: No space left on device" is told as the
// disk being full, libzip's words in brackets after it, and the old archive stays.
TEST(ZipArchive, AFullDiskIsToldInCroatian)
{
    // Where file sizes cannot be limited the full disk cannot be imitated, so the test is skipped,
    // not failed.
    if (!testing_support::fileSizeLimitAvailable())
        GTEST_SKIP() << testing_support::noFileSizeLimit;
    const testing_support::FullDiskPlace disk;
    QTemporaryDir dir(disk.folderTemplate());
    const QString zip = dir.filePath(QStringLiteral("a.zip"));
    write(zip, "the old archive");
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same noise at every run. The buffer is filled in 32-bit numbers,
    // 65536 / 4 = 16384 of them.
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    write(dir.filePath(QStringLiteral("big.dbf")), noise);  // does not compress
    QString said;
    {
        archive::ZipWriter w(zip);
        w.addFile(QStringLiteral("big.dbf"), dir.filePath(QStringLiteral("big.dbf")));
        // Set only once big.dbf, itself 64 KiB, has been written, and lifted at the end of the
        // block before the checks. Noise does not shrink, so the archive has to run over the 16
        // KiB while it closes.
        const testing_support::FileSizeLimit full(16 * 1024);
        try {
            w.close();
        } catch (const archive::ArchiveError& e) {
            said = e.message();
        }
    }
    EXPECT_TRUE(said.contains(QStringLiteral(": disk je pun ("))) << said.toStdString();
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the old archive"));
}

// An archive of the given entries, as bytes.
QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    // The folder goes when the function returns, so the archive is handed back as bytes and not as
    // a path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    {
        archive::ZipWriter w(path);
        for (const auto& [name, bytes] : entries)
            w.addBytes(name, bytes);
        w.close();
    }
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// An entry as the archive stores it: its compressed data, method and CRC, read past libzip's
// inflating.
struct StoredEntry {
    // Compares what is stored and not what it unpacks to, because the same content packed again
    // may give other bytes. Two entries that were not found would be equal, so storedEntry reports
    // a missing one as a failure.
    QByteArray compressed;
    int method = -1;
    quint32 crc = 0;
    bool operator==(const StoredEntry&) const = default;
};

StoredEntry storedEntry(const QByteArray& archive, const char* name)
{
    StoredEntry entry;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It works on the bytes of archive without owning
    // them, so archive has to outlive za.
    zip_source_t* source =
        zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t* za = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!za) {
        // An opened archive takes the source over, but after a failed opening it still has to be
        // freed here. A null source is allowed.
        zip_source_free(source);
        ADD_FAILURE() << "not a zip archive";
        return entry;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(za, name, 0, &st) == 0) {
        entry.method = st.comp_method;
        entry.crc = st.crc;
        entry.compressed.resize(qsizetype(st.comp_size));
        // Hands out the data still compressed, so the length to read is comp_size and not the
        // unpacked size.
        zip_file_t* file = zip_fopen(za, name, ZIP_FL_COMPRESSED);
        EXPECT_EQ(zip_fread(file, entry.compressed.data(), st.comp_size), zip_int64_t(st.comp_size)) << name;
        zip_fclose(file);
    } else {
        ADD_FAILURE() << "no entry " << name;
    }
    // Closes without writing anything back and releases the source along with the archive.
    zip_discard(za);
    return entry;
}

TEST(ZipEditor, ChangesSomeEntriesAndCarriesTheOthersOverAsTheyWere)
{
    QByteArray picture;
    // Spreads 251 different byte values in a fixed pattern that begins 0, 138, 25, so the picture
    // is the same at every run.
    for (int i = 0; i < 60000; ++i)
        picture += char((i * 7919) % 251);
    const QByteArray text = QByteArray("<sheet>") + QByteArray(90000, 'a') + "</sheet>";
    const QByteArray original = zipOf({{QStringLiteral("xl/workbook.xml"), "<workbook/>"},
                                       {QStringLiteral("xl/media/image1.png"), picture},
                                       {QStringLiteral("xl/worksheets/Sheet1.xml"), text},
                                       {QStringLiteral("docProps/app.xml"), "<app/>"}});

    // Lives outside the block so that the result is examined after the editor that made it is
    // gone.
    QByteArray edited;
    {
        archive::ZipEditor editor(original, QStringLiteral("knjiga.xlsx"));
        // The answer is the name as stored, with its capital S, and not the spelling that was
        // asked for. Without the flag the case has to match.
        EXPECT_EQ(editor.find(QStringLiteral("XL/worksheets/sheet1.xml"), Qt::CaseInsensitive),
                  QStringLiteral("xl/worksheets/Sheet1.xml"));
        EXPECT_EQ(editor.find(QStringLiteral("XL/worksheets/sheet1.xml")), std::nullopt);
        EXPECT_EQ(editor.find(QStringLiteral("xl/nema.xml"), Qt::CaseInsensitive), std::nullopt);
        // Reading an entry must not count as changing it: this sheet is among those compared below
        // as untouched.
        EXPECT_EQ(editor.read(QStringLiteral("xl/worksheets/Sheet1.xml"), 1 << 20), text);

        // put replaces an entry that is there, as here, and adds one that is not, as in the next
        // line.
        editor.put(QStringLiteral("xl/workbook.xml"), "<workbook calc=\"1\"/>");
        editor.put(QStringLiteral("xl/calcChain.xml"), "<calcChain/>");
        editor.remove(QStringLiteral("docProps/app.xml"));
        editor.remove(QStringLiteral("docProps/nema.xml"));  // not there: nothing to do
        edited = editor.finish();
    }

    archive::ZipEditor result(edited, QStringLiteral("knjiga.xlsx"));
    EXPECT_EQ(result.read(QStringLiteral("xl/workbook.xml"), 1000), QByteArray("<workbook calc=\"1\"/>"));
    EXPECT_EQ(result.read(QStringLiteral("xl/calcChain.xml"), 1000), QByteArray("<calcChain/>"));
    EXPECT_EQ(result.find(QStringLiteral("docProps/app.xml")), std::nullopt);
    EXPECT_EQ(result.read(QStringLiteral("xl/media/image1.png"), 1 << 20), picture);
    // Equal unpacked content would not prove a copy, so method, CRC and compressed bytes are
    // compared with those of the original.
    for (const char* untouched : {"xl/media/image1.png", "xl/worksheets/Sheet1.xml"})
        EXPECT_EQ(storedEntry(edited, untouched), storedEntry(original, untouched))
            << untouched << " was packed again instead of copied";
}

TEST(ZipEditor, ReadsUpToTheBoundAndRefusesBrokenArchivesWithTheCause)
{
    const QByteArray big(300 * 1024, 'x');  // more than one piece of the read
    const QByteArray archive = zipOf({{QStringLiteral("big.xml"), big}});
    archive::ZipEditor editor(archive, QStringLiteral("a.zip"));
    // The bound itself is allowed: 307200 bytes pass with a bound of 307200 and fail with 307199.
    EXPECT_EQ(editor.read(QStringLiteral("big.xml"), big.size()), big);
    // Caught by hand because the kind has to be looked at; the failure after the read reports that
    // nothing was thrown. A caller can tell an entry that is too large from any other failure by
    // its kind.
    try {
        editor.read(QStringLiteral("big.xml"), big.size() - 1);
        ADD_FAILURE() << "an entry over the bound was read";
    } catch (const archive::ArchiveError& e) {
        EXPECT_EQ(e.kind(), archive::ArchiveError::Kind::EntryTooLarge) << e.what();
    }
    try {
        editor.read(QStringLiteral("nema.xml"), 1000);
        ADD_FAILURE() << "a missing entry was read";
    } catch (const archive::ArchiveError& e) {
        EXPECT_EQ(e.kind(), archive::ArchiveError::Kind::Failed) << e.what();
    }

    // A zip is found from its end, where the closing record takes at least 22 bytes. Cutting off
    // the last 10 therefore spoils the archive although all the data of its entry is still there.
    const struct {
        const char* name;
        QByteArray bytes;
    } broken[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("nije arhiva")},
        {"cut off", archive.left(archive.size() / 2)},
        {"end cut off", archive.left(archive.size() - 10)},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        try {
            // The constructor has to refuse, before any entry is asked for.
            archive::ZipEditor opened(c.bytes, QStringLiteral("a.zip"));
            ADD_FAILURE() << "a broken archive was opened";
        } catch (const archive::ArchiveError& e) {
            EXPECT_FALSE(e.cause().isEmpty()) << e.what();
            // The name passed to the editor appears in the message; the bytes in memory have no
            // file name of their own.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Arhiva a.zip se ne može otvoriti: ")))
                << e.what();
        }
    }
}

TEST(ArchiveName, SchoolNameStampAndEnding)
{
    // Single digits throughout, so that the padding with zeros shows: 4 March, 7:08:09 becomes
    // 20260304_070809.
    const QDateTime at(QDate(2026, 3, 4), QTime(7, 8, 9));
    // Letters such as Š and Č are dropped, not replaced: "Škola Čakovec" gives "kolaakovec". The
    // order shows in the case with quotes: cleaned first it comes to exactly 20 characters and
    // keeps "Rijeka", while a cut made first would end after "Nazor". An empty school leaves a
    // name that begins with the underscore.
    const struct {
        QString school, name;
    } cases[] = {
        {QString(), QStringLiteral("_vsk_20260304_070809.zip")},
        {QStringLiteral("bezimena"), QStringLiteral("bezimena_vsk_20260304_070809.zip")},
        {QStringLiteral("Škola Čakovec"), QStringLiteral("kolaakovec_vsk_20260304_070809.zip")},
        // cleaned first, then cut to 20 characters: quotes, points, slashes and blanks go
        {QStringLiteral("O.Š. \"Vladimir Nazor\" Rijeka"),
         QStringLiteral("OVladimirNazorRijeka_vsk_20260304_070809.zip")},
        {QStringLiteral("Strukovna škola Kvarner"),
         QStringLiteral("StrukovnakolaKvarner_vsk_20260304_070809.zip")},
        {QStringLiteral("Tehnička škola za strojarstvo i brodogradnju"),
         QStringLiteral("Tehnikakolazastrojar_vsk_20260304_070809.zip")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backup::archiveName(c.school, at), c.name) << c.school.toStdString();
}

TEST(ExitFilter, TablesAndSettingsPassIndexesPrintoutsAndJournalsDoNot)
{
    // The ending alone does not decide: cov1.dbf passes, while temp.dbf, TEMP1.dbf and iisdata.dbf
    // do not. An underscore at the start keeps a file out when a digit follows it, as in
    // _1abc.dbf, but not in _abc.dbf. Pairs such as cov1.cdx and COV1.CDX show that case makes no
    // difference, and nsl2mjv that a file needs no ending to pass.
    const struct {
        const char* file;
        bool packed;
    } cases[] = {
        {"veskora.db", true},      {"cov1.dbf", true},        {"cov1.fpt", true},
        {"korisnik.mem", true},    {"boja.mem", true},        {"nsl2mjv", true},
        {"stil.css", true},        {"dopis.HTM", true},       {"cov1.cdx", false},
        {"COV1.CDX", false},       {"TEMP1.dbf", false},      {"temp.dbf", false},
        {"_1abc.dbf", false},      {"_abc.dbf", true},        {"ispis.html", false},
        {"ISPIS.HTML", false},     {"listfile.txt", false},   {"postavke.TXT", false},
        {"a.xlsx", false},         {"a.xls", false},          {"x_vsk_1.zip", false},
        {"veskora.exe", false},    {"iisdata.dbf", false},    {"ZE1.ex", false},
        {"veskora.db-wal", false}, {"veskora.db-shm", false}, {"veskora.db-journal", false},
        {"str2.pdf", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backup::passesExitFilter(QString::fromUtf8(c.file)), c.packed) << c.file;
}

}  // namespace
