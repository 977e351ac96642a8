#include "platform/safesave.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

SaveError::SaveError(const QString& message, SaveFailure failure)
    : std::runtime_error(message.toStdString()), failure_(failure)
{
}

QString describeSaveFailure(SaveFailure failure)
{
    switch (failure) {
    case SaveFailure::DiskFull: return QStringLiteral("disk je pun");
    case SaveFailure::ReadOnly: return QStringLiteral("mapa ili datoteka je samo za čitanje");
    case SaveFailure::Missing: return QStringLiteral("mapa ne postoji");
    case SaveFailure::Other: break;
    }
    return QStringLiteral("pisanje nije uspjelo");
}

namespace {

SaveFailure failureOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return SaveFailure::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return SaveFailure::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return SaveFailure::Missing;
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
    throw SaveError(QStringLiteral("Ne mogu zapisati datoteku %1: %2. Prijašnji sadržaj datoteke ostao je nepromijenjen.")
                        .arg(QDir::toNativeSeparators(path), cause),
                    failure);
}

#ifdef _WIN32
using Handle = int;
Handle openTemporary(const QByteArray& name, int) { return ::_open(name.constData(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0666); }
long long writeSome(Handle h, const char* data, long long size) { return ::_write(h, data, static_cast<unsigned>(size)); }
bool syncFile(Handle h) { return ::_commit(h) == 0; }
int closeFile(Handle h) { return ::_close(h); }
bool replaceFile(const QByteArray& from, const QByteArray& to)
{
    return MoveFileExA(from.constData(), to.constData(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
void syncFolder(const QByteArray&) {}
#else
using Handle = int;
Handle openTemporary(const QByteArray& name, int mode) { return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode); }
long long writeSome(Handle h, const char* data, long long size) { return ::write(h, data, static_cast<size_t>(size)); }
bool syncFile(Handle h) { return ::fsync(h) == 0; }
int closeFile(Handle h) { return ::close(h); }
bool replaceFile(const QByteArray& from, const QByteArray& to) { return ::rename(from.constData(), to.constData()) == 0; }
// The rename itself is durable only once the folder's entry is on the disk.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

}  // namespace

void saveFileSafely(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    int mode = 0644;
#ifndef _WIN32
    struct stat old {};
    if (::stat(targetName.constData(), &old) == 0)
        mode = static_cast<int>(old.st_mode & 07777);  // a replaced file keeps its permissions
#endif
    QByteArray temporary;
    Handle h = -1;
    for (int attempt = 0; attempt < 100 && h < 0; ++attempt) {
        temporary = targetName + ".tmp" + QByteArray::number(attempt);
        h = openTemporary(temporary, mode);
        if (h < 0 && errno != EEXIST)
            fail(path, errno);
    }
    if (h < 0)
        fail(path, EEXIST);

    const auto abandon = [&](int error) {
        closeFile(h);
        ::remove(temporary.constData());
        fail(path, error);
    };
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
        ::remove(temporary.constData());
        fail(path, error);
    }
    if (!replaceFile(temporary, targetName)) {
        const int error = errno;
        ::remove(temporary.constData());
        fail(path, error);
    }
    syncFolder(folder);
}

}  // namespace platform
