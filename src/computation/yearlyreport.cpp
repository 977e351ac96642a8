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

// A cell of a pupil's row, straight into the row's encoded bytes: as td() writes it.
void cell(QByteArray& row, QLatin1StringView attributes, QByteArrayView encoded, bool inBold = false)
{
    row += "<td";
    if (!attributes.isEmpty()) {
        row += ' ';
        row += QByteArrayView(attributes.data(), attributes.size());
    }
    row += '>';
    if (inBold)
        row += "<b>";
    row += encoded;
    if (inBold)
        row += "</b>";
    row += "</td>";
}

// The encoded cells of a pupil's month, made once per page: a month's days run from 1 to 99 in one
// row, so its bases take at most 99 values per month. A pupil's row is then written as bytes, its
// values alone encoded, where a row built as text and encoded whole went over every character
// twice.
class MonthCells {
public:
    explicit MonthCells(const YearlyComputation& year)
    {
        for (size_t m = 0; m < 12; ++m)
            for (int d = 1; d < maxDays; ++d)
                cells[m][size_t(d)] = month(d, Cents(d) * year.dailyBasis[m]);
    }
    void write(QByteArray& row, const ReportedPupil& p, size_t m) const
    {
        const int d = p.days[m];
        if (d == 0)
            row += QByteArrayView(emptyMonth.data(), emptyMonth.size());
        else if (d > 0 && d < maxDays)
            row += cells[m][size_t(d)];
        else  // two rows of one pupil in one month
            row += month(d, p.bases[m]);
    }

private:
    static QByteArray month(int days, Cents bases)
    {
        QByteArray out;
        cell(out, centred, QByteArray::number(days));
        QByteArray amount;
        Printout::encode(app::amountTextCents(bases), amount);
        cell(out, right, amount);
        return out;
    }

    static constexpr int maxDays = 100;
    std::array<std::array<QByteArray, maxDays>, 12> cells;
};

// A value as encoded HTML text; most values hold no markup character and are taken as they are.
void cellValue(QByteArray& row, QLatin1StringView attributes, const QString& value, QByteArray& encoded)
{
    const bool plain = std::none_of(value.cbegin(), value.cend(), [](QChar c) {
        return c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>');
    });
    encoded.truncate(0);
    Printout::encode(plain ? value : Printout::esc(value), encoded);
    cell(row, attributes, encoded);
}

// How many rows ahead the page asks for the pupils' texts.
constexpr size_t textsAhead = 8;

// The buffers of a pupil's row, kept from one row to the next.
struct RowBuffers {
    QByteArray row, value;
};

void writePupil(Printout& page, const ReportedPupil& p, const MonthCells& months, RowBuffers& buffers)
{
    QByteArray& row = buffers.row;
    row.truncate(0);
    row += "<tr><td align=center><i>";
    row += QByteArray::number(p.number);
    row += "</i></td>";
    cellValue(row, {}, p.oib, buffers.value);
    cellValue(row, {}, p.firstName, buffers.value);
    cellValue(row, {}, p.surname, buffers.value);
    cellValue(row, centred, p.class1, buffers.value);
    cellValue(row, centred, p.class2, buffers.value);
    for (size_t m = 0; m < 12; ++m)
        months.write(row, p, m);
    cell(row, centred, QByteArray::number(p.totalDays), bold);
    buffers.value.truncate(0);
    Printout::encode(app::amountTextCents(p.yearlyBasis), buffers.value);
    cell(row, right, buffers.value, bold);
    row += "</tr>";
    page.encodedLine(row);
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
    const MonthCells months(year);
    RowBuffers buffers;  // for every pupil's row
    buffers.row.reserve(2048);
    const std::vector<ReportedPupil>& pupils = year.pupils;
    for (size_t i = 0; i < pupils.size(); ++i) {
        // A pupil's texts lie where the registers were read, in another order than the list's:
        // those of the pupil some rows on are asked for now, so that they have come when its row
        // is written.
        if (i + textsAhead < pupils.size())
            for (const QString* text : {&pupils[i + textsAhead].oib, &pupils[i + textsAhead].surname,
                                        &pupils[i + textsAhead].firstName})
                __builtin_prefetch(text->constData());
        writePupil(page, pupils[i], months, buffers);
        // The first row tells how long the others are, about: the page takes room for all of them.
        if (i == 0)
            page.reserveMore(qsizetype(pupils.size()) * (buffers.row.size() + 2) * 9 / 8 + 65536);
    }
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
