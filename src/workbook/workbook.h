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

#include <QLatin1StringView>
#include <QString>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace platform {
class Platform;
}

namespace computation {

// The ministry's workbook is open when a window title holds this text (letter case ignored); the
// caller refuses to fill it then.
inline constexpr QLatin1StringView workbookWindowTitle{"OsiguranjePraksa_Ucenici"};

// The first sheet's row of the first pupil and the columns that are written.
inline constexpr int workbookFirstRow = 13;
inline constexpr int workbookOibColumn = 2;        // B
inline constexpr int workbookFirstNameColumn = 3;  // C
inline constexpr int workbookSurnameColumn = 4;    // D
inline constexpr int workbookBasisColumn = 7;      // G

// One reported pupil, in list order.
struct WorkbookLine {
    QString oib;
    QString firstName;
    QString surname;
    qint64 basisCents = 0;  // the yearly basis in cents
};

// A workbook that cannot be opened, written or saved; the message is Croatian, for the error handler.
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The office program that converts old .xls workbooks; an empty program means none is installed.
struct OfficeConverter {
    QString program;
    std::chrono::milliseconds timeout{std::chrono::minutes(2)};  // per conversion
};

// LibreOffice's soffice where it is installed (the search path, and its usual folders on Windows).
OfficeConverter findOfficeConverter(const platform::Platform& os);

// Fills the workbook at path with the lines and saves it in place. Throws WorkbookError.
// An old .xls goes through LibreOffice, which os starts.
void fillWorkbook(const QString& path, const std::vector<WorkbookLine>& lines, platform::Platform& os);
void fillWorkbook(const QString& path, const std::vector<WorkbookLine>& lines, const OfficeConverter& office,
                  platform::Platform& os);

// A formula moved by the given number of rows and columns, as a spreadsheet program moves it when the
// formula is copied: relative references move, absolute ones ($) stay, and a reference moved off the
// sheet becomes #REF!. Used when a cell that defines a shared formula is overwritten and the cells
// sharing it need the formula written out.
QString moveFormula(const QString& formula, int rows, int columns);

}  // namespace computation
