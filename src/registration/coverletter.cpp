/*
 * Composes the cover letter as lines of HTML from the settings and a pupil count, and saves it to
 * a file. coverLetterPage only reads the application and returns the page, so the letter can be
 * built without writing anything; writeCoverLetter adds the path and the saving. The lines appear
 * in the order of one list, which also closes the BODY and HTML elements at its end.
 */
#include "registration/coverletter.h"

#include "app/app.h"
#include "app/environment.h"
#include "app/pagekit.h"

namespace registration {

using app::Printout;

// The count is padded on the left to ten characters: 25 gets eight blanks in front. The largest
// int has ten digits, so no count outgrows the field.
Printout coverLetterPage(const app::App& app, int markedCount)
{
    const app::Settings& s = app.settings;
    // Setting texts enter the markup through this helper, and so through Printout::esc; a further
    // setting on the letter should take the same way.
    const auto value = [&s](const char* name) { return Printout::esc(s.text(QString::fromLatin1(name))); };
    // The place-and-date line adds its own full stop after this result, while the two insurance
    // dates are printed just as formatDate returns them.
    const auto date = [&s](const char* name) { return app::formatDate(s.date(QString::fromLatin1(name))); };
    // Shared by the borderless tables at the top and the bottom, so both keep the same width; the
    // bordered table between them spells out its own tag.
    const QString plainTable = QStringLiteral("<TABLE WIDTH=97% BORDER=0 CELLPADDING=4 CELLSPACING=0>");

    Printout page;
    // Has to come before the loop, because the list below holds only the body and the closing
    // tags.
    app::writePageHead(page, app::PageHead::titled(QStringLiteral("popratni dopis")), app.now());
    // Each element becomes one line of the page, and pieces joined with + stay on one line. Rows
    // and tables are opened and closed by separate elements, so an element moved or removed needs
    // its partner treated likewise. The cell widths of a row add up to 100: 33 + 34 + 33 and 40 +
    // 20 + 40.
    for (const QString& l : {
             plainTable,
             QStringLiteral("<tr>"),
             QStringLiteral("<td align=\"left\">NAZIV OBVEZNIKA UPLATE: <b>") + value("kormin1")
                 + QLatin1Char(' ') + value("kormin2") + QLatin1Char(' ') + value("kormin3")
                 + QStringLiteral("</b></td>"),
             QStringLiteral("<td align=\"right\">BROJ OBVEZNIKA UPLATE: <b>114/675361</b></td>"),
             QStringLiteral("</tr>"),
             QStringLiteral("<tr>"),
             QStringLiteral("<td align=\"left\">NAZIV PODNOSITELJA PRIJAVE: <b>") + value("korime1")
                 + QLatin1Char(' ') + value("korime2") + QStringLiteral("</b></td>"),
             QStringLiteral("<td align=\"right\"> </td>"),
             QStringLiteral("</tr>"),
             QStringLiteral("</table>"),
             QStringLiteral("<br><br><br><br>"),
             QStringLiteral(
                 "<h3 class=\"centered\">Prijava za obvezno zdravstveno osiguranje za slučaj ozljede na radu "
                 "odnosno profesionalne bolesti - POPRATNI DOPIS</h3>"),
             QStringLiteral("<br><br><br>"),
             QStringLiteral("<TABLE WIDTH=97% BORDER=1 CELLPADDING=4 CELLSPACING=0 FRAME=BOX RULES=ALL>"),
             QStringLiteral("<tr>"),
             QStringLiteral("<td align=\"center\"><b>ukupan broj osoba koje se osigurava</b></td>"),
             QStringLiteral("<td align=\"center\"><b>datum početka osiguranja</b></td>"),
             QStringLiteral("<td align=\"center\"><b>datum prestanka osiguranja</b></td>"),
             QStringLiteral("</tr>"),
             QStringLiteral("<tr>"),
             QStringLiteral("<td width=33% align=\"center\"><b>")
                 + QString::number(markedCount).rightJustified(10) + QStringLiteral("</b></td>"),
             QStringLiteral("<td width=34% align=\"center\"><b>") + date("kordatpocos")
                 + QStringLiteral("</b></td>"),
             QStringLiteral("<td width=33% align=\"center\"><b>") + date("kordatpreos")
                 + QStringLiteral("</b></td>"),
             QStringLiteral("</tr>"),
             QStringLiteral("</table>"),
             QStringLiteral("<br><br><br><br>"),
             plainTable,
             QStringLiteral("<tr>"),
             QStringLiteral("<td align=\"center\" width=40%>") + value("kormjesto") + QStringLiteral(", ")
                 + date("kordatum") + QStringLiteral(".</td>"),
             QStringLiteral("<td align=\"center\" width=20%>M. P.</td>"),
             QStringLiteral("<td align=\"center\" width=40%><br><br><br>______________________<p "
                            "class=\"sitnaslova\">Ovlaštena osoba podnositelja prijave</p></td>"),
             QStringLiteral("</tr>"),
             QStringLiteral("</table>"),
             QStringLiteral("</BODY>"),
             QStringLiteral("</HTML>"),
         })
        page.line(l);
    return page;
}

QString writeCoverLetter(app::App& app, int markedCount)
{
    // The same path is used for saving and returned, so the caller can reach the letter without
    // building its name again.
    const QString path = app.path(coverLetterFile());
    coverLetterPage(app, markedCount).save(path);
    return path;
}

}  // namespace registration
