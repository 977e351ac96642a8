#pragma once
// Zip packages: a writer that builds a new archive (entries from files or bytes,
// each optionally protected with AES-256 by a password) and a reader that lists and reads entries
// with a bound on the size it accepts. libzip writes the whole archive to a temporary file beside
// the target and renames it only when it closes without error, so a failure never leaves half an
// archive under the target's name. An archive changed in memory, entry by entry, is zipeditor.h.

#include "platform/refusal.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace archive {

class EngineWriter;
class EngineReader;

// Every failure of an archive, with a Croatian message naming the file and the cause. The cause
// alone (libzip's words, where it gave any) and the kind are there for a caller that words its
// own message, such as the workbook writer.
class ArchiveError : public platform::Refusal {
public:
    enum class Kind { Failed, EntryTooLarge };
    explicit ArchiveError(const QString& message, const QString& cause = {}, Kind kind = Kind::Failed)
        : Refusal(message), cause_(cause), kind_(kind)
    {
    }
    const QString& cause() const { return cause_; }
    Kind kind() const { return kind_; }

private:
    QString cause_;
    Kind kind_;
};

class ZipWriter {
public:
    // Starts a new archive at path; an older file of that name is replaced when close() succeeds.
    explicit ZipWriter(const QString& path);
    ~ZipWriter();  // without close(), the archive is abandoned and the target left as it was
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds an entry; with a non-empty password it is protected with AES-256. The file is read when
    // the archive is closed, so it must stay until then.
    void addFile(const QString& entryName, const QString& file, const QString& password = {});
    void addBytes(const QString& entryName, const QByteArray& bytes, const QString& password = {});
    // Writes the archive and renames it over the target. Throws ArchiveError.
    void close();

    const QString& path() const { return target; }

private:
    QString target;
    std::unique_ptr<EngineWriter> engine;
};

class ZipReader {
public:
    // Opens an archive for reading. Throws ArchiveError when it is missing or no zip archive.
    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    QStringList entries() const;
    bool isProtected(const QString& entryName) const;
    // The bytes of an entry, at most maxBytes (a larger entry is refused); the password opens a
    // protected entry. Throws ArchiveError for a missing entry, a wrong password or damage.
    QByteArray read(const QString& entryName, qint64 maxBytes, const QString& password = {}) const;

private:
    std::unique_ptr<EngineReader> engine;
};

}  // namespace archive
