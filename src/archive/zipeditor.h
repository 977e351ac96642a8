#pragma once
// A zip archive changed in memory, for packages whose file the caller reads and saves itself (the
// ministry's workbook): entries are read with a bound, replaced, added or removed, and every entry
// left alone is copied into the result as it is, its compressed data untouched.

#include "archive/ziparchive.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace archive {

class EngineEditor;

class ZipEditor {
public:
    // Opens the archive held in bytes; name says which archive it is in the messages. Throws
    // ArchiveError (its cause is libzip's) when the bytes are no consistent zip archive; no bytes
    // at all are none either.
    ZipEditor(const QByteArray& bytes, const QString& name);
    ~ZipEditor();  // without finish(), every change is dropped
    ZipEditor(const ZipEditor&) = delete;
    ZipEditor& operator=(const ZipEditor&) = delete;

    // The name under which the archive stores an entry: the name itself, or with Qt::CaseInsensitive
    // one that differs from it in letter case only; nothing when there is no such entry.
    std::optional<QString> find(const QString& entryName, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // The bytes of an entry, at most maxBytes. The size the archive declares is not believed (a
    // small archive can inflate to gigabytes): the entry is read in pieces and refused, with kind
    // EntryTooLarge, once it passes the bound. Throws ArchiveError.
    QByteArray read(const QString& entryName, qint64 maxBytes) const;
    // Replaces an entry, or adds it when the archive has none of that name.
    void put(const QString& entryName, QByteArray bytes);
    // Takes an entry out; an entry that is not there is no error.
    void remove(const QString& entryName);
    // The archive with its changes; the editor holds nothing more after it. Throws ArchiveError.
    QByteArray finish();

private:
    std::unique_ptr<EngineEditor> engine;
};

}  // namespace archive
