/*
 * Loads the archive module on first use, keeps its engine for all later calls, and turns failure
 * values into exceptions.
 */
#include "archive/zipengine.h"

#include "platform/modules.h"

#include <mutex>

namespace archive {

void raise(const EngineFailure& failure)
{
    if (failure.failed)
        throw ArchiveError(failure.message, failure.cause, failure.kind);
}

ZipEngine& zipEngine()
{
    using Entry = ZipEngine* (*)();
    static ZipEngine* engine = nullptr;
    static QString error;
    static std::once_flag once;
    // Runs once even when several threads arrive together. A load that reports an error is not
    // tried again: each later call throws with the stored error.
    std::call_once(once, [] {
        const platform::LoadedEntry loaded =
            platform::loadModuleEntry(QStringLiteral("veskora_zip"), "veskoraZipEngine");
        if (loaded.entry)
            engine = reinterpret_cast<Entry>(loaded.entry)();
        else
            error = loaded.error;
    });
    if (!engine)
        throw ArchiveError(
            QStringLiteral(
                "Arhive se ne mogu ni čitati ni pisati: modul programa za arhive (veskora_zip) nije "
                "učitan: %1")
                .arg(error),
            error);
    return *engine;
}

}  // namespace archive
