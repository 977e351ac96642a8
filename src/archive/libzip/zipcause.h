#pragma once
// The module's two helpers: libzip's error in the program's words (the cause in Croatian where the
// system named one, a full disk, a read-only folder, libzip's own text in brackets after it), and
// a call's ArchiveError turned into the failure value that crosses into the program.

#include "archive/zipengine.h"

#include <QString>

struct zip_error;

namespace archive {

QString zipErrorText(zip_error* error);

template <class Work>
EngineFailure caught(Work&& work)
{
    try {
        work();
        return {};
    } catch (const ArchiveError& e) {
        return {true, e.message(), e.cause(), e.kind()};
    }
}

}  // namespace archive
