#pragma once
// Inside the workbook writer: an old .xls workbook filled through LibreOffice.

#include "workbook/workbooktypes.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform {
class Platform;
}

namespace workbook::detail {

// Converts the original .xls to .xlsx in a temporary folder, fills it and converts it back, with
// LibreOffice run through the platform; the workbook at path is replaced only by a finished .xls.
void fillLegacyWorkbook(const QString& path, const QByteArray& original,
                        const std::vector<WorkbookLine>& lines, const OfficeConverter& office,
                        platform::Platform& os);

}  // namespace workbook::detail
