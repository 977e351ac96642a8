#pragma once
// The archive changed in memory through libzip (the module's side of ZipEditor).

#include "archive/zipengine.h"

namespace archive {

// Throws ArchiveError (its cause is libzip's) when the bytes are no consistent zip archive.
std::unique_ptr<EngineEditor> makeLibzipEditor(const QByteArray& bytes, const QString& name);

}  // namespace archive
