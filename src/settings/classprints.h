#pragma once
// The printouts of the class page: the list of classes (razredi.html) and the pupils of one class
// in the register of months 1 to 8 (duivjp.html) or 9 to 12 (duivjp2.html). Each is written to
// the working folder and opened with the system's program for the file type.

#include "app/halfyear.h"
#include "app/printout.h"

#include <QString>

namespace app {
class App;
}

namespace settings {

// The button "popis razreda": the pages as they are written.
app::Printout classListPage(app::App& app);
// The buttons "piši 1-8" / "piši 9-12" of the half; the class as it stands in the current row,
// trimmed.
app::Printout classPupilsPage(app::App& app, app::Half half, const QString& cls);

QString classPupilsFile(app::Half half);  // "duivjp.html" or "duivjp2.html"

// Write the page and open it in a normal window (the pupils' list after the flash "Gotovo").
void printClassList(app::App& app);
void printClassPupils(app::App& app, app::Half half, const QString& cls);

}  // namespace settings
