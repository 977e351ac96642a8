// Writing a file safely and reading one whole: a full disk, a missing folder and a file far too
// large for its kind, as the rest of the program meets them.

#include "platform/readwhole.h"
#include "platform/safesave.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using platform::ReadError;
using platform::ReadFailure;
using platform::SaveError;
using platform::SaveFailure;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SafeSave, AFailedWriteLeavesTheOldFileAndNamesTheCause)
{
    if (!testing_support::fileSizeLimitAvailable())
        GTEST_SKIP() << testing_support::noFileSizeLimit;
    const testing_support::FullDiskPlace disk;
    QTemporaryDir dir(disk.folderTemplate());
    const QString path = dir.filePath(QStringLiteral("ispis.html"));
    platform::saveFileSafely(path, "old page");
    const QByteArray bigger(20000, 'n');

    try {
        const testing_support::FileSizeLimit full(4096);
        platform::saveFileSafely(path, bigger);
        ADD_FAILURE() << "a write past the limit passed for success";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.failure(), SaveFailure::DiskFull) << e.what();
        EXPECT_EQ(e.message(),
                  QStringLiteral("Ne mogu zapisati datoteku %1: disk je pun. Prijašnji sadržaj datoteke "
                                 "ostao je nepromijenjen.")
                      .arg(QDir::toNativeSeparators(path)));
    }
    EXPECT_EQ(contentOf(path), QByteArray("old page"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ispis.html")})
        << "the temporary file must go";

    // With space again the same call works; a file in a folder that is not there is refused.
    platform::saveFileSafely(path, bigger);
    EXPECT_EQ(contentOf(path), bigger);
    try {
        platform::saveFileSafely(dir.filePath(QStringLiteral("nema/ispis.html")), "x");
        ADD_FAILURE() << "no error";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.failure(), SaveFailure::Missing);
        EXPECT_TRUE(e.message().contains(QStringLiteral("mapa ne postoji"))) << e.what();
    }
}

// While a file is saved over and over, its name never stands empty: a program ended at any
// moment of a save leaves the old file or the new one, never neither.
TEST(SafeSave, TheFileIsThereAtEveryMomentOfItsReplacement)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korisnik.mem"));
    platform::saveFileSafely(path, "0");
    std::atomic<bool> saving{true};
    std::atomic<int> missing{0};
    std::thread watcher([&] {
        while (saving)
            if (!QFileInfo::exists(path))
                ++missing;
    });
    for (int i = 1; i <= 200; ++i)
        platform::saveFileSafely(path, QByteArray::number(i));
    saving = false;
    watcher.join();
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(contentOf(path), QByteArray("200"));
}

#ifdef _WIN32
// A replaced file keeps its attributes with its new bytes.
TEST(SafeSave, AReplacedFileKeepsItsAttributes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korisnik.mem"));
    platform::saveFileSafely(path, "one");
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    platform::saveFileSafely(path, "two");
    EXPECT_TRUE(GetFileAttributesW(name.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(contentOf(path), QByteArray("two"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("korisnik.mem")})
        << "no temporary file is left";

    // A file another program holds open without sharing it is not replaced, and says so.
    const HANDLE held = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        platform::saveFileSafely(path, "three");
        ADD_FAILURE() << "a held file passed for replaced";
    } catch (const SaveError& e) {
        EXPECT_EQ(e.failure(), SaveFailure::InUse) << e.what();
    }
    CloseHandle(held);
    EXPECT_EQ(contentOf(path), QByteArray("two"));
}
#else
TEST(SafeSave, AReplacedFileKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korisnik.mem"));
    platform::saveFileSafely(path, "one");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0660), 0);
    platform::saveFileSafely(path, "two");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(contentOf(path), QByteArray("two"));
}
#endif

TEST(ReadWhole, AFileIsReadToItsLimitAndNoFurther)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("boja.mem"));
    platform::saveFileSafely(path, QByteArray(1000, 'b'));
    EXPECT_EQ(platform::readWholeFile(path, 1000), QByteArray(1000, 'b'));

    const struct {
        const char* name;
        QString path;
        qint64 limit;
        ReadFailure failure;
        const char* cause;
    } cases[] = {
        {"one byte too many", path, 999, ReadFailure::TooLarge, "datoteka je veća od 999 bajtova"},
#ifndef _WIN32  // Windows has no endless device of no told size
        {"endless, of no told size", QStringLiteral("/dev/zero"), 1024 * 1024, ReadFailure::TooLarge,
         "datoteka je veća od 1 MB"},
#endif
        {"missing", dir.filePath(QStringLiteral("nema.mem")), 1000, ReadFailure::Missing,
         "datoteka ne postoji"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            platform::readWholeFile(c.path, c.limit);
            ADD_FAILURE() << "no error";
        } catch (const ReadError& e) {
            EXPECT_EQ(e.failure(), c.failure);
            EXPECT_EQ(e.message(), QStringLiteral("Ne mogu pročitati datoteku %1: %2.")
                                       .arg(QDir::toNativeSeparators(c.path), QString::fromUtf8(c.cause)));
        }
    }
}

}  // namespace
