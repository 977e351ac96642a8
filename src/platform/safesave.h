#pragma once
// The one way the program replaces a file: the bytes go to a temporary file beside the target,
// every write is checked, the data is flushed and synced to the disk, and only then is the
// temporary file renamed over the target. A failure leaves the old file byte for byte as it was
// and throws SaveError with a Croatian message that names the file and the cause.

#include "platform/refusal.h"
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace platform {

enum class SaveFailure {
    DiskFull,  // no space left, or the file-size limit reached
    ReadOnly,  // the folder or the file may not be written
    Missing,   // the folder does not exist
    InUse,     // another program holds the file open (Windows)
    Other,
};

class SaveError : public Refusal {
public:
    SaveError(const QString& message, SaveFailure failure, const QString& cause);
    SaveFailure failure() const { return failure_; }
    // The cause alone, in Croatian: "disk je pun".
    QString cause() const { return cause_; }

private:
    SaveFailure failure_;
    QString cause_;
};

// Writes bytes as the whole new content of path (made when missing). Throws SaveError.
void saveFileSafely(const QString& path, const QByteArray& bytes);

// The two halves of saveFileSafely, for a change of several files that lands whole: stageFile
// writes and syncs the bytes to a temporary file beside path and returns its name (path itself is
// untouched); putInPlace renames it over path; discardStaged removes it. Both throw SaveError.
QString stageFile(const QString& path, const QByteArray& bytes);
void putInPlace(const QString& staged, const QString& path);
void discardStaged(const QString& staged);

// The Croatian words for a failure: "disk je pun", "mapa ili datoteka je samo za čitanje" ...
QString describeSaveFailure(SaveFailure failure);

}  // namespace platform
