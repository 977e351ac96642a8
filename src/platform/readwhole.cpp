#include "platform/readwhole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifndef _WIN32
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
    // Windows keeps no access time of a read by default (NTFS since Vista): a plain read.
    return readWholeFile(path, limit);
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
