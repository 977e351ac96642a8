#pragma once
// The printed registration list "popis_ucenika.html": the marked pupils of a register, only the
// working ones (korcovradi 1) or all (2), in the register's current order; by class, with a
// section and a page break per class, when the register is in class order (korporedakcov 3).

#include "app/halfyear.h"
#include "app/printout.h"

#include <QString>

namespace app {
class App;
}

namespace registration {

inline QString registrationListFile() { return QStringLiteral("popis_ucenika.html"); }

// The page. Sets the limit of korcovradi on the register and leaves it without a filter, at its
// first record, as the list's "piši" does.
app::Printout registrationListPage(app::App& app, app::Half half);

// Writes the page into the working folder; returns its path.
QString writeRegistrationList(app::App& app, app::Half half);

// Opens a written page of the registration (the list, the letter) with the viewer of korpr_kcov.
void openRegistrationPage(app::App& app, const QString& file);

}  // namespace registration
