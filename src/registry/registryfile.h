#pragma once
// What both imports from the school registry share: reading the chosen file within a bound and
// the counts they report.

#include "platform/refusal.h"
#include "store/store.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace registry {

// The largest file the imports read. A whole school's export is a few megabytes.
constexpr qint64 maxRegistryFileBytes = 64LL * 1024 * 1024;

// A file that cannot be read, or is too large; the message is Croatian and names the file.
class RegistryFileError : public platform::Refusal {
public:
    using Refusal::Refusal;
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

// The summary of an import, as the command prints it and the screen shows it at the end:
// "dodano učenika: 1, promijenjeno učenika: 2, preskočeno redaka: 3".
QString importSummary(const ImportCounts& counts);

// The values of one field in the table's live records, in record order and without trailing
// blanks; its filter, order and current record play no part.
QStringList liveValues(const store::Table& table, const QString& field);

}  // namespace registry
