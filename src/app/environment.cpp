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
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})[/.\\-](\\d{1,2})[/.\\-](\\d{2}|\\d{4})\\.?$"));
    const auto m = re.match(t);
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

double parseNumber(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool good = false;
    const double v = t.toDouble(&good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

QColor colourOf(double setting)
{
    const auto n = static_cast<long long>(std::llround(setting));
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

double settingOf(const QColor& c)
{
    return double(c.red() + 256 * c.green() + 65536 * c.blue());
}

}  // namespace app
