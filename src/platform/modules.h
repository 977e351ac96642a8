#pragma once
// The program's modules: parts built as loadable libraries of their own (the transfers through
// libcurl, the archives through libzip), so that their libraries are no part of the start-up.
// A module is loaded at its first use and stays loaded until the program ends.

#include <QFunctionPointer>
#include <QString>

namespace platform {

struct LoadedEntry {
    QFunctionPointer entry = nullptr;  // the module's entry function, or nullptr when it could not be loaded
    QString error;                     // the loader's words why not
};

// The entry function symbol of the module name ("veskora_curl"). The module is looked for beside the
// program (the build), in the program's module folder (an installed program) and where the build
// made it (the tests and benchmarks of the build tree); the first that loads and has the symbol
// is taken.
LoadedEntry loadModuleEntry(const QString& name, const char* symbol);

}  // namespace platform
