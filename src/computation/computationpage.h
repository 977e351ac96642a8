#pragma once
// The parts that the yearly report page and the half-year print share: the head with its creation
// stamp, the school header, the fully ruled table and the footer with the date and time.

#include "app/pagekit.h"
#include "app/printout.h"

#include <QDateTime>
#include <QString>

namespace app {
class App;
}

namespace computation {

// The school's lines of the page header, taken from the settings.
struct SchoolHeader {
    QString name1, name2, place, oib;  // korime1, korime2, kormjesto, koroib
    static SchoolHeader of(const app::App& app);
};

// dd/mm/yyyy and hh:mm:ss of the moment, as the computation prints write them.
QString printDate(const QDateTime& moment);
QString printTime(const QDateTime& moment);

// From "<HTML>" to "<BODY>", linking the stylesheet at stylesheet ("stil.css", "../stil.css").
void writePageHead(app::Printout& page, const QDateTime& now, const QString& stylesheet);
// The three lines of the school header and the opening of the table with its "<thead>".
void writeSchoolAndTable(app::Printout& page, const SchoolHeader& school);
// From "</tbody>" to "</HTML>": the end of the table, the footer line with date "@" time, the end.
void writePageEnd(app::Printout& page, const QDateTime& now);

// Appends the cell "<td ATTRIBUTES>TEXT</td>" to a row, with the text in "<b>" when bold. The text
// is markup: values are escaped before.
inline void td(QString& row, QLatin1StringView attributes, QStringView text, bool bold = false)
{
    app::appendCell(row, attributes, text, bold);
}

}  // namespace computation
