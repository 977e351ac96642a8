/*
 * Finds a function by name in a loadable library, trying several folders in turn and keeping a
 * reason for failure.
 */
#include "platform/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace platform {

LoadedEntry loadModuleEntry(const QString& name, const char* symbol)
{
    QStringList folders;
    // The program's folder is known only once the application object exists.
    if (QCoreApplication::instance()) {
        const QDir program(QCoreApplication::applicationDirPath());
        folders << program.path() << program.filePath(QStringLiteral(VESKORA_MODULE_FOLDER_FROM_PROGRAM));
    }
    folders << QStringLiteral(VESKORA_MODULE_BUILD_FOLDER);
    LoadedEntry found;
    for (const QString& folder : folders) {
        // Never unloaded: what the module made may outlive any one caller.
        QLibrary library(QDir(folder).filePath(name));
        if (!library.load()) {
            if (found.error.isEmpty())
                found.error = library.errorString();
            continue;
        }
        found.entry = library.resolve(symbol);
        if (found.entry)
            return found;
        // Replaces an earlier load error, since this library did load. After a later success an
        // old error may remain, so callers must test entry.
        found.error = library.errorString();
    }
    return found;
}

}  // namespace platform
