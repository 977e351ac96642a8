#pragma once
// The environment the whole program relies on: dates as dd/mm/yyyy with the two-digit-year rule,
// numbers with a decimal comma and a point between thousands, colours as red + 256*green + 65536*blue.

#include <QColor>
#include <QDate>
#include <QString>

namespace app {

// Sets the program-wide locale (Croatian number forms). Called once at start-up.
void setEnvironment();

QString formatDate(const QDate& d);   // "03/09/2012", empty for an empty date
// Reads dd/mm/yyyy, d/m/yy and the like; a two-digit year 60..99 is 19yy, 00..59 is 20yy.
// An empty text gives an empty (null) date with ok true; a text that is no date gives a null date
// with ok false.
QDate parseDate(const QString& text, bool* ok = nullptr);

// A number with a decimal comma, grouped by thousands with points: 3.321,96.
QString formatNumber(double value, int decimals);
// Reads "3.321,96", "3321,96" or "3321.96"; ok false when the text is no number.
double parseNumber(const QString& text, bool* ok = nullptr);

QColor colourOf(double setting);  // a colour setting (boja1..boja4) as a colour
double settingOf(const QColor& c);

}  // namespace app
