#include "app/environment.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace app {
namespace {

bool isEmptyDate(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("/  /") || t == QLatin1String("//");
}

// The date a text names; a null date for an empty text or one that is no date.
QDate readDate(const QString& text)
{
    const QString t = text.trimmed();
    if (isEmptyDate(t))
        return QDate();
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})[/.\\-] ?(\\d{1,2})[/.\\-] ?(\\d{2}|\\d{4})\\.?$"));
    // The digits alone, as a user types them into a dd/mm/yyyy field: 05032009 or 050309.
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    auto m = re.match(t);
    if (!m.hasMatch())
        m = digits.match(t);
    if (!m.hasMatch())
        return QDate::fromString(t, Qt::ISODate);
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year >= 60 ? 1900 : 2000;
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

}  // namespace

void setEnvironment()
{
    QLocale hr(QLocale::Croatian, QLocale::Croatia);
    hr.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(hr);
}

QString formatDate(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate parseDate(const QString& text, bool* ok)
{
    const QDate d = readDate(text);
    if (ok)
        *ok = d.isValid() || isEmptyDate(text);
    return d.isValid() ? d : QDate();
}

QString formatNumber(double value, int decimals)
{
    return QLocale(QLocale::Croatian, QLocale::Croatia).toString(value, 'f', decimals);
}

std::optional<qint64> readAmount(const QString& text)
{
    // Digit runs and the single marks between them: "3.321,15" is 3 . 321 , 15.
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    QStringList groups;
    QString marks;
    QString run;
    for (const QChar c : t) {
        if (c.isDigit() && c.unicode() < 128) {
            run += c;
            continue;
        }
        const bool blank = c.isSpace();  // a blank, a no-break space or a narrow one between thousands
        if (!blank && c != QLatin1Char('.') && c != QLatin1Char(','))
            return std::nullopt;
        if (run.isEmpty())
            return std::nullopt;  // two marks in a row, or a mark before any digit
        groups << run;
        run.clear();
        marks += blank ? QLatin1Char(' ') : c;
    }
    if (run.isEmpty())
        return std::nullopt;  // empty, or a mark at the end
    groups << run;

    QString cents = QStringLiteral("00");
    QChar decimal;
    if (!marks.isEmpty() && marks.back() != QLatin1Char(' ') && groups.back().size() <= 2) {
        cents = groups.takeLast().leftJustified(2, QLatin1Char('0'));
        decimal = marks.back();
        marks.chop(1);
    }
    // What is left is the whole part: one run, or thousands split by one kind of mark that is not
    // the decimal mark ("3.321.15" and "3,321,15" say nothing plain).
    if (!marks.isEmpty()) {
        const QChar separator = marks.front();
        if (marks.count(separator) != marks.size() || separator == decimal || groups.front().size() > 3)
            return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3)
                return std::nullopt;
    }
    const QString whole = groups.join(QString());
    if (whole.size() > 15)
        return std::nullopt;
    const qint64 value = whole.toLongLong() * 100 + cents.toLongLong();
    return negative ? -value : value;
}

QColor colourOf(double setting)
{
    const auto n = static_cast<long long>(std::llround(setting));
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

double settingOf(const QColor& c) { return double(c.red() + 256 * c.green() + 65536 * c.blue()); }

}  // namespace app
