#pragma once
// "popuni excel obrazac": the ministry's workbook filled with every listed pupil's OIB, first
// name, surname and yearly basis. This is the step around the workbook writer (workbook.h): the
// refusal while the workbook is open, the choice of the file, the list and the opening afterwards.

#include "computation/basis.h"
#include "workbook/workbook.h"

#include <QString>
#include <vector>

namespace app {
class App;
}

namespace computation {

// The refusal shown while a window of the workbook is open.
QString workbookOpenMessage();

// True when a window's title holds the workbook's title (letter case ignored).
bool workbookIsOpen(app::App& app);

// The rows of the workbook: one per listed pupil, in list order; names without surrounding blanks.
std::vector<workbook::WorkbookLine> workbookLines(const YearlyComputation& year);

// Fills the chosen workbook in place: kordirproracxls becomes the workbook's folder, the year is
// computed on the open tables and written from row 13. Throws (workbook::WorkbookError, store::StoreError).
void fillMinistryWorkbook(app::App& app, const QString& path, const PupilProgress& progress = {});

// The whole button: refused while the workbook is open; the chooser of workbooks (extensions
// beginning with "xls") starting in kordirproracxls; the fill; the filled file opened with its
// program. Failures go to reportError and the next step runs.
void chooseAndFillWorkbook(app::App& app, const PupilProgress& progress = {});

}  // namespace computation
