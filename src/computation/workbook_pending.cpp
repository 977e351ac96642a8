// TEMPORARY stand-in until the workbook writer (workbook.cpp) lands; delete it then.
#include "computation/workbook.h"

namespace computation {

WorkbookError::WorkbookError(const QString& message) : std::runtime_error(message.toStdString()) {}

OfficeConverter findOfficeConverter() { return {}; }

void fillWorkbook(const QString& path, const std::vector<WorkbookLine>& lines)
{
    fillWorkbook(path, lines, findOfficeConverter());
}

void fillWorkbook(const QString& path, const std::vector<WorkbookLine>&, const OfficeConverter&)
{
    throw WorkbookError(QStringLiteral("Obrazac %1 još se ne može popuniti.").arg(path));
}

}  // namespace computation
