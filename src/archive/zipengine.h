#pragma once
// The archives' engine: the work on zip packages that libzip does, in the module veskora_zip,
// which is loaded at the first archive the program opens or makes (a backup, a load from a stick,
// the ministry's workbook), so that libzip and the crypto library it brings are no part of the
// start-up. ZipWriter, ZipReader and ZipEditor (ziparchive.h, zipeditor.h) are built on it.
//
// Failures cross between the program and the module as values, never as exceptions: each call
// returns an EngineFailure, which the program's side raises as an ArchiveError.

#include "archive/ziparchive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace archive {

struct EngineFailure {
    bool failed = false;
    QString message;
    QString cause;
    ArchiveError::Kind kind = ArchiveError::Kind::Failed;
};

// Throws the failure as an ArchiveError; nothing when there was none.
void raise(const EngineFailure& failure);

class EngineWriter {
public:
    virtual ~EngineWriter() = default;  // without close(), the archive is abandoned
    virtual EngineFailure addFile(const QString& entryName, const QString& file, const QString& password) = 0;
    virtual EngineFailure addBytes(const QString& entryName, const QByteArray& bytes,
                                   const QString& password) = 0;
    virtual EngineFailure close() = 0;
};

class EngineReader {
public:
    virtual ~EngineReader() = default;
    virtual QStringList entries() const = 0;
    virtual EngineFailure isProtected(const QString& entryName, bool& result) const = 0;
    virtual EngineFailure read(const QString& entryName, qint64 maxBytes, const QString& password,
                               QByteArray& result) const = 0;
};

class EngineEditor {
public:
    virtual ~EngineEditor() = default;  // without finish(), every change is dropped
    virtual std::optional<QString> find(const QString& entryName, Qt::CaseSensitivity cs) const = 0;
    virtual EngineFailure read(const QString& entryName, qint64 maxBytes, QByteArray& result) const = 0;
    virtual EngineFailure put(const QString& entryName, QByteArray bytes) = 0;
    virtual EngineFailure remove(const QString& entryName) = 0;
    virtual EngineFailure finish(QByteArray& result) = 0;
};

class ZipEngine {
public:
    virtual ~ZipEngine() = default;
    virtual EngineFailure openWriter(const QString& path, std::unique_ptr<EngineWriter>& result) = 0;
    virtual EngineFailure openReader(const QString& path, std::unique_ptr<EngineReader>& result) = 0;
    virtual EngineFailure openEditor(const QByteArray& bytes, const QString& name,
                                     std::unique_ptr<EngineEditor>& result) = 0;
};

// The engine of the module, loaded at the first call. Throws ArchiveError, naming the module and
// the loader's cause, when the module is missing or is not the program's.
ZipEngine& zipEngine();

}  // namespace archive
