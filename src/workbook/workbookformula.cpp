/*
 * Translates between cell names and row and column numbers, and rewrites a formula's references as
 * if it were copied to another cell. The rewriting is a single pass from left to right: quoted and
 * bracketed runs are copied untouched, then row ranges, column ranges and cell references are
 * tried at each place where a name or number starts, and what fits none of them is copied whole.
 * The parsing functions reject positions outside the sheet limits, which moved references are
 * checked against too.
 */
#include "workbook/workbookformula.h"

#include <QRegularExpression>

namespace workbook {

namespace detail {

// Reads the letters as digits from 1 to 26: AA is 1 * 26 + 1 = 27, and XFD is 16384, the last
// column. Case is ignored and empty text gives 0. Checking the limit after every letter also keeps
// a long word from overflowing the int.
int columnFromLetters(QStringView letters)
{
    int column = 0;
    for (QChar ch : letters) {
        const char16_t c = ch.toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return 0;
        column = column * 26 + (c - u'A' + 1);
        if (column > maxColumn)
            return 0;
    }
    return column;
}

QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        // There is no digit for zero, so 1 is taken off before each division: 28 gives 27 % 26 =
        // 1, a B, then 27 / 26 = 1, an A, hence AB.
        letters.prepend(QChar(u'A' + (column - 1) % 26));
        column = (column - 1) / 26;
    }
    return letters;
}

QString cellName(int row, int column) { return columnLetters(column) + QString::number(row); }

std::optional<CellRef> parseCellRef(QStringView text)
{
    qsizetype split = 0;
    // Splits at the first character that is not a letter, so B13 becomes B and 13. Dollar signs
    // are not accepted here, since $ leaves the column part empty.
    while (split < text.size() && text[split].isLetter())
        ++split;
    bool ok = false;
    const int row = text.mid(split).toInt(&ok);
    const int column = columnFromLetters(text.left(split));
    if (!ok || row < 1 || row > maxRow || column == 0)
        return std::nullopt;
    return CellRef{row, column};
}

std::optional<std::pair<CellRef, CellRef>> parseRange(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    const auto first = parseCellRef(colon < 0 ? text : text.left(colon));
    // A single cell is returned as both ends. The ends are not put in order: B2:A1 comes back as
    // written.
    const auto last = colon < 0 ? first : parseCellRef(text.mid(colon + 1));
    if (!first || !last)
        return std::nullopt;
    return std::pair{*first, *last};
}

namespace {

// Formula moving: a cell reference (A1, $A1, A$1, $A$1), a range of whole columns (A:C) or of
// whole rows (1:3), each matched only where a name or number starts.
const QRegularExpression& cellReference()
{
    // Three letters can run past XFD, so the column is checked again after matching. Seven digits
    // at most keep the row number well inside an int.
    static const QRegularExpression re(QStringLiteral(R"((\$?)([A-Za-z]{1,3})(\$?)([0-9]{1,7}))"));
    return re;
}
const QRegularExpression& columnRange()
{
    static const QRegularExpression re(QStringLiteral(R"((\$?)([A-Za-z]{1,3}):(\$?)([A-Za-z]{1,3}))"));
    return re;
}
const QRegularExpression& rowRange()
{
    static const QRegularExpression re(QStringLiteral(R"((\$?)([0-9]{1,7}):(\$?)([0-9]{1,7}))"));
    return re;
}

bool isNameCharacter(QChar ch)
{
    // The dollar sign counts as part of a name, so $A$1 is tried as a reference from its first
    // character instead of being copied as punctuation.
    return ch.isLetterOrNumber() || ch == u'_' || ch == u'.' || ch == u'\\' || ch == u'$';
}

// Copies a quoted run ("text" or 'sheet name', the quote doubled inside) from i on.
qsizetype copyQuoted(const QString& formula, qsizetype i, QString& out)
{
    const QChar quote = formula[i];
    out += quote;
    // Ends just past the closing quote, or at the end of the formula when the quote is never
    // closed.
    for (++i; i < formula.size(); ++i) {
        out += formula[i];
        if (formula[i] == quote) {
            if (i + 1 < formula.size() && formula[i + 1] == quote)
                out += formula[++i];
            else
                return i + 1;
        }
    }
    return i;
}

}  // namespace

}  // namespace detail

