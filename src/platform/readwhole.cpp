#include "platform/readwhole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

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

QByteArray readWholeFile(const QString& path, qint64 limit)
{
    const auto fail = [&](ReadFailure failure, const QString& cause) {
        throw ReadError(
            QStringLiteral("Ne mogu pročitati datoteku %1: %2.").arg(QDir::toNativeSeparators(path), cause),
            failure, cause);
    };
    QFile file(path);
    if (!QFileInfo::exists(path))
        fail(ReadFailure::Missing, QStringLiteral("datoteka ne postoji"));
    if (!file.open(QIODevice::ReadOnly))
        fail(ReadFailure::Unreadable, file.errorString());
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

}  // namespace platform
