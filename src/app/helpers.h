#pragma once
// Small functions that many screens and printouts share: the amount form of printouts, the
// folder-safe form of a name, the date-and-time stamp, the repair of Croatian letters in imported
// text, the cell colours of list views and the table opening line of printed lists.

#include "app/choices.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace app {

// An amount rounded to whole cents, halves away from zero, as the decimal number it stands for:
// 1.005 gives 101 although the double closest to 1.005 lies just below it. Throws
// std::domain_error for infinities and NaN.
qint64 roundToCents(double amount);

// The amount in printout form: points between thousands, a decimal comma, two decimals and the
// sign in front, without blanks (3321.96 gives 3.321,96; -0.5 gives -0,50).
QString amountText(double amount);
QString amountTextCents(qint64 cents);

// The name with every character removed that does not belong in a folder or file name: blanks,
// the Croatian letters, quotes, comma, point, slash and asterisk, and everything else a file
// system refuses or reads as a way out of the folder (backslash, colon, ?, <, >, |, controls).
// The letters are removed, not replaced: "Škola Čakovec" gives "kolaakovec".
QString folder(const QString& name);

// The date-and-time stamp ddmmyyyyhhmmss (14 digits) of the given moment.
QString timestamp14(const QDateTime& moment);

// Imported text with its Croatian letters repaired: the 7-bit YUSCII forms ("[ime" is Šime) and
// the UTF-8 bytes read as windows-1250 ("Ä†iro" is Ćiro) become the letters. Blanks at both ends
// are removed.
QString repairCroatianLetters(const QString& text);

// The colour of a list-view cell. kind is the column's shading kind (1 or 2); deleted, selected
// (the pupil's selekt mark) and current (the record is the current row) describe the row's record.
QColor cellColour(int kind, bool deleted, bool current);
QColor pupilCellColour(int kind, bool deleted, bool selected, bool current);

// The border colour a printed list names for its tables.
enum class Border { Grey, Black };

// The line that opens a table of a printed list in the line style (korcrte); empty for a style
// the program does not know.
QString tableOpeningLine(LineStyle style, Border border);

}  // namespace app
