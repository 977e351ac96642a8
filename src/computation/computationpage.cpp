/*
 * Writes the opening and the closing of the computation prints as lines of HTML. The three writers
 * belong in a fixed order: the page head, the school header with the start of the table, then the
 * page end, with the caller's rows between the last two. writeSchoolAndTable() leaves "<thead>"
 * open, so the caller closes it and opens the "<tbody>" that writePageEnd() closes.
 */
#include "computation/computationpage.h"

#include "app/app.h"
#include "app/environment.h"
#include "app/pagekit.h"

namespace computation {

using app::Printout;

SchoolHeader SchoolHeader::of(const app::App& app)
{
    const app::Settings& s = app.settings;
    return {s.text(QStringLiteral("korime1")), s.text(QStringLiteral("korime2")),
            s.text(QStringLiteral("kormjesto")), s.text(QStringLiteral("koroib"))};
}

QString printDate(const QDateTime& moment) { return app::formatDate(moment.date()); }
QString printTime(const QDateTime& moment) { return moment.time().toString(QStringLiteral("HH:mm:ss")); }

void writePageHead(Printout& page, const QDateTime& now, const QString& stylesheet)
{
    app::writePageHead(
        page, app::PageHead{QStringLiteral("Ispis obračuna"), stylesheet, true, QStringLiteral("\t")}, now);
}

void writeSchoolAndTable(Printout& page, const SchoolHeader& school)
{
    // The school's values are plain text from the settings, so they are escaped before they enter
    // the markup.
    page.line(QStringLiteral("<h4>") + Printout::esc(school.name1) + QStringLiteral("<br>")
              + Printout::esc(school.name2) + QStringLiteral("<br>"));
    page.line(Printout::esc(school.place) + QStringLiteral("<br>"));
    page.line(QStringLiteral("OIB: ") + Printout::esc(school.oib) + QStringLiteral("</h4>"));
    page.line(QStringLiteral("<TABLE WIDTH=97% BORDER=1 BORDERCOLOR=\"#BBBBBB\" CELLPADDING=4 CELLSPACING=0 "
                             "FRAME=BOX RULES=ALL>"));
    page.line(QStringLiteral("<thead>"));
}

void writePageEnd(Printout& page, const QDateTime& now)
{
    page.line(QStringLiteral("</tbody>"));
    page.line(QStringLiteral("</table>"));
    page.line(app::dateTimeFooter(now));
    page.line(QStringLiteral("</BODY>"));
    page.line(QStringLiteral("</HTML>"));
}

}  // namespace computation
