#pragma once
// Filling the ministry's workbook: every reported pupil gets one row of the workbook's first sheet,
// from row 13 on, with the OIB in column B (as text, leading zeros kept), the first name in C, the
// surname in D and the yearly basis in G (as a number). No other cell is written or cleared, so rows
// below the last one written keep what an earlier run left there.
//
// An .xlsx or .xlsm workbook is edited directly: only the first sheet's XML (and, where needed, the
// calculation chain, the workbook part and the package lists) is rewritten; every other part of the
// archive is carried over byte for byte. An old .xls workbook goes through LibreOffice: converted to
// .xlsx in a temporary folder, filled, and converted back. The workbook is replaced only once the
// whole result is written, so on any failure the file stays exactly as it was.

#include "workbook/workbooktypes.h"

#include <QString>
#include <vector>

namespace platform {
class Platform;
}

namespace workbook {

// LibreOffice's soffice where it is installed (the search path, and its usual folders on Windows).
OfficeConverter findOfficeConverter(const platform::Platform& os);

// Fills the workbook at path with the lines and saves it in place. Throws WorkbookError.
// An old .xls goes through LibreOffice, which os starts.
void fillWorkbook(const QString& path, const std::vector<WorkbookLine>& lines, platform::Platform& os);
void fillWorkbook(const QString& path, const std::vector<WorkbookLine>& lines, const OfficeConverter& office,
                  platform::Platform& os);

}  // namespace workbook
