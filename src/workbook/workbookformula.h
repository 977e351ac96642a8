#pragma once
// Inside the workbook writer: cell references of a sheet (B13, A1:H20) and their limits.

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace computation::workbook_detail {

inline constexpr int maxColumn = 16384;  // XFD
inline constexpr int maxRow = 1048576;

// The column of its letters (A = 1); 0 when they are not a column of a sheet.
int columnFromLetters(QStringView letters);
QString columnLetters(int column);
QString cellName(int row, int column);

struct CellRef {
    int row = 0;
    int column = 0;
};

std::optional<CellRef> parseCellRef(QStringView text);
// "A1:H20" or "A1".
std::optional<std::pair<CellRef, CellRef>> parseRange(QStringView text);

}  // namespace computation::workbook_detail
