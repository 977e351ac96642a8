#pragma once
// The half-year print of a computation period: the page ispisplace.html in the period's folder
// ("0108" or "0912"). Its print dialog is in reportdialog.h.

#include "app/halfyear.h"
#include <QString>

namespace app {
class App;
}

namespace computation {

// Writes the period's page ispisplace.html into the period's folder of the working folder (made
// when missing) and returns its path. promet is read in the order porecov and left in the order
// pozicija on the record it stood on before, also when the page fails. Throws on failure.
QString writeHalfYearPrint(app::App& app, app::Half half);

// Opens the written page: korexcel names it ("0108\ispisplace.html") and openInViewer opens it with
// the viewer choice korpr_kispisplace.
void openHalfYearPrint(app::App& app, app::Half half);

}  // namespace computation
