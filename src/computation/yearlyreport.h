#pragma once
// The yearly computation report: the page ispis.html in the working folder, with every listed
// pupil's days and bases per month, the daily bases and the totals.

#include "app/printout.h"
#include "computation/basis.h"
#include "computation/computationpage.h"

#include <QDateTime>
#include <QString>

namespace app {
class App;
}

namespace computation {

inline QString yearlyReportFile() { return QStringLiteral("ispis.html"); }

// The page of a computation. minimumMonthlyBasis is korosnovica2, named in the daily-basis row.
app::Printout yearlyReportPage(const YearlyComputation& year, const SchoolHeader& school,
                               double minimumMonthlyBasis, const QDateTime& now);

// Clears the filter of promet, computes the year and writes ispis.html into the working folder.
// Returns the page's path; throws when a table is closed or the page cannot be written.
QString writeYearlyReport(app::App& app);

// Opens the written page: korexcel names it and openInViewer opens it with the viewer choice
// korpr_kispisplace.
void openYearlyReport(app::App& app);

// Amount in cents with a decimal comma and no thousands points: 107,16.
QString plainAmount(Cents cents);

}  // namespace computation
