#pragma once
// The one way the program reads a file whole: never more than a limit the caller names, so a file
// that is far larger than its kind ever is (a damaged or hostile one) is refused instead of
// filling the memory.

#include "platform/refusal.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform {

enum class ReadFailure {
    Missing,  // no such file
    Unreadable,
    TooLarge,  // larger than the limit
};

class ReadError : public Refusal {
public:
    ReadError(const QString& message, ReadFailure failure, const QString& cause);
    ReadFailure failure() const { return failure_; }
    // The cause alone, in Croatian: "datoteka je veća od 16 MB".
    QString cause() const { return cause_; }

private:
    ReadFailure failure_;
    QString cause_;
};

// The limits of the kinds of file the program reads.
inline constexpr qint64 settingsFileLimit = 16 * 1024 * 1024;
inline constexpr qint64 workbookFileLimit = 256 * 1024 * 1024;
inline constexpr qint64 workbookPartLimit = 64 * 1024 * 1024;      // one entry of the workbook's archive
inline constexpr qint64 listFileLimit = 1024 * 1024;               // listfile.txt
inline constexpr qint64 certificatesFileLimit = 16 * 1024 * 1024;  // a PEM bundle of trusted authorities
inline constexpr qint64 copiedFileLimit = 1024 * 1024 * 1024;      // a file a backup or the stick copies

// The whole content of path, at most limit bytes. Throws ReadError with a Croatian message naming
// the file and the cause.
QByteArray readWholeFile(const QString& path, qint64 limit);

// The same without leaving the mark of a read: the file's access time stays as it was where the
// system allows it (on Linux for the files the user owns, on Windows where a handle may keep the
// file's times), so a folder that is only read keeps every time of its files.
QByteArray readWholeFileUnmarked(const QString& path, qint64 limit);

// The names in a folder (files and folders, hidden ones too, without "." and ".."), read the same
// way: the folder's access time stays as it was where the system allows it. Empty when the folder
// cannot be read.
QStringList folderEntriesUnmarked(const QString& dir);

// The Croatian words for a size limit: "16 MB".
QString describeLimit(qint64 limit);

}  // namespace platform
