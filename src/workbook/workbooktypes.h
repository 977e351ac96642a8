#pragma once
// The types every part of the workbook writer shares: the rows it writes and where they go, its
// error, and the office program that converts old .xls workbooks. This header includes no other
// of the writer's, so the writer's files all depend on it and never on each other in a circle.

#include "platform/refusal.h"
#include <QLatin1StringView>
#include <QString>
#include <chrono>
#include <stdexcept>

namespace workbook {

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
class WorkbookError : public platform::Refusal {
public:
    using Refusal::Refusal;
};

// The office program that converts old .xls workbooks; an empty program means none is installed.
struct OfficeConverter {
    QString program;
    std::chrono::milliseconds timeout{std::chrono::minutes(2)};  // per conversion
};

}  // namespace workbook
