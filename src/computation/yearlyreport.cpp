#include "computation/yearlyreport.h"

#include "app/app.h"
#include "app/helpers.h"
#include "app/viewer.h"

namespace computation {
namespace {

using app::Printout;

const QLatin1StringView headCentredWide{"colspan=2 align=center bgcolor=\"#99ccff\""};
const QLatin1StringView headRightWide{"colspan=6 align=right bgcolor=\"#99ccff\""};
const QLatin1StringView headCentred{"align=center bgcolor=\"#99ccff\""};
const QLatin1StringView centred{"align=center"};
const QLatin1StringView right{"align=right"};
const QLatin1StringView emptyMonth{"<td colspan=2></td>"};

QString bold(const QString& text) { return QStringLiteral("<b>") + text + QStringLiteral("</b>"); }

void writeHeader(Printout& page, const YearlyComputation& year, double minimumMonthlyBasis)
{
    QString row = QStringLiteral("<tr>");
    for (const char* caption : {"r/b", "oib", "ime", "prezime", "razred<br>(1-8)", "razred<br>(9-12)"})
        row += cell(headCentred, bold(QString::fromUtf8(caption)));
    for (int m = 1; m <= 12; ++m)
        row += cell(headCentredWide, bold(monthCaption(m)));
    row += cell(headCentredWide, bold(QStringLiteral("ukupno")));
    page.line(row + QStringLiteral("</tr>"));

    row = QStringLiteral("<tr>");
    row += cell(headRightWide, QStringLiteral("osnovica po danu (") + app::zarez(minimumMonthlyBasis) +
                                   QStringLiteral(" / broj dana)"));
    for (int m = 1; m <= 12; ++m)
        row += cell(headCentredWide, plainAmount(year.dailyBasis[size_t(m - 1)]));
    row += cell(headCentredWide, QString());
    page.line(row + QStringLiteral("</tr>"));

    row = QStringLiteral("<tr>");
    row += cell(headRightWide, QStringLiteral(" "));
    for (int m = 1; m <= 13; ++m)
        row += cell(headCentred, QStringLiteral("dana")) + cell(headCentred, QStringLiteral("osnovica"));
    page.line(row + QStringLiteral("</tr>"));
}

void writePupil(Printout& page, const ReportedPupil& p)
{
    QString row;
    row.reserve(1200);
    row += QLatin1String("<tr>");
    row += cell(centred, QStringLiteral("<i>%1</i>").arg(p.number));
    row += cell({}, Printout::esc(p.oib));
    row += cell({}, Printout::esc(p.firstName));
    row += cell({}, Printout::esc(p.surname));
    row += cell(centred, Printout::esc(p.class1));
    row += cell(centred, Printout::esc(p.class2));
    for (size_t m = 0; m < 12; ++m) {
        if (p.days[m] == 0) {
            row += emptyMonth;
            continue;
        }
        row += cell(centred, QString::number(p.days[m]));
        row += cell(right, app::zarezCents(p.bases[m]));
    }
    row += cell(centred, bold(QString::number(p.totalDays)));
    row += cell(right, bold(app::zarezCents(p.yearlyBasis)));
    row += QLatin1String("</tr>");
    page.line(row);
}

void writeTotals(Printout& page, const YearlyComputation& year)
{
    QString row = QStringLiteral("<tr>");
    row += cell(QLatin1StringView("colspan=6"), QStringLiteral(" "));
    for (size_t m = 0; m < 12; ++m) {
        if (year.monthDays[m] == 0) {
            row += emptyMonth;
            continue;
        }
        row += cell(centred, bold(QString::number(year.monthDays[m])));
        row += cell(right, bold(app::zarezCents(year.monthBases[m])));
    }
    row += cell(centred, bold(QString::number(year.totalDays)));
    row += cell(right, bold(app::zarezCents(year.totalBases)));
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
    for (const ReportedPupil& p : year.pupils)
        writePupil(page, p);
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
