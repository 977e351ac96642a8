#pragma once
// Inside the workbook writer: the lines written into the first sheet of an .xlsx (or .xlsm)
// archive, with the calculation chain and the workbook part brought in line.

#include "workbook/workbooktypes.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace workbook::detail {

// The archive filled with the lines; nothing when there is nothing to write. workbookPath is the
// workbook the user chose, for the messages.
std::optional<QByteArray> fillArchive(const QByteArray& archive, const QString& workbookPath,
                                      const std::vector<WorkbookLine>& lines);

}  // namespace workbook::detail
