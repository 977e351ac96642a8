#include "computation/basis.h"

#include "app/app.h"
#include "store/store.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>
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
          firstWidth(t.def().fields[size_t(first)].width),
          surnameWidth(t.def().fields[size_t(surname)].width), codeWidth(t.def().fields[size_t(scov)].width)
    {
    }
    int scov, first, surname, cls, oib, removed;
    int firstWidth, surnameWidth, codeWidth;
};

// A text field read in place: the list reads a few fields of some hundred thousand records, and a
// copy of each value would cost more than the rest of the work.
const QString& textOf(const store::Row& r, int field) { return r.textAt(field); }

int daysOf(const store::Row& r, int field) { return int(std::lround(r.numberAt(field))); }

// What the list knows of one pupil code: the pupil as its first record in each register (in
// record order) gives it, and the first of its places in the order (its least key). The texts are
// taken while the registers are read in record order; the list then works on these entries alone,
// not on records spread over the registers.
struct Code {
    ReportedPupil pupil;
    size_t place = 0;  // the number of its least key in the key buffer
    bool inFirst = false, inSecond = false;
};

// The sort key of a pair: the collation key of surname and first name, each padded with blanks to
// its stored width, then the pupil code (its UTF-16 units high byte first, padded with zeros), so
// that equal names order by code. Keys are fixed-width runs of bytes in one buffer and compare with
// memcmp over memory that lies together.
class KeyBuffer {
public:
    KeyBuffer(const app::Collation& collation, int surnameField, int firstField, int codeField)
        : yu(collation), surnameWidth(surnameField), firstWidth(firstField), codeWidth(codeField),
          width(size_t(surnameField + firstField + 2 * codeField)),
          blank(char(collation.key(QStringLiteral(" ")).at(0).unicode()))
    {
    }
    void reserve(size_t keys) { bytes.reserve(keys * width); }
    size_t size() const { return bytes.size() / width; }
    bool less(size_t a, size_t b) const
    {
        return std::memcmp(bytes.data() + a * width, bytes.data() + b * width, width) < 0;
    }
    void add(const QString& surname, const QString& first, const QString& code)
    {
        const size_t at = bytes.size();
        bytes.resize(at + width, blank);
        put(at, surname, surnameWidth);
        put(at + size_t(surnameWidth), first, firstWidth);
        char* c = bytes.data() + at + size_t(surnameWidth + firstWidth);
        std::memset(c, 0, size_t(2 * codeWidth));
        for (qsizetype i = 0; i < code.size() && i < codeWidth; ++i) {
            *c++ = char(code.at(i).unicode() >> 8);
            *c++ = char(code.at(i).unicode() & 0xFF);
        }
    }
    // The first sixteen bytes of key n as two numbers that order as the bytes do.
    std::pair<quint64, quint64> prefix(size_t n) const
    {
        const auto part = [&](size_t from) {
            quint64 v = 0;
            for (size_t i = from; i < from + 8; ++i)
                v = (v << 8) | (i < width ? static_cast<unsigned char>(bytes[n * width + i]) : 0u);
            return v;
        };
        return {part(0), part(8)};
    }
    // Key a before key b, from byte 16 on (the prefixes being equal).
    bool lessAfterPrefix(size_t a, size_t b) const
    {
        return width > 16
               && std::memcmp(bytes.data() + a * width + 16, bytes.data() + b * width + 16, width - 16) < 0;
    }

private:
    // The key of a text padded with blanks to its width; the store never keeps a longer text.
    void put(size_t at, const QString& text, int fieldWidth)
    {
        const QString key = yu.key(text.left(fieldWidth));
        for (qsizetype i = 0; i < key.size(); ++i)
            bytes[at + size_t(i)] = char(key.at(i).unicode());
    }

    const app::Collation& yu;
    int surnameWidth, firstWidth, codeWidth;
    size_t width;
    char blank;
    std::vector<char> bytes;
};

}  // namespace

