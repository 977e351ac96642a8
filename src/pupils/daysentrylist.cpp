/*
 * Builds an HTML page of blank day cells for handwriting, saves it and opens it. The classes are
 * gathered first from all undeleted selected records; then each class gets a heading and a table
 * filled from the records the register currently shows. The header row, its colspan and the body
 * cells all derive from the same month list plus one total column, so they must change together.
 */
#include "pupils/daysentrylist.h"

#include "app/app.h"
#include "app/pagekit.h"
#include "app/printout.h"
#include "pupils/pupilrecords.h"

#include <algorithm>

namespace pupils {
namespace {

QString txt(const char* text) { return QString::fromUtf8(text); }

// The tag is left open on purpose: each use adds its own attributes, if needed, and the closing
// bracket.
const QString headCell = QStringLiteral("<TD BGCOLOR=\"#99ccff\" ALIGN=CENTER");

}  // namespace

QString daysEntryListFile(app::Half half) { return app::halfYear(half).daysEntryList; }

app::Printout daysEntryList(app::App& app, app::Half half)
{
    using app::Printout;
    const store::Table& reg = app.store.table(app::halfYear(half).registerName);
    // The field numbers are looked up once and reused for every record in both loops.
    const int selekt = reg.field(QStringLiteral("selekt"));
    const int razred = reg.field(QStringLiteral("razred"));

    // The classes of the selected pupils, whatever the display filter shows.
    QStringList classes;
    // Record numbers run from 1 to countAll() inclusive, and deleted records are among them, hence
    // the test below.
    for (int r = 1; r <= reg.countAll(); ++r) {
        const store::Row row = reg.row(r);
        if (!row.deleted() && row.value(selekt).toBool())
            classes << row.value(razred).toString();
    }
    // Sorting puts equal classes side by side, which unique needs, and also sets the order of the
    // blocks.
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());

    const QStringList months = app::halfYear(half).monthNames();
    const QString school = app.settings.text(QStringLiteral("korime1"));
    const QString address = app.settings.text(QStringLiteral("korime2a")) + QLatin1Char(' ')
                            + app.settings.text(QStringLiteral("korime2b"));
    const QString year = app.settings.text(QStringLiteral("korgodina"));
    const app::LineStyle lineStyle = app::lineStyle(app.settings);
    const int classWidth = reg.def().fields[size_t(razred)].width;

    Printout page;
    app::writePageHead(page, app::PageHead{txt("popis učenika na praksi"), QStringLiteral("stil.css"), false},
                       app.now());
    for (qsizetype c = 0; c < classes.size(); ++c) {
        const QString& cls = classes[c];
        page.line(app::fontHeading(3, Printout::esc(school)));
        page.line(app::fontHeading(2, Printout::esc(address)));
        page.line(app::fontHeading(3, Printout::esc(cls.leftJustified(classWidth))));
        page.tableOpening(lineStyle, app::Border::Black);
        page.line(QStringLiteral("<TBODY>"));
        page.line(QStringLiteral("<TR VALIGN=CENTER>"));
        page.line(headCell + QStringLiteral(" rowspan=2><B>Po.</B></TD>"));
        page.line(headCell + txt(" rowspan=2><B>šifra</B></TD>"));
        page.line(headCell + txt(" rowspan=2><B>učenik</B></TD>"));
        // The heading spans the months and the total: four months give a colspan of 5.
        page.line(headCell
                  + QStringLiteral(" colspan=%1><B>BROJ DANA PROVEDENIH NA PRAKSI ").arg(months.size() + 1)
                  + Printout::esc(year) + QStringLiteral(".</B></TD>"));
        page.line(QStringLiteral("</TR>"));
        page.line(QStringLiteral("<TR VALIGN=CENTER>"));
        for (const QString& m : months)
            page.line(headCell + QLatin1Char('>') + m + QStringLiteral("</TD>"));
        page.line(headCell + QStringLiteral("><b>ukupno</b></TD>"));
        page.line(QStringLiteral("</TR>"));
        // Numbering restarts at 1 in each class.
        int number = 0;
        // This loop goes through the visible records while the classes came from all of them, so a
        // class whose selected pupils are all filtered out still gets its headings and a table
        // without pupil rows.
        for (int recno : reg.visible()) {
            const store::Row row = reg.row(recno);
            if (!row.value(selekt).toBool() || !store::same(row.value(razred).toString(), cls))
                continue;
            page.line(QStringLiteral("<TR VALIGN=CENTER>"));
            page.line(app::cell(QStringLiteral("CENTER"), QString::number(++number)));
            page.line(app::cell(QStringLiteral("LEFT"), Printout::esc(row.padded(QStringLiteral("scov")))));
            page.line(app::cell(
                QStringLiteral("LEFT"),
                Printout::esc(row.padded(QStringLiteral("imecov")) + row.padded(QStringLiteral("prezcov"))),
                true));
            // The bound is inclusive to add the cell for the total: four months give m from 0 to
            // 4, five cells, matching the header.
            for (qsizetype m = 0; m <= months.size(); ++m)
                page.line(app::cell(QStringLiteral("CENTER"), QStringLiteral("<br>_____________")));
            page.line(QStringLiteral("</TR>"));
        }
        page.line(QStringLiteral("</TBODY>"));
        page.line(QStringLiteral("</TABLE>"));
        // The break goes between blocks only, so three classes get two breaks and nothing follows
        // the last table.
        if (c + 1 < classes.size())
            page.line(QStringLiteral("<P class=\"breakhere\">"));
    }
    // With no selected pupils the loop adds nothing and the page is just its head and these
    // closing tags.
    page.line(QStringLiteral("</BODY>"));
    page.line(QStringLiteral("</HTML>"));
    return page;
}

QString writeDaysEntryList(app::App& app, app::Half half)
{
    const QString path = app.path(daysEntryListFile(half));
    // The file is saved before it is opened, so the associated program finds the new page.
    daysEntryList(app, half).save(path);
    app.ui().flash(QStringLiteral("Gotovo"), 100);
    app.os().openWithAssociated(path, false);
    return path;
}

}  // namespace pupils
