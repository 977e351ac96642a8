#pragma once
// What both imports from the school registry share: reading the chosen file within a bound and
// the counts they report.

#include "store/store.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace registry {

// The largest file the imports read. A whole school's export is a few megabytes.
constexpr qint64 maxRegistryFileBytes = 64LL * 1024 * 1024;

// A file that cannot be read, or is too large; the message is Croatian and names the file.
class RegistryFileError : public std::runtime_error {
public:
    explicit RegistryFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The bytes of the file; throws RegistryFileError when it cannot be opened or read, holds more
// than maxRegistryFileBytes, or is no text (a NUL byte without the mark of UTF-16).
QByteArray readRegistryFile(const QString& path);

// The folder of a chosen file as the settings keep it: up to and including its last separator.
QString folderOfFile(const QString& path);

// What an import did: pupils added, existing pupils whose record changed, lines that gave no pupil.
struct ImportCounts {
    int added = 0;
    int changed = 0;
    int skipped = 0;
};

}  // namespace registry
