#include "computation/yearlyreport.h"

#include "app/app.h"
#include "app/helpers.h"
#include "app/viewer.h"
#include "computation/practicedays.h"

namespace computation {
namespace {

using app::Printout;

const QLatin1StringView headCentredWide{"colspan=2 align=center bgcolor=\"#99ccff\""};
const QLatin1StringView headRightWide{"colspan=6 align=right bgcolor=\"#99ccff\""};
const QLatin1StringView headCentred{"align=center bgcolor=\"#99ccff\""};
const QLatin1StringView centred{"align=center"};
const QLatin1StringView right{"align=right"};
const QLatin1StringView emptyMonth{"<td colspan=2></td>"};

constexpr bool bold = true;

void writeHeader(Printout& page, const YearlyComputation& year, double minimumMonthlyBasis)
{
    QString row = QStringLiteral("<tr>");
    for (const char* caption : {"r/b", "oib", "ime", "prezime", "razred<br>(1-8)", "razred<br>(9-12)"})
        td(row, headCentred, QString::fromUtf8(caption), bold);
    for (int m = 1; m <= 12; ++m)
        td(row, headCentredWide, monthName(m), bold);
    td(row, headCentredWide, totalHeader(), bold);
    page.line(row + QStringLiteral("</tr>"));

    row = QStringLiteral("<tr>");
    td(row, headRightWide, QString(QStringLiteral("osnovica po danu (") + app::zarez(minimumMonthlyBasis) +
                                   QStringLiteral(" / broj dana)")));
    for (int m = 1; m <= 12; ++m)
        td(row, headCentredWide, plainAmount(year.dailyBasis[size_t(m - 1)]));
    td(row, headCentredWide, {});
    page.line(row + QStringLiteral("</tr>"));

    row = QStringLiteral("<tr>");
    td(row, headRightWide, u" ");
    for (int m = 1; m <= 13; ++m) {
        td(row, headCentred, u"dana");
        td(row, headCentred, u"osnovica");
    }
    page.line(row + QStringLiteral("</tr>"));
}

// A month's days and bases, or one empty double cell when the month has no days.
void writeMonth(QString& row, int days, Cents bases, bool inBold)
{
    if (days == 0) {
        row += emptyMonth;
        return;
    }
    td(row, centred, QString::number(days), inBold);
    td(row, right, app::zarezCents(bases), inBold);
}

void writePupil(Printout& page, const ReportedPupil& p, QString& row)
{
    row.clear();
    row += QLatin1String("<tr>");
    td(row, centred, QString(QStringLiteral("<i>") + QString::number(p.number) + QStringLiteral("</i>")));
    td(row, {}, Printout::esc(p.oib));
    td(row, {}, Printout::esc(p.firstName));
    td(row, {}, Printout::esc(p.surname));
    td(row, centred, Printout::esc(p.class1));
    td(row, centred, Printout::esc(p.class2));
    for (size_t m = 0; m < 12; ++m)
        writeMonth(row, p.days[m], p.bases[m], false);
    td(row, centred, QString::number(p.totalDays), bold);
    td(row, right, app::zarezCents(p.yearlyBasis), bold);
    row += QLatin1String("</tr>");
    page.line(QString(row.constData(), row.size()));  // an exact copy: the buffer keeps its room
}

void writeTotals(Printout& page, const YearlyComputation& year)
{
    QString row = QStringLiteral("<tr>");
    td(row, QLatin1StringView("colspan=6"), u" ");
    for (size_t m = 0; m < 12; ++m)
        writeMonth(row, year.monthDays[m], year.monthBases[m], bold);
    td(row, centred, QString::number(year.totalDays), bold);
    td(row, right, app::zarezCents(year.totalBases), bold);
    page.line(row + QStringLiteral("</tr>"));
}

}  // namespace

QString plainAmount(Cents cents)
{
    const Cents magnitude = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2,%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

Printout yearlyReportPage(const YearlyComputation& year, const SchoolHeader& school, double minimumMonthlyBasis,
                          const QDateTime& now)
{
    Printout page;
    writePageHead(page, now, QStringLiteral("stil.css"));
    writeSchoolAndTable(page, school);
    writeHeader(page, year, minimumMonthlyBasis);
    page.line(QStringLiteral("</thead>"));
    page.line(QStringLiteral("<tbody>"));
    QString row;  // one buffer for every pupil's row
    row.reserve(2048);
    for (const ReportedPupil& p : year.pupils)
        writePupil(page, p, row);
    writeTotals(page, year);
    writePageEnd(page, now);
    return page;
}

QString writeYearlyReport(app::App& app)
{
    // The report reads both periods: no filter of a period is left standing.
    app.store.table(QStringLiteral("promet")).clearFilter();
    const YearlyComputation year = computeYear(app);
    const QString path = app.path(yearlyReportFile());
    yearlyReportPage(year, SchoolHeader::of(app), app.settings.number(QStringLiteral("korosnovica2")), app.now())
        .save(path);
    return path;
}

void openYearlyReport(app::App& app)
{
    app.settings.set(QStringLiteral("korexcel"), yearlyReportFile());
    app::hitivanka(app, app.settings.integer(QStringLiteral("korpr_kispisplace")));
}

}  // namespace computation
