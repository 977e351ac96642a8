/*
 * Forwards each call to the writer or reader that the zip engine made, and turns a returned
 * EngineFailure back into an ArchiveError through raise().
 */
#include "archive/ziparchive.h"

#include "archive/zipengine.h"

namespace archive {

ZipWriter::ZipWriter(const QString& path) : target(path) { raise(zipEngine().openWriter(path, engine)); }

// Defined here, where EngineWriter is a complete type, as unique_ptr needs to delete it; the
// header only declares it.
ZipWriter::~ZipWriter() = default;

void ZipWriter::addFile(const QString& entryName, const QString& file, const QString& password)
{
    raise(engine->addFile(entryName, file, password));
}

void ZipWriter::addBytes(const QString& entryName, const QByteArray& bytes, const QString& password)
{
    raise(engine->addBytes(entryName, bytes, password));
}

void ZipWriter::close() { raise(engine->close()); }

ZipReader::ZipReader(const QString& path) { raise(zipEngine().openReader(path, engine)); }

ZipReader::~ZipReader() = default;

QStringList ZipReader::entries() const { return engine->entries(); }

bool ZipReader::isProtected(const QString& entryName) const
{
    bool result = false;
    // A missing entry comes back as a failure and throws, so false means an entry that was found.
    raise(engine->isProtected(entryName, result));
    return result;
}

QByteArray ZipReader::read(const QString& entryName, qint64 maxBytes, const QString& password) const
{
    QByteArray result;
    raise(engine->read(entryName, maxBytes, password, result));
    return result;
}

}  // namespace archive
