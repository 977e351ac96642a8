/*
 * Forwards the in-memory edits to the engine's editor and raises its failures as ArchiveError.
 */
#include "archive/zipeditor.h"

#include "archive/zipengine.h"

namespace archive {

ZipEditor::ZipEditor(const QByteArray& bytes, const QString& name)
{
    raise(zipEngine().openEditor(bytes, name, engine));
}

// Must stay in a file that sees the whole EngineEditor, which unique_ptr deletes here.
ZipEditor::~ZipEditor() = default;

std::optional<QString> ZipEditor::find(const QString& entryName, Qt::CaseSensitivity cs) const
{
    return engine->find(entryName, cs);
}

QByteArray ZipEditor::read(const QString& entryName, qint64 maxBytes) const
{
    QByteArray result;
    raise(engine->read(entryName, maxBytes, result));
    return result;
}

void ZipEditor::put(const QString& entryName, QByteArray bytes)
{
    raise(engine->put(entryName, std::move(bytes)));
}

void ZipEditor::remove(const QString& entryName) { raise(engine->remove(entryName)); }

QByteArray ZipEditor::finish()
{
    QByteArray result;
    // Raising comes before the return, so a failed write never yields an empty archive as a
    // result.
    raise(engine->finish(result));
    return result;
}

}  // namespace archive