QString moveFormula(const QString& formula, int rows, int columns)
{
    using namespace detail;
    const QString invalid = QStringLiteral("#REF!");
    // A captured dollar sign makes that half of the reference absolute, so the value stays as it
    // is.
    auto moved = [](const QString& dollar, int value, int by) {
        return dollar.isEmpty() ? value + by : value;
    };
    // Matches only at the given position, and only if the name ends there. In LOG10(A1) the
    // pattern fits LOG10, but the bracket after it shows a function; in Q1!A1 the exclamation mark
    // shows a sheet name.
    auto matchAt = [&](const QRegularExpression& re, qsizetype at) {
        const QRegularExpressionMatch match = re.match(formula, at, QRegularExpression::NormalMatch,
                                                       QRegularExpression::AnchorAtOffsetMatchOption);
        const qsizetype end = match.capturedEnd();
        const bool whole = match.hasMatch()
                           && (end >= formula.size()
                               || (!isNameCharacter(formula[end]) && formula[end] != u'('
                                   && formula[end] != u'!' && formula[end] != u'['));
        return whole ? match : QRegularExpressionMatch();
    };

    QString out;
    qsizetype i = 0;
    while (i < formula.size()) {
        const QChar ch = formula[i];
        if (ch == u'"' || ch == u'\'') {
            i = copyQuoted(formula, i, out);
            continue;
        }
        if (ch == u'[') {  // a table's column or an outside workbook: never moved
            // Brackets can nest, as in Table1[[#All],[Sum]], so the depth is counted and copying
            // stops when the outermost one closes.
            int depth = 0;
            do {
                depth += formula[i] == u'[' ? 1 : formula[i] == u']' ? -1 : 0;
                out += formula[i++];
            } while (i < formula.size() && depth > 0);
            continue;
        }
        if (!isNameCharacter(ch)) {
            out += ch;
            ++i;
            continue;
        }

        if (const auto match = matchAt(rowRange(), i); match.hasMatch()) {
            const int first = moved(match.captured(1), match.captured(2).toInt(), rows);
            const int last = moved(match.captured(3), match.captured(4).toInt(), rows);
            // One end off the sheet turns the whole range into #REF!: 1:3 moved up by one row
            // would start at 0. With $1:3 the same move gives $1:2.
            out += (first < 1 || last < 1 || first > maxRow || last > maxRow)
                       ? invalid
                       : match.captured(1) + QString::number(first) + u':' + match.captured(3)
                             + QString::number(last);
            i = match.capturedEnd();
            continue;
        }
        if (const auto match = matchAt(columnRange(), i); match.hasMatch()) {
            const int first = moved(match.captured(1), columnFromLetters(match.captured(2)), columns);
            const int last = moved(match.captured(3), columnFromLetters(match.captured(4)), columns);
            out += (first < 1 || last < 1 || first > maxColumn || last > maxColumn)
                       ? invalid
                       : match.captured(1) + columnLetters(first) + u':' + match.captured(3)
                             + columnLetters(last);
            i = match.capturedEnd();
            continue;
        }
        if (const auto match = matchAt(cellReference(), i); match.hasMatch()) {
            const int column = columnFromLetters(match.captured(2));
            const int row = match.captured(4).toInt();
            // Something like XYZ12 looks like a cell, but XYZ is column 16900, past the limit, so
            // it falls through and is copied as a name.
            if (column > 0 && row >= 1 && row <= maxRow) {
                // The ends of a range such as A1:$B$2 are moved one by one, with the colon copied
                // between them: two rows down and one column right gives B3:$B$2.
                const int newColumn = moved(match.captured(1), column, columns);
                const int newRow = moved(match.captured(3), row, rows);
                out += (newColumn < 1 || newColumn > maxColumn || newRow < 1 || newRow > maxRow)
                           ? invalid
                           : match.captured(1) + columnLetters(newColumn) + match.captured(3)
                                 + QString::number(newRow);
                i = match.capturedEnd();
                continue;
            }
        }

        // Any other name or number is copied whole; a number's exponent sign goes with it (1E+5).
        const bool number = ch.isDigit();
        // Taking the whole name keeps A1 inside MyA1 from being matched later. The first character
        // is known to be a name character, so the outer loop always advances.
        while (i < formula.size() && isNameCharacter(formula[i])) {
            out += formula[i++];
            if (number && (out.back() == u'E' || out.back() == u'e') && i < formula.size()
                && (formula[i] == u'+' || formula[i] == u'-'))
                out += formula[i++];
        }
    }
    return out;
}

}  // namespace workbook
