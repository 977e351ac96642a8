#include "platform/readwhole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

ReadError::ReadError(const QString& message, ReadFailure failure, const QString& cause)
    : Refusal(message), failure_(failure), cause_(cause)
{
}

QString describeLimit(qint64 limit)
{
    const qint64 megabyte = 1024 * 1024;
    if (limit >= megabyte && limit % megabyte == 0)
        return QStringLiteral("%1 MB").arg(limit / megabyte);
    return QStringLiteral("%1 bajtova").arg(limit);
}

namespace {

[[noreturn]] void fail(const QString& path, ReadFailure failure, const QString& cause)
{
    throw ReadError(
        QStringLiteral("Ne mogu pročitati datoteku %1: %2.").arg(QDir::toNativeSeparators(path), cause),
        failure, cause);
}

QByteArray readOpened(QFile& file, const QString& path, qint64 limit)
{
    const auto fail = [&](ReadFailure failure, const QString& cause) {
        platform::fail(path, failure, cause);
    };
    const QString tooLarge = QStringLiteral("datoteka je veća od %1").arg(describeLimit(limit));
    if (file.size() > limit)
        fail(ReadFailure::TooLarge, tooLarge);
    // Read to the limit and one byte past it: a file that grows while it is read, or one whose
    // size the system does not tell (a pipe), is held to the limit as well.
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min(file.size(), limit)));
    const qint64 chunk = 1024 * 1024;
    for (;;) {
        const QByteArray piece = file.read(std::min(chunk, limit + 1 - bytes.size()));
        if (file.error() != QFileDevice::NoError)
            fail(ReadFailure::Unreadable, file.errorString());
        if (piece.isEmpty())
            break;
        bytes += piece;
        if (bytes.size() > limit)
            fail(ReadFailure::TooLarge, tooLarge);
    }
    return bytes;
}

}  // namespace

QByteArray readWholeFile(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        fail(path, ReadFailure::Missing, QStringLiteral("datoteka ne postoji"));
    if (!file.open(QIODevice::ReadOnly))
        fail(path, ReadFailure::Unreadable, file.errorString());
    return readOpened(file, path, limit);
}

QByteArray readWholeFileUnmarked(const QString& path, qint64 limit)
{
#ifdef _WIN32
    // Windows 10 and later keep the last access time again on smaller disks (a stick). A handle
    // told to keep the file's times reads without the mark; where no handle may touch the file's
    // attributes (a read-only medium, which takes no mark either) it is a plain read.
    if (!QFileInfo::exists(path))
        fail(path, ReadFailure::Missing, QStringLiteral("datoteka ne postoji"));
    const HANDLE handle = CreateFileW(
        reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
        GENERIC_READ | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return readWholeFile(path, limit);
    FILETIME keep{0xFFFFFFFF, 0xFFFFFFFF};
    SetFileTime(handle, nullptr, &keep, nullptr);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return readWholeFile(path, limit);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        fail(path, ReadFailure::Unreadable, file.errorString());
    }
    return readOpened(file, path, limit);
#else
    if (!QFileInfo::exists(path))
        fail(path, ReadFailure::Missing, QStringLiteral("datoteka ne postoji"));
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM)  // only the file's owner may read without the mark
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(path, ReadFailure::Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(path, ReadFailure::Unreadable, file.errorString());
    }
    return readOpened(file, path, limit);
#endif
}

QStringList folderEntriesUnmarked(const QString& dir)
{
#ifdef _WIN32
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
#else
    const QByteArray name = QFile::encodeName(dir);
    int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return {};
    }
    QStringList out;
    while (const dirent* entry = ::readdir(listing)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        if (entryName != QLatin1String(".") && entryName != QLatin1String(".."))
            out << entryName;
    }
    ::closedir(listing);  // closes fd as well
    out.sort();
    return out;
#endif
}

}  // namespace platform
