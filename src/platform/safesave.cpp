#include "platform/safesave.h"

#include "platform/causes.h"
#include "platform/temporaryfiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <string>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

SaveError::SaveError(const QString& message, SaveFailure failure, const QString& cause)
    : Refusal(message), failure_(failure), cause_(cause)
{
}

QString describeSaveFailure(SaveFailure failure)
{
    switch (failure) {
    case SaveFailure::DiskFull:
        return QStringLiteral("disk je pun");
    case SaveFailure::ReadOnly:
        return QStringLiteral("mapa ili datoteka je samo za čitanje");
    case SaveFailure::Missing:
        return QStringLiteral("mapa ne postoji");
    case SaveFailure::InUse:
        return QStringLiteral("datoteku drži otvorenu drugi program");
    case SaveFailure::Other:
        break;
    }
    return QStringLiteral("pisanje nije uspjelo");
}

namespace {

// The system's error as a save failure: the one mapping of error numbers to causes decides.
SaveFailure failureOf(int error)
{
    switch (causeOfSystemError(error)) {
    case Cause::DiskFull:
        return SaveFailure::DiskFull;
    case Cause::ReadOnly:
        return SaveFailure::ReadOnly;
    case Cause::Missing:
        return SaveFailure::Missing;
    case Cause::InUse:
        return SaveFailure::InUse;
    default:
        return SaveFailure::Other;
    }
}

[[noreturn]] void fail(const QString& path, int error)
{
    const SaveFailure failure = failureOf(error);
    QString cause = describeSaveFailure(failure);
    if (failure == SaveFailure::Other && error != 0)
        cause += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    throw SaveError(
        QStringLiteral("Ne mogu zapisati datoteku %1: %2. Prijašnji sadržaj datoteke ostao je nepromijenjen.")
            .arg(QDir::toNativeSeparators(path), cause),
        failure, cause);
}

#ifdef _WIN32
// Wide names: a Croatian letter in a folder's name does not survive the ANSI code page.
using Handle = int;
using Name = std::wstring;
Name nativeName(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }
Handle openTemporary(const Name& name, int)
{
    return ::_wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0666);
}
void setErrnoFromSystem(DWORD error)
{
    switch (error) {  // the system's code, in the words the message is chosen by
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        errno = EBUSY;  // open in another program
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        errno = EACCES;
        break;
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    default:
        errno = EIO;
        break;
    }
}
// WriteFile itself, not the C runtime's _write: a write the disk has room for only in part comes
// back short, and the next one fails with the system's own code, which the runtime's errno does
// not always keep (one runtime answers a short write with EINVAL).
long long writeSome(Handle h, const char* data, long long size)
{
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(::_get_osfhandle(h)), data,
                   static_cast<DWORD>(std::min<long long>(size, 1 << 30)), &written, nullptr)) {
        setErrnoFromSystem(GetLastError());
        return -1;
    }
    return written;
}
// FlushFileBuffers: the bytes are on the disk, not only in the system's cache, before the rename.
bool syncFile(Handle h)
{
    if (FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(h))))
        return true;
    setErrnoFromSystem(GetLastError());
    return false;
}
int closeFile(Handle h) { return ::_close(h); }
int removeFile(const Name& name) { return ::_wremove(name.c_str()); }
// The new file takes the old one's name in one rename (MoveFileExW with REPLACE_EXISTING), which
// the file system makes at once: at every moment the name holds the old bytes or the new ones.
// ReplaceFileW is no such step: it takes the old file away before the new one gets its name, and
// a program ended in between (a kill, a power cut) leaves neither. The old file's attributes are
// carried over by hand; its permissions are the folder's, as those of every file made there.
bool replaceFile(const Name& from, const Name& to)
{
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;  // a folder of that name is never replaced by the file, as rename() refuses it
        return false;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A file another program holds open without sharing it refuses the rename as "access
        // denied"; asked first, it says that it is in use, which is the cause.
        const HANDLE held =
            CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
        if (held == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
                setErrnoFromSystem(error);
                return false;
            }
        } else {
            CloseHandle(held);
        }
    }
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        setErrnoFromSystem(GetLastError());
        return false;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && GetFileAttributesW(to.c_str()) != attributes)
        SetFileAttributesW(to.c_str(), attributes);
    return true;
}
bool mayWrite(const Name& name) { return ::_waccess(name.c_str(), 2) == 0 || errno == ENOENT; }
void syncFolder(const Name&) {}
#else
using Handle = int;
using Name = QByteArray;
Name nativeName(const QString& path) { return QFile::encodeName(path); }
Handle openTemporary(const Name& name, int mode)
{
    return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}
long long writeSome(Handle h, const char* data, long long size)
{
    return ::write(h, data, static_cast<size_t>(size));
}
bool syncFile(Handle h) { return ::fsync(h) == 0; }
int closeFile(Handle h) { return ::close(h); }
int removeFile(const Name& name) { return ::unlink(name.constData()); }
bool replaceFile(const Name& from, const Name& to) { return ::rename(from.constData(), to.constData()) == 0; }
// A file the user made read-only stays so, as it would for any other program of the system.
bool mayWrite(const Name& name) { return ::access(name.constData(), W_OK) == 0 || errno == ENOENT; }
// The rename itself is durable only once the folder's entry is on the disk.
void syncFolder(const Name& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

}  // namespace

QString stageFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    const Name targetName = nativeName(target.absoluteFilePath());
    if (!mayWrite(targetName))
        fail(path, errno);
    int mode = 0666;  // a new file gets what the user's umask allows
    bool keepMode = false;
#ifndef _WIN32
    struct stat old {};
    if (::stat(targetName.constData(), &old) == 0) {
        mode = static_cast<int>(old.st_mode & 07777);  // a replaced file keeps its permissions
        keepMode = true;
    }
#endif
    QString staged;
    Name temporary;
    Handle h = -1;
    for (int attempt = 0; attempt < 100 && h < 0; ++attempt) {
        staged = temporaryNameFor(target.absoluteFilePath(), attempt);
        temporary = nativeName(staged);
        h = openTemporary(temporary, mode);
        if (h < 0 && errno != EEXIST)
            fail(path, errno);
    }
    if (h < 0)
        fail(path, EEXIST);

    const auto abandon = [&](int error) {
        closeFile(h);
        removeFile(temporary);
        fail(path, error);
    };
#ifndef _WIN32
    if (keepMode && ::fchmod(h, static_cast<mode_t>(mode)) != 0)  // open() took the umask off
        abandon(errno);
#else
    (void)keepMode;
#endif
    long long done = 0;
    while (done < bytes.size()) {
        const long long n = writeSome(h, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            abandon(n < 0 ? errno : ENOSPC);  // a write that makes no progress is a full disk
        done += n;
    }
    if (!syncFile(h))
        abandon(errno);
    if (closeFile(h) != 0) {
        const int error = errno;
        removeFile(temporary);
        fail(path, error);
    }
    return staged;
}

void putInPlace(const QString& staged, const QString& path)
{
    const QFileInfo target(path);
    const Name temporary = nativeName(staged);
    if (!replaceFile(temporary, nativeName(target.absoluteFilePath()))) {
        const int error = errno;
        removeFile(temporary);
        fail(path, error);
    }
    syncFolder(nativeName(target.absolutePath()));
}

void discardStaged(const QString& staged) { removeFile(nativeName(staged)); }

void saveFileSafely(const QString& path, const QByteArray& bytes)
{
    putInPlace(stageFile(path, bytes), path);
}

}  // namespace platform
