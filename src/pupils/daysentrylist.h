#pragma once
// The days entry list: a printable page per class of the selected pupils, with an empty cell for
// every month of the half and the total, where teachers write the days of practice by hand.
// duivjp1.html for months 1 to 8, duivjp2.html for months 9 to 12.

#include "app/halfyear.h"
#include <QString>

namespace app {
class App;
class Printout;
}  // namespace app

namespace pupils {

QString daysEntryListFile(app::Half half);

// The page: one block for each distinct class among the register's selected pupils, in class
// order; in a block, the selected pupils of that class that the register shows, in its order.
app::Printout daysEntryList(app::App& app, app::Half half);

// Writes the page into the working folder, flashes "Gotovo" and opens the page with the program
// the system associates with it. Returns the page's path.
QString writeDaysEntryList(app::App& app, app::Half half);

}  // namespace pupils
