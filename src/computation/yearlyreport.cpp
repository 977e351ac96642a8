#include "computation/yearlyreport.h"

#include "app/app.h"
#include "app/helpers.h"
#include "app/viewer.h"
#include "computation/practicedays.h"

#include <algorithm>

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
    td(row, headRightWide,
       QString(QStringLiteral("osnovica po danu (") + app::amountText(minimumMonthlyBasis)
               + QStringLiteral(" / broj dana)")));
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
    td(row, right, app::amountTextCents(bases), inBold);
}

// The texts of a pupil's month cells, made once per page: a month's days run from 1 to 99 in one
// row, so its bases take at most 99 values per month.
class MonthTexts {
public:
    explicit MonthTexts(const YearlyComputation& year)
    {
        for (int d = 1; d < maxDays; ++d)
            days[size_t(d)] = QString::number(d);
        for (size_t m = 0; m < 12; ++m)
            for (int d = 1; d < maxDays; ++d)
                bases[m][size_t(d)] = app::amountTextCents(Cents(d) * year.dailyBasis[m]);
    }
    void write(QString& row, const ReportedPupil& p, size_t m) const
    {
        const int d = p.days[m];
        if (d == 0) {
            row += emptyMonth;
        } else if (d > 0 && d < maxDays) {
            td(row, centred, days[size_t(d)]);
            td(row, right, bases[m][size_t(d)]);
        } else {  // two rows of one pupil in one month
            writeMonth(row, d, p.bases[m], false);
        }
    }

private:
    static constexpr int maxDays = 100;
    std::array<QString, maxDays> days;
    std::array<std::array<QString, maxDays>, 12> bases;
};

// A value as HTML text; most values hold no markup character and are taken as they are.
void tdValue(QString& row, QLatin1StringView attributes, const QString& value)
{
    const bool plain = std::none_of(value.cbegin(), value.cend(), [](QChar c) {
        return c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>');
    });
    td(row, attributes, plain ? value : Printout::esc(value));
}

void writePupil(Printout& page, const ReportedPupil& p, const MonthTexts& months, QString& row)
{
    row.truncate(0);
    row += QLatin1String("<tr><td align=center><i>");
    row += QString::number(p.number);
    row += QLatin1String("</i></td>");
    tdValue(row, {}, p.oib);
    tdValue(row, {}, p.firstName);
    tdValue(row, {}, p.surname);
    tdValue(row, centred, p.class1);
    tdValue(row, centred, p.class2);
    for (size_t m = 0; m < 12; ++m)
        months.write(row, p, m);
    td(row, centred, QString::number(p.totalDays), bold);
    td(row, right, app::amountTextCents(p.yearlyBasis), bold);
    row += QLatin1String("</tr>");
    page.line(row);  // the page encodes the line at once: the buffer serves the next row
}

void writeTotals(Printout& page, const YearlyComputation& year)
{
    QString row = QStringLiteral("<tr>");
    td(row, QLatin1StringView("colspan=6"), u" ");
    for (size_t m = 0; m < 12; ++m)
        writeMonth(row, year.monthDays[m], year.monthBases[m], bold);
    td(row, centred, QString::number(year.totalDays), bold);
    td(row, right, app::amountTextCents(year.totalBases), bold);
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

Printout yearlyReportPage(const YearlyComputation& year, const SchoolHeader& school,
                          double minimumMonthlyBasis, const QDateTime& now)
{
    Printout page;
    writePageHead(page, now, QStringLiteral("stil.css"));
    writeSchoolAndTable(page, school);
    writeHeader(page, year, minimumMonthlyBasis);
    page.line(QStringLiteral("</thead>"));
    page.line(QStringLiteral("<tbody>"));
    const MonthTexts months(year);
    QString row;  // one buffer for every pupil's row
    row.reserve(2048);
    for (const ReportedPupil& p : year.pupils)
        writePupil(page, p, months, row);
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
    yearlyReportPage(year, SchoolHeader::of(app), app.settings.number(QStringLiteral("korosnovica2")),
                     app.now())
        .save(path);
    return path;
}

void openYearlyReport(app::App& app)
{
    app.settings.set(QStringLiteral("korexcel"), yearlyReportFile());
    app::openInViewer(app, app::viewer(app.settings, QStringLiteral("korpr_kispisplace")));
}

}  // namespace computation
