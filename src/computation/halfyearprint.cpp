#include "computation/halfyearprint.h"

#include "app/app.h"
#include "app/printout.h"
#include "app/viewer.h"
#include "computation/basis.h"
#include "computation/computationpage.h"
#include "computation/reportdialog.h"

#include <QDir>
#include <QHash>
#include <stdexcept>

namespace computation {
namespace {

using app::Printout;

// What differs between the two halves of the year.
struct HalfYear {
    const char* period;        // the period code, also the name of the print's folder
    int firstMonth, lastMonth;
    const char* registerName;  // the register of the name lookup (kojicov_1 / kojicov_2)
};

constexpr HalfYear halves[] = {{"0108", 1, 8, "cov1"}, {"0912", 9, 12, "cov2"}};

const HalfYear& halfYear(int half)
{
    if (half != 1 && half != 2)
        throw std::invalid_argument("half of the year must be 1 or 2");
    return halves[half - 1];
}

QString pageFile() { return QStringLiteral("ispisplace.html"); }

// The names of the period's register by pupil code, as kojicov_1 / kojicov_2 give them: the first
// pupil of the code in record order, over the whole register (filters and orders are not touched).
class NameLookup {
public:
    NameLookup(const store::Table& reg, int korimpr) : surnameFirst(korimpr == 2)
    {
        const int scov = reg.field(QStringLiteral("scov"));
        first = reg.field(QStringLiteral("imecov"));
        surname = reg.field(QStringLiteral("prezcov"));
        for (int recno = 1; recno <= reg.countAll(); ++recno) {
            const store::Record& r = reg.row(recno).record();
            const QString code = r.values[size_t(scov)].toString();
            if (!r.deleted && !byCode.contains(code))
                byCode.insert(code, &r);
        }
    }

    QString name(const QString& code) const
    {
        if (code.isEmpty())
            return QStringLiteral(" ");
        const store::Record* r = byCode.value(code, nullptr);
        if (!r)
            return code + QString(100, QLatin1Char(' '));
        const QString firstName = r->values[size_t(first)].toString();
        const QString surnameText = r->values[size_t(surname)].toString();
        return surnameFirst ? surnameText.trimmed() + QLatin1Char(' ') + firstName
                            : firstName.trimmed() + QLatin1Char(' ') + surnameText;
    }

private:
    bool surnameFirst;
    int first = 0, surname = 0;
    QHash<QString, const store::Record*> byCode;
};

constexpr bool bold = true;

void writePage(app::App& app, const HalfYear& h, store::Table& promet, const QString& path)
{
    const QLatin1StringView headCell{"align=center bgcolor=\"#99ccff\""};
    const QLatin1StringView right{"align=right"};
    const QDateTime now = app.now();
    const NameLookup names(app.store.table(QString::fromLatin1(h.registerName)),
                           app.settings.integer(QStringLiteral("korimpr")));
    const QString period = QString::fromLatin1(h.period);
    const int sobr = promet.field(QStringLiteral("sobr"));
    const int scov = promet.field(QStringLiteral("scov"));
    std::vector<int> dayFields;
    for (int m = h.firstMonth; m <= h.lastMonth; ++m)
        dayFields.push_back(promet.field(QStringLiteral("dana%1").arg(m)));

    Printout page;
    writePageHead(page, now, QStringLiteral("../stil.css"));
    writeSchoolAndTable(page, SchoolHeader::of(app));
    QString row = QStringLiteral("<tr>");
    for (const char* caption : {"r/b", "šifra", "ime i prezime"})
        td(row, headCell, QString::fromUtf8(caption), bold);
    for (int m = h.firstMonth; m <= h.lastMonth; ++m)
        td(row, headCell, monthCaption(m), bold);
    td(row, headCell, u"ukupno", bold);
    page.line(row + QStringLiteral("</tr>"));
    page.line(QStringLiteral("</thead>"));
    page.line(QStringLiteral("<tbody>"));

    std::vector<int> monthTotals(dayFields.size(), 0);
    int number = 0;
    int periodTotal = 0;
    for (bool more = promet.first(); more; more = promet.next()) {
        const store::Record& r = promet.current().record();
        if (r.values[size_t(sobr)].toString() != period)
            continue;
        std::vector<int> days;
        int rowTotal = 0;
        for (int f : dayFields) {
            days.push_back(int(std::lround(r.values[size_t(f)].toDouble())));
            rowTotal += days.back();
        }
        if (rowTotal <= 0)
            continue;
        const QString code = r.values[size_t(scov)].toString();
        row = QStringLiteral("<tr>");
        td(row, QLatin1StringView("align=center"), QStringLiteral("<i>%1</i>").arg(++number));
        td(row, {}, Printout::esc(code));
        td(row, {}, Printout::esc(names.name(code)));
        for (size_t m = 0; m < days.size(); ++m) {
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
    td(row, QLatin1StringView("colspan=3"), u" ");
    for (int total : monthTotals) {
        if (total == 0)
            td(row, {}, {});
        else
            td(row, right, QString::number(total), bold);
    }
    td(row, right, QString::number(periodTotal), bold);
    page.line(row + QStringLiteral("</tr>"));
    writePageEnd(page, now);
    page.save(path);
}

}  // namespace

int halfOfPeriod(const QString& period)
{
    for (int half = 1; half <= 2; ++half)
        if (period == QLatin1String(halfYear(half).period))
            return half;
    return 0;
}

QString writeHalfYearPrint(app::App& app, int half)
{
    const HalfYear& h = halfYear(half);
    const QString folder = QString::fromLatin1(h.period).trimmed();
    if (!QDir(app.workdir).mkpath(folder))
        throw std::runtime_error(
            QStringLiteral("Ne mogu napraviti mapu %1.").arg(QDir::toNativeSeparators(app.path(folder))).toStdString());
    const QString path = QDir(app.path(folder)).filePath(pageFile());

    store::Table& promet = app.store.table(QStringLiteral("promet"));
    app.store.select(promet.name());
    const int stood = promet.recno();
    const auto restore = [&] {
        promet.setOrder(QStringLiteral("pozicija"));
        if (stood == 0 || !promet.go(stood))
            promet.goEnd();
    };
    try {
        promet.setOrder(QStringLiteral("porecov"));
        writePage(app, h, promet, path);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return path;
}

void openHalfYearPrint(app::App& app, int half)
{
    app.settings.set(QStringLiteral("korexcel"), QString::fromLatin1(halfYear(half).period) + QLatin1Char('\\') + pageFile());
    app::hitivanka(app, app.settings.integer(QStringLiteral("korpr_kispisplace")));
}

void kispisplace(app::App& app, QWidget* parent, int half)
{
    const QString name = QStringLiteral("kispisplace%1.").arg(half);
    PrintDialog::Actions actions;
    actions.write = [&app, half, name](PrintDialog&) {
        if (app.step(name + QStringLiteral("pisi."), [&] { writeHalfYearPrint(app, half); }))
            app.step(name + QStringLiteral("pregled."), [&] { openHalfYearPrint(app, half); });
    };
    PrintDialog dialog(app, std::move(actions), parent);
    dialog.exec();
}

}  // namespace computation
