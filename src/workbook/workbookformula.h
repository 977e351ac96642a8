#pragma once
// Cell references of a sheet (B13, A1:H20), their limits, and formulas moved as a spreadsheet
// program moves them.

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace workbook {

// A formula moved by the given number of rows and columns, as a spreadsheet program moves it when the
// formula is copied: relative references move, absolute ones ($) stay, and a reference moved off the
// sheet becomes #REF!. Used when a cell that defines a shared formula is overwritten and the cells
// sharing it need the formula written out.
QString moveFormula(const QString& formula, int rows, int columns);

}  // namespace workbook

namespace workbook::detail {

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

}  // namespace workbook::detail
