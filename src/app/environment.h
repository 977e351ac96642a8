#pragma once
// The environment the whole program relies on: dates as dd/mm/yyyy with the two-digit-year rule,
// numbers with a decimal comma and a point between thousands, colours as red + 256*green + 65536*blue.

#include <QColor>
#include <QDate>
#include <QString>
#include <optional>

namespace app {

// Sets the program-wide locale (Croatian number forms). Called once at start-up.
void setEnvironment();

QString formatDate(const QDate& d);  // "03/09/2012", empty for an empty date
// Reads dd/mm/yyyy, d/m/yy, d.m.yyyy. and the like, and the digits alone as typed into a date
// field: ddmmyyyy or ddmmyy. A two-digit year 60..99 is 19yy, 00..59 is 20yy. An empty text gives
// an empty (null) date with ok true; a text that is no date (31/02/2009) gives a null date with ok
// false.
QDate parseDate(const QString& text, bool* ok = nullptr);

// A number with a decimal comma, grouped by thousands with points: 3.321,96.
QString formatNumber(double value, int decimals);
// An amount as a user types it, in cents: "3321,15", "3.321,15", "3321.15", "3 321,15" and
// "3321" are all read as meant. A point or a comma followed by one or two digits at the end is the
// decimal mark; followed by three digits it separates thousands, as a blank does. Nothing for a
// text that cannot be read so (an empty one, "3.32.1", "3,321.15.", letters).
std::optional<qint64> readAmount(const QString& text);

QColor colourOf(double setting);  // a colour setting (boja1..boja4) as a colour
double settingOf(const QColor& c);

}  // namespace app
