#pragma once
// A full disk without root: a file-size limit (RLIMIT_FSIZE) with SIGXFSZ ignored makes every
// write past the limit fail with EFBIG, short writes included, as on a file system that is full.

#include <QProcess>
#include <QtGlobal>

#include <memory>

namespace testing_support {

// Holds the limit for this process while it lives; the earlier limit and signal action come back
// with its end, so nothing leaks into the next test.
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

// False on a system without such a limit of a process (Windows): a test of the full disk then
// skips, saying noFileSizeLimit.
bool fileSizeLimitAvailable();
inline constexpr const char* noFileSizeLimit =
    "a full disk is made with the file-size limit of a POSIX process, which Windows has not";

// Gives a process about to start the same limit, in the child only.
void limitFileSizeOfChild(QProcess& process, qint64 bytes);

}  // namespace testing_support
