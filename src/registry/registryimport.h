#pragma once
// The two imports from the school registry as the buttons run them: the class import of the page
// "razredi" and the comparison of the page "veze", each for one half of the year (1: the register
// cov1 of months 1 to 8, 2: cov2 of months 9 to 12). They ask through the program's user seam,
// keep the chosen folders in the settings and work on the open tables.

#include "app/halfyear.h"
#include "registry/comparison.h"

#include <QString>
#include <optional>

namespace app {
class App;
}

namespace registry {

// The class import: takes the class of the current row of the class list, deletes the pupils
// without a code, asks for the file ("import iz CSV"), keeps its folder in korpathimport and saves
// the settings, adds the new pupils and says "Import završen.". Cancelling stops after the
// deletion. A file that cannot be read is reported and changes nothing more.
void importClass(app::App& app, app::Half half);

// The comparison: asks for the file (starting in korpathplista1), reads it, compares it with the
// register as compareLines does (progress is told of every line), then sets korpathplista1. What it
// did; nothing when the chooser was cancelled or the file refused.
std::optional<ImportCounts> compareWithRegistry(app::App& app, app::Half half,
                                                const ComparisonProgress& progress);

// The same work on a named file, without questions: for the command line. Throws
// RegistryFileError when the file cannot be read or, for the class import, is no class list
// (nothing has changed then) and
// store::StoreError when the register cannot be written (nothing has changed either).
ImportCounts importClassFile(app::App& app, app::Half half, const QString& path, const QString& cls);
ImportCounts compareFile(app::App& app, app::Half half, const QString& path,
                         const ComparisonProgress& progress = {});

}  // namespace registry
