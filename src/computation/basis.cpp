#include "computation/basis.h"

#include "app/app.h"
#include "store/store.h"

#include <QHashFunctions>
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

// What the list knows of one pupil code: the texts its first record in each register (in record
// order) gives it. They are taken while the registers are read in record order, where the columns
// and the texts' storage are walked forwards; the list then moves these entries, half the size of
// a listed pupil, in its own order. Its least key is key number n of the key buffer for code n.
struct Code {
    QString code, oib, firstName, surname, class1, class2;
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
    // The key added last stands instead of key n when it comes before it; it is taken away.
    void keepLeastOf(size_t n)
    {
        const size_t last = size() - 1;
        if (less(last, n))
            std::memcpy(bytes.data() + n * width, bytes.data() + last * width, width);
        bytes.resize(last * width);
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

// The pupil codes of both registers, found again by their text. In a QHash of all codes a lookup
// at a hundred thousand pupils misses the processor's caches three times: the bucket, the node and
// the key's own text lie far apart. Here a cell of open addressing holds the text's hash beside the
// code's number and the texts lie in one buffer of fixed width, so a lookup reads two places.
class CodeIndex {
public:
    // expected: at least the number of codes inserted; the cells are twice as many, so that
    // probes stay short and the table never fills.
    CodeIndex(size_t expected, int codeWidth) : width(size_t(std::max(codeWidth, 1)))
    {
        size_t capacity = 16;
        while (capacity < 2 * expected)
            capacity *= 2;
        cells.assign(capacity, Slot{0, -1});
        mask = capacity - 1;
        texts.reserve(expected * width);
        lengths.reserve(expected);
    }
    static quint32 hashOf(const QString& code) { return quint32(qHash(QStringView(code), 0)); }
    // The code's number (0, 1, 2 ... in the order of their first insert), -1 when absent; h is
    // hashOf(code).
    int find(const QString& code, quint32 h) const
    {
        if (size_t(code.size()) > width)
            return -1;
        for (size_t at = h & mask;; at = (at + 1) & mask) {
            const Slot& s = cells[at];
            if (s.code < 0)
                return -1;
            if (s.hash == h && equals(s.code, code))
                return s.code;
        }
    }
    // The code's number; added says whether it was new.
    int insert(const QString& code, bool& added)
    {
        if (size_t(code.size()) > width)
            widen(size_t(code.size()));
        const quint32 h = hashOf(code);
        size_t at = h & mask;
        for (;; at = (at + 1) & mask) {
            const Slot& s = cells[at];
            if (s.code < 0)
                break;
            if (s.hash == h && equals(s.code, code)) {
                added = false;
                return s.code;
            }
        }
        added = true;
        const int number = int(lengths.size());
        cells[at] = Slot{h, number};
        lengths.push_back(quint16(code.size()));
        texts.resize(texts.size() + width);
        std::copy(code.cbegin(), code.cend(), texts.end() - qsizetype(width));
        return number;
    }

private:
    struct Slot {
        quint32 hash;
        qint32 code;  // -1: empty
    };
    bool equals(int number, const QString& code) const
    {
        return lengths[size_t(number)] == code.size()
               && std::equal(code.cbegin(), code.cend(), texts.cbegin() + qsizetype(size_t(number) * width));
    }
    // A stored code longer than its field's width: the buffer is laid out again, wider.
    void widen(size_t newWidth)
    {
        std::vector<QChar> wider(lengths.size() * newWidth);
        for (size_t i = 0; i < lengths.size(); ++i)
            std::copy_n(texts.cbegin() + qsizetype(i * width), lengths[i],
                        wider.begin() + qsizetype(i * newWidth));
        texts.swap(wider);
        width = newWidth;
    }

    size_t width;
    size_t mask = 0;
    std::vector<Slot> cells;
    std::vector<QChar> texts;
    std::vector<quint16> lengths;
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
    // gives a pair (code, key); its code gets an entry that remembers its first record there, and
    // the code's key in the buffer is the least of its pairs' keys, its first place in the order.
    const PupilFields f1(cov1), f2(cov2);
    const int registerSize = cov1.countAll() + cov2.countAll();
    std::vector<Code> codes;
    codes.reserve(size_t(registerSize));
    CodeIndex codeIndex(size_t(registerSize), std::max(f1.codeWidth, f2.codeWidth));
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
            bool added = false;
            const int number = codeIndex.insert(code, added);
            if (added)
                codes.emplace_back().code = code;
            else
                keys.keepLeastOf(size_t(number));
            Code& c = codes[size_t(number)];
            bool& taken = second ? c.inSecond : c.inFirst;
            if (taken)
                continue;
            taken = true;
            // cov2's name and OIB stand over cov1's; each register gives its own class.
            c.firstName = textOf(r, f.first);
            c.surname = textOf(r, f.surname);
            c.oib = textOf(r, f.oib);
            (second ? c.class2 : c.class1) = textOf(r, f.cls);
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
        const QString& code = textOf(r, scovField);
        const int number = codeIndex.find(code, CodeIndex::hashOf(code));
        if (number < 0)
            continue;
        std::array<int, 12>& days = daysOfCode[size_t(number)];
        for (size_t m = 0; m < 12; ++m)
            days[m] += daysOf(r, dayFields[m]);
    }

    // The codes by their keys (keys end in the code, so no two are equal). They are sorted by a
    // prefix of each key kept beside it first, then each run of equal prefixes (pupils of one
    // surname) by the rest of its keys: a key far away in the buffer is then fetched once, and the
    // run's further comparisons find it in the cache.
    struct Sorted {
        std::pair<quint64, quint64> prefix;
        size_t code;
    };
    std::vector<Sorted> order;
    order.reserve(codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        order.push_back({keys.prefix(i), i});
    std::sort(order.begin(), order.end(),
              [](const Sorted& a, const Sorted& b) { return a.prefix < b.prefix; });
    for (auto run = order.begin(); run != order.end();) {
        const auto end =
            std::find_if(run, order.end(), [&](const Sorted& s) { return s.prefix != run->prefix; });
        if (end - run > 1)
            std::sort(run, end,
                      [&](const Sorted& a, const Sorted& b) { return keys.lessAfterPrefix(a.code, b.code); });
        run = end;
    }

    out.pupils.reserve(codes.size());
    for (const Sorted& sorted : order) {
        Code& c = codes[sorted.code];
        if (progress)
            progress(c.code);

        const std::array<int, 12>& days = daysOfCode[sorted.code];
        int totalDays = 0;
        for (int d : days)
            totalDays += d;
        if (totalDays == 0)
            continue;

        ReportedPupil& p = out.pupils.emplace_back();
        p.number = int(out.pupils.size());
        p.code = std::move(c.code);
        p.oib = std::move(c.oib);
        p.firstName = std::move(c.firstName);
        p.surname = std::move(c.surname);
        p.class1 = std::move(c.class1);
        p.class2 = std::move(c.class2);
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
