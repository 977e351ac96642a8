#include "registry/classfile.h"

#include "registry/registrytext.h"

namespace registry {
namespace {

// The number the leading digits of a text make, leading blanks skipped; -1 without digits or
// beyond any date's range.
int leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    int value = -1;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80; ++i) {
        value = (value < 0 ? 0 : value) * 10 + (text[i].unicode() - '0');
        if (value > 99999)
            return -1;
    }
    return value;
}

// Splits one line into the columns of a row. A field that begins with a double quote runs to the
// closing quote (two quotes inside stand for one); what follows it up to the next ";" belongs to
// the field as written. A quote left open runs to the end of the line.
ClassFileRow splitLine(QStringView line)
{
    ClassFileRow row;
    const auto& widths = classColumnWidths();
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (int column = 0; column < classColumnCount && i <= n; ++column) {
        QString& out = row.columns[size_t(column)];
        const qsizetype width = widths[size_t(column)];
        const auto put = [&](QChar c) {
            if (out.size() < width)
                out.append(c);
        };
        if (i < n && line[i] == QLatin1Char('"')) {
            for (++i; i < n; ++i) {
                if (line[i] != QLatin1Char('"')) {
                    put(line[i]);
                } else if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                    put(line[i]);
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        for (; i < n && line[i] != QLatin1Char(';'); ++i)
            put(line[i]);
        ++i;  // past the ";" (or past the end)
    }
    row.datumrod = classFileDate(row[datrodc]);
    return row;
}

}  // namespace

const std::array<int, classColumnCount>& classColumnWidths()
{
    static const std::array<int, classColumnCount> widths = {
        10, 11, 40, 40, 10, 1, 40, 40, 40, 40, 80, 5, 80, 20, 20, 10, 10, 10, 10,
    };
    return widths;
}

QDate classFileDate(const QString& text)
{
    const QList<QStringView> parts = QStringView(text).split(QLatin1Char('-'));
    if (parts.size() < 3)
        return {};
    const int year = leadingNumber(parts[0]), month = leadingNumber(parts[1]), day = leadingNumber(parts[2]);
    if (year < 1 || year > 9999)
        return {};
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate();
}

std::vector<ClassFileRow> readClassFile(const QByteArray& bytes)
{
    // The UTF-8 byte-order mark as its bytes read in windows-1250: not part of the code it stands
    // before (files joined one after another bring it to later lines too).
    static const QString mark = QStringLiteral("\u010F\u00BB\u017C");
    std::vector<ClassFileRow> rows;
    const QString text = decodeRegistryText(bytes);
    forEachLine(text, [&](QStringView line) {
        if (line.startsWith(mark))
            line = line.mid(mark.size());
        rows.push_back(splitLine(line));
        return true;
    });
    return rows;
}

}  // namespace registry
