#pragma once
// A full disk for a test. On POSIX systems without root: a file-size limit (RLIMIT_FSIZE) with
// SIGXFSZ ignored makes every write past the limit fail with EFBIG, short writes included, as on a
// file system that is full. Windows has no such limit; there the full disk is what a school meets,
// a small drive (a stick) filled up: the drive named by VESKORA_SMALL_DRIVE, which
// scripts/windows-session maps when it runs as root.

#include <QProcess>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace testing_support {

// Holds the limit for this process while it lives; the earlier limit and signal action come back
// with its end, so nothing leaks into the next test. On Windows it fills the small drive up to
// that many bytes free (in whole blocks of the drive) and frees it again at its end: the limit is
// then one for all files together, and it holds for the children started meanwhile as well.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved;
};

// The place of a test of the full disk, held while it lives: on Windows a turn on the small drive
// (one test at a time fills it, whatever test program it is in), where the test's folders must be
// made; elsewhere any folder, as a limit of the process holds wherever it writes. Made before the
// test's folders, so that it is there while they are.
class FullDiskPlace {
public:
    FullDiskPlace();
    ~FullDiskPlace();
    FullDiskPlace(const FullDiskPlace&) = delete;
    FullDiskPlace& operator=(const FullDiskPlace&) = delete;

    // The template of a QTemporaryDir (or TestFolder) for the test's files.
    QString folderTemplate() const;

private:
    struct Turn;
    std::unique_ptr<Turn> turn;
};

// False where no full disk can be made: a Windows session without its small drive. A test of the
// full disk then skips, saying noFileSizeLimit.
bool fileSizeLimitAvailable();
#ifdef _WIN32
inline constexpr const char* noFileSizeLimit =
    "a full disk is a small drive named by VESKORA_SMALL_DRIVE, which scripts/windows-session maps "
    "only when it runs as root";
// The small drive's root ("S:/"), empty when there is none; and the same drive's files seen
// through a read-only drive (VESKORA_READONLY_DRIVE), empty when there is none.
QString smallDrive();
QString readOnlyViewOfSmallDrive();
#else
inline constexpr const char* noFileSizeLimit =
    "a full disk is made with the file-size limit of a POSIX process, which Windows has not";
#endif

// Gives a process about to start the same limit, in the child only. (On Windows a FileSizeLimit
// held while the child runs does it.)
void limitFileSizeOfChild(QProcess& process, qint64 bytes);

}  // namespace testing_support