int monthLength(int month)
{
    if (month < 1 || month > 12)
        throw std::out_of_range("month");
    return monthLengths[size_t(month - 1)];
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
                              const app::Collation& yu, double minimumMonthlyBasis,
                              const PupilProgress& progress)
{
    const BasisRule rule(minimumMonthlyBasis);
    YearlyComputation out;
    for (int m = 1; m <= 12; ++m)
        out.dailyBasis[size_t(m - 1)] = rule.daily(m);

    // Every pupil of both registers that is not deleted (in cov2 not flagged pobrisan either)
    // gives a pair (code, key); its code gets an entry that remembers its first record there and
    // its least key, the first of its places in the order of the pairs.
    const PupilFields f1(cov1), f2(cov2);
    const int registerSize = cov1.countAll() + cov2.countAll();
    std::vector<Code> codes;
    codes.reserve(size_t(registerSize));
    QHash<QString, int> codeIndex;
    codeIndex.reserve(registerSize);
    KeyBuffer keys(yu, std::max(f1.surnameWidth, f2.surnameWidth), std::max(f1.firstWidth, f2.firstWidth),
                   std::max(f1.codeWidth, f2.codeWidth));
    keys.reserve(size_t(registerSize));
    const auto takeRegister = [&](const store::Table& reg, const PupilFields& f, bool second) {
        const int n = reg.countAll();
        for (int recno = 1; recno <= n; ++recno) {
            const store::Row r = reg.row(recno);
            if (r.deleted() || (second && r.flagAt(f.removed)))
                continue;
            const QString& code = textOf(r, f.scov);
            keys.add(textOf(r, f.surname), textOf(r, f.first), code);
            const size_t key = keys.size() - 1;
            auto it = codeIndex.constFind(code);
            if (it == codeIndex.cend()) {
                it = codeIndex.insert(code, int(codes.size()));
                codes.emplace_back().place = key;
                codes.back().pupil.code = code;
            }
            Code& c = codes[size_t(*it)];
            if (keys.less(key, c.place))
                c.place = key;
            bool& taken = second ? c.inSecond : c.inFirst;
            if (taken)
                continue;
            taken = true;
            // cov2's name and OIB stand over cov1's; each register gives its own class.
            c.pupil.firstName = textOf(r, f.first);
            c.pupil.surname = textOf(r, f.surname);
            c.pupil.oib = textOf(r, f.oib);
            (second ? c.pupil.class2 : c.pupil.class1) = textOf(r, f.cls);
        }
    };
    takeRegister(cov1, f1, false);
    takeRegister(cov2, f2, true);

    // The days of every code over every row of either period; rows of a code that neither
    // register holds take no part.
    const int scovField = promet.field(QStringLiteral("scov"));
    std::array<int, 12> dayFields{};
    for (int m = 1; m <= 12; ++m)
        dayFields[size_t(m - 1)] = promet.field(QStringLiteral("dana%1").arg(m));
    std::vector<std::array<int, 12>> daysOfCode(codes.size());
    const int rows = promet.countAll();
    for (int recno = 1; recno <= rows; ++recno) {
        const store::Row r = promet.row(recno);
        if (r.deleted())
            continue;
        const auto it = codeIndex.constFind(textOf(r, scovField));
        if (it == codeIndex.cend())
            continue;
        std::array<int, 12>& days = daysOfCode[size_t(*it)];
        for (size_t m = 0; m < 12; ++m)
            days[m] += daysOf(r, dayFields[m]);
    }

    // The codes by the first of their places (keys end in the code, so no two are equal), sorted
    // with a prefix of each key beside it so that most comparisons stay in that array.
    struct Sorted {
        std::pair<quint64, quint64> prefix;
        size_t place;
        size_t code;
    };
    std::vector<Sorted> order;
    order.reserve(codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        order.push_back({keys.prefix(codes[i].place), codes[i].place, i});
    std::sort(order.begin(), order.end(), [&](const Sorted& a, const Sorted& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return keys.lessAfterPrefix(a.place, b.place);
    });

    out.pupils.reserve(codes.size());
    for (const Sorted& sorted : order) {
        Code& c = codes[sorted.code];
        if (progress)
            progress(c.pupil.code);

        const std::array<int, 12>& days = daysOfCode[sorted.code];
        int totalDays = 0;
        for (int d : days)
            totalDays += d;
        if (totalDays == 0)
            continue;

        ReportedPupil& p = out.pupils.emplace_back(std::move(c.pupil));
        p.number = int(out.pupils.size());
        p.days = days;
        p.totalDays = totalDays;
        for (size_t m = 0; m < 12; ++m) {
            p.bases[m] = rule.monthly(int(m) + 1, p.days[m]);
            p.yearlyBasis += p.bases[m];
            out.monthDays[m] += p.days[m];
            out.monthBases[m] += p.bases[m];
        }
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
