#include "computation/basis.h"

#include "app/app.h"
#include "store/store.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace computation {
namespace {

constexpr std::array<int, 12> monthLengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The fields of a pupil register that the list reads, looked up once.
struct PupilFields {
    explicit PupilFields(const store::Table& t)
        : scov(t.field(QStringLiteral("scov"))), first(t.field(QStringLiteral("imecov"))),
          surname(t.field(QStringLiteral("prezcov"))), cls(t.field(QStringLiteral("razred"))),
          oib(t.field(QStringLiteral("oib"))), removed(t.field(QStringLiteral("pobrisan"))),
          firstWidth(t.def().fields[size_t(first)].width), surnameWidth(t.def().fields[size_t(surname)].width)
    {
    }
    int scov, first, surname, cls, oib, removed;
    int firstWidth, surnameWidth;
};

QString textOf(const store::Record& r, int field) { return r.values[size_t(field)].toString(); }

// One register as the list sees it: every record that is not deleted, the first record of each
// code in record order, whatever order or filter a screen left on the table.
struct RegisterView {
    RegisterView(const store::Table& t, bool skipRemoved) : f(t)
    {
        const int n = t.countAll();
        records.reserve(size_t(n));
        for (int recno = 1; recno <= n; ++recno) {
            const store::Record& r = t.row(recno).record();
            if (r.deleted || (skipRemoved && r.values[size_t(f.removed)].toBool()))
                continue;
            records.push_back(&r);
            const QString code = textOf(r, f.scov);
            if (!byCode.contains(code))
                byCode.insert(code, &r);
        }
    }
    const store::Record* find(const QString& code) const { return byCode.value(code, nullptr); }

    PupilFields f;
    std::vector<const store::Record*> records;
    QHash<QString, const store::Record*> byCode;
};

struct Pair {
    QString key;
    QString code;
};

}  // namespace

int monthLength(int month)
{
    if (month < 1 || month > 12)
        throw std::out_of_range("month");
    return monthLengths[size_t(month - 1)];
}

QString monthCaption(int month)
{
    static const std::array<QString, 12> names{
        QStringLiteral("siječanj"), QStringLiteral("veljača"), QStringLiteral("ožujak"),
        QStringLiteral("travanj"),  QStringLiteral("svibanj"), QStringLiteral("lipanj"),
        QStringLiteral("srpanj"),   QStringLiteral("kolovoz"), QStringLiteral("rujan"),
        QStringLiteral("listopad"), QStringLiteral("studeni"), QStringLiteral("prosinac")};
    if (month < 1 || month > 12)
        throw std::out_of_range("month");
    return names[size_t(month - 1)];
}

qint64 divideRounded(qint64 numerator, qint64 denominator)
{
    const qint64 q = numerator / denominator;
    const qint64 r = numerator % denominator;
    // |r| >= denominator / 2, written without halving so odd denominators round right.
    if (2 * (r < 0 ? -r : r) >= denominator)
        return q + (numerator < 0 ? -1 : 1);
    return q;
}

