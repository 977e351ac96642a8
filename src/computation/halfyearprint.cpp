/*
 * Builds the printed page of a half-year from the rows of promet and hands it to the viewer.
 * writeHalfYearPrint makes the period's folder, takes a view of promet and passes it to writePage,
 * which turns each row that has days into a table line and adds up the totals on the way.
 * openHalfYearPrint writes no page itself: it stores the page's name in the settings and starts
 * the viewer, so the page must have been written before.
 */
#include "computation/halfyearprint.h"
#include "platform/refusal.h"

#include "app/app.h"
#include "app/printout.h"
#include "app/viewer.h"
#include "computation/computationpage.h"
#include "computation/practicedays.h"

#include <QDir>
#include <stdexcept>

namespace computation {
namespace {

using app::Printout;

QString pageFile() { return QStringLiteral("ispisplace.html"); }

// Names the last argument of td, which would be a bare true at the calls.
constexpr bool bold = true;

void writePage(app::App& app, const HalfYear& p, const store::View& rows, const QString& path)
{
    const store::Table& promet = rows.table();
    const QLatin1StringView headCell{"align=center bgcolor=\"#99ccff\""};
    const QLatin1StringView right{"align=right"};
    // Read once, so the head and the end of the page carry the same moment.
    const QDateTime now = app.now();
    const int sobr = promet.field(QStringLiteral("sobr"));
    const int scov = promet.field(QStringLiteral("scov"));
    // Index 0 belongs to firstMonth: with firstMonth 9, October is at index 1. days and
    // monthTotals below use the same index.
    std::vector<int> dayFields;
    for (int m = p.firstMonth; m <= p.lastMonth; ++m)
        dayFields.push_back(promet.field(dayField(m)));

    Printout page;
    writePageHead(page, now, QStringLiteral("../stil.css"));
    writeSchoolAndTable(page, SchoolHeader::of(app));
    QString row = QStringLiteral("<tr>");
    for (const char* caption : {"r/b", "šifra", "ime i prezime"})
        td(row, headCell, QString::fromUtf8(caption), bold);
    // The bounds must match those of the dayFields loop, or the captions would stand over the
    // wrong months.
    for (int m = p.firstMonth; m <= p.lastMonth; ++m)
        td(row, headCell, monthName(m), bold);
    td(row, headCell, totalHeader(), bold);
    page.line(row + QStringLiteral("</tr>"));
    page.line(QStringLiteral("</thead>"));
    page.line(QStringLiteral("<tbody>"));

    // The rows of the period in the order porecov; those without days take no number.
    std::vector<int> monthTotals(dayFields.size(), 0);
    int number = 0;
    int periodTotal = 0;
    for (int recno : rows.recnos()) {
        const store::Row r = promet.row(recno);
        if (r.textAt(sobr) != p.period)
            continue;
        std::vector<int> days;
        int rowTotal = 0;
        for (int f : dayFields) {
            // Rounded before adding, so the totals agree with the figures printed: 2.5 and 2.5
            // print as 3 and 3 and add up to 6, not 5.
            days.push_back(int(std::lround(r.numberAt(f))));
            rowTotal += days.back();
        }
        // Skipped before number goes up and before the totals are touched, so the numbering has no
        // gaps.
        if (rowTotal <= 0)
            continue;
        const QString code = r.textAt(scov);
        row = QStringLiteral("<tr>");
        td(row, QLatin1StringView("align=center"), QStringLiteral("<i>%1</i>").arg(++number));
        td(row, {}, Printout::esc(code));
        td(row, {}, Printout::esc(pupilDisplayName(app, p.half, code)));
        for (size_t m = 0; m < days.size(); ++m) {
            // A zero still gets its empty cell; without it the later months would shift left.
            if (days[m] == 0)
                td(row, {}, {});
            else
                td(row, right, QString::number(days[m]));
            monthTotals[m] += days[m];
        }
        td(row, right, QString::number(rowTotal));
        page.line(row + QStringLiteral("</tr>"));
        periodTotal += rowTotal;
    }

    row = QStringLiteral("<tr>");
    // Spans the number, code and name columns, so each month total falls under its month.
    td(row, QLatin1StringView("colspan=3"), u" ");
    for (int total : monthTotals) {
        if (total == 0)
            td(row, {}, {});
        else
            td(row, right, QString::number(total), bold);
    }
    // Unlike a month total, this one is printed even when it is 0.
    td(row, right, QString::number(periodTotal), bold);
    page.line(row + QStringLiteral("</tr>"));
    writePageEnd(page, now);
    page.save(path);
}

}  // namespace

QString writeHalfYearPrint(app::App& app, app::Half half)
{
    const HalfYear& p = app::halfYear(half);
    const QString folder = p.period.trimmed();
    // mkpath also succeeds when the folder is already there, so printing again goes through.
    if (!QDir(app.workdir).mkpath(folder))
        platform::refuse(
            QStringLiteral("Ne mogu napraviti mapu %1.").arg(QDir::toNativeSeparators(app.path(folder))));
    const QString path = QDir(app.path(folder)).filePath(pageFile());

    store::Table& promet = app.store.table(QStringLiteral("promet"));
    app.store.select(promet.name());
    // The page reads the rows in the order porecov under the entry screen's filter; the screen's
    // row stays current, and promet is left in the order every print leaves it in, also when the
    // page fails.
    const store::View rows(promet, QStringLiteral("porecov"), promet.filter());
    // Set before writePage, so an exception there cannot skip it.
    promet.setOrder(QStringLiteral("pozicija"));
    writePage(app, p, rows, path);
    return path;
}

void openHalfYearPrint(app::App& app, app::Half half)
{
    app.settings.set(QStringLiteral("korexcel"),
                     app::halfYear(half).period.trimmed() + QLatin1Char('\\') + pageFile());
    app::openInViewer(app, app::viewer(app.settings, QStringLiteral("korpr_kispisplace")));
}

}  // namespace computation