qint64 toMillionths(double amount)
{
    if (!std::isfinite(amount))
        throw std::domain_error("amount is not a finite number");
    // The shortest text that reads back as the double is the decimal the user typed or the
    // settings file held: 3321.96, never 3321.9599999999....
    const QString text = QString::number(std::fabs(amount), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    bool roundUp = false;
    if (fraction.size() > 6) {
        roundUp = fraction.at(6) >= QLatin1Char('5');
        fraction.truncate(6);
    }
    fraction = fraction.leftJustified(6, QLatin1Char('0'));
    bool ok = true;
    qint64 value = whole.toLongLong(&ok) * 1'000'000;
    if (!ok || whole.size() > 12)
        throw std::domain_error("amount out of range");
    value += fraction.toLongLong() + (roundUp ? 1 : 0);
    return amount < 0 ? -value : value;
}

BasisRule::BasisRule(double minimumMonthlyBasis)
{
    const qint64 millionths = toMillionths(minimumMonthlyBasis);
    for (int m = 1; m <= 12; ++m)
        daily_[size_t(m - 1)] = divideRounded(millionths, qint64(monthLength(m)) * 10'000);
}

YearlyComputation computeYear(const store::Table& cov1, const store::Table& cov2, const store::Table& promet,
                              const app::Collation& yu, double minimumMonthlyBasis, const PupilProgress& progress)
{
    const BasisRule rule(minimumMonthlyBasis);
    YearlyComputation out;
    for (int m = 1; m <= 12; ++m)
        out.dailyBasis[size_t(m - 1)] = rule.daily(m);

    const RegisterView first(cov1, false);
    const RegisterView second(cov2, true);

    // Every (code, collation key of surname and first name at their stored widths) of both
    // registers, once each, by key; a code then stands at the first of its places.
    std::vector<Pair> pairs;
    pairs.reserve(first.records.size() + second.records.size());
    for (const RegisterView* reg : {&first, &second})
        for (const store::Record* r : reg->records)
            pairs.push_back({yu.key(textOf(*r, reg->f.surname).leftJustified(reg->f.surnameWidth, QLatin1Char(' ')) +
                                    textOf(*r, reg->f.first).leftJustified(reg->f.firstWidth, QLatin1Char(' '))),
                             textOf(*r, reg->f.scov)});
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return a.key != b.key ? a.key < b.key : a.code < b.code;
    });

    // The days of every code over every row of either period.
    const int scovField = promet.field(QStringLiteral("scov"));
    std::array<int, 12> dayFields{};
    for (int m = 1; m <= 12; ++m)
        dayFields[size_t(m - 1)] = promet.field(QStringLiteral("dana%1").arg(m));
    QHash<QString, std::array<int, 12>> daysByCode;
    const int rows = promet.countAll();
    for (int recno = 1; recno <= rows; ++recno) {
        const store::Record& r = promet.row(recno).record();
        if (r.deleted)
            continue;
        std::array<int, 12>& days = daysByCode[textOf(r, scovField)];
        for (size_t m = 0; m < 12; ++m)
            days[m] += int(std::lround(r.values[size_t(dayFields[m])].toDouble()));
    }

    QSet<QString> seen;
    seen.reserve(qsizetype(pairs.size()));
    for (const Pair& pair : pairs) {
        if (seen.contains(pair.code))
            continue;
        seen.insert(pair.code);
        if (progress)
            progress(pair.code);

        ReportedPupil p;
        p.code = pair.code;
        if (const store::Record* r = first.find(pair.code)) {
            p.firstName = textOf(*r, first.f.first);
            p.surname = textOf(*r, first.f.surname);
            p.oib = textOf(*r, first.f.oib);
            p.class1 = textOf(*r, first.f.cls);
        }
        if (const store::Record* r = second.find(pair.code)) {
            p.firstName = textOf(*r, second.f.first);
            p.surname = textOf(*r, second.f.surname);
            p.oib = textOf(*r, second.f.oib);
            p.class2 = textOf(*r, second.f.cls);
        }

        const auto found = daysByCode.constFind(pair.code);
        if (found == daysByCode.cend())
            continue;
        p.days = *found;
        for (size_t m = 0; m < 12; ++m) {
            p.totalDays += p.days[m];
            p.bases[m] = rule.monthly(int(m) + 1, p.days[m]);
            p.yearlyBasis += p.bases[m];
        }
        if (p.totalDays == 0)
            continue;

        p.number = int(out.pupils.size()) + 1;
        for (size_t m = 0; m < 12; ++m) {
            out.monthDays[m] += p.days[m];
            out.monthBases[m] += p.bases[m];
        }
        out.pupils.push_back(std::move(p));
    }
    for (size_t m = 0; m < 12; ++m) {
        out.totalDays += out.monthDays[m];
        out.totalBases += out.monthBases[m];
    }
    return out;
}

YearlyComputation computeYear(app::App& app, const PupilProgress& progress)
{
    return computeYear(app.store.table(QStringLiteral("cov1")), app.store.table(QStringLiteral("cov2")),
                       app.store.table(QStringLiteral("promet")), app.yu,
                       app.settings.number(QStringLiteral("korosnovica2")), progress);
}

}  // namespace computation
