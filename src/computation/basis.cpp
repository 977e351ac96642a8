#include "computation/basis.h"

#include "app/app.h"
#include "store/store.h"

#include <QHashFunctions>
#include <QLocale>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>
#include <stdexcept>
#include <tuple>

namespace computation {
namespace {

constexpr std::array<int, 12> monthLengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The fields of a pupil register that the list reads, each column read in place: the list reads
// a few fields of some hundred thousand records, walking each column forwards, and a record
// handle or a copy per value would cost more than the rest of the work.
struct RegisterColumns {
    RegisterColumns(const store::Table& t, bool secondRegister)
        : deleted(t.deletedMarks()), code(t.texts(t.field(QStringLiteral("scov")))),
          first(t.texts(t.field(QStringLiteral("imecov")))),
          surname(t.texts(t.field(QStringLiteral("prezcov")))),
          cls(t.texts(t.field(QStringLiteral("razred")))), oib(t.texts(t.field(QStringLiteral("oib")))),
          removed(t.flags(t.field(QStringLiteral("pobrisan")))), second(secondRegister),
          firstWidth(widthOf(t, QStringLiteral("imecov"))),
          surnameWidth(widthOf(t, QStringLiteral("prezcov"))), codeWidth(widthOf(t, QStringLiteral("scov")))
    {
    }
    // The width of a field's part of the keys: the field's own, or the longest text it holds when
    // that is shorter. Past it every key holds padding alone, so the keys order alike either way,
    // and narrower keys take less memory and compare sooner.
    static int widthOf(const store::Table& t, const QString& field)
    {
        const int f = t.field(field);
        return int(std::min(qsizetype(t.def().fields[size_t(f)].width), t.longestText(f)));
    }
    // The record at index i is a pupil of the list: not deleted, and in cov2 not flagged pobrisan.
    bool counts(size_t i) const { return !deleted[i] && !(second && removed[i]); }

    std::span<const char> deleted;
    std::span<const QString> code, first, surname, cls, oib;
    std::span<const char> removed;
    bool second;
    int firstWidth, surnameWidth, codeWidth;
};

// The days of a day field: whole numbers as the field's width keeps them, rounded otherwise.
int daysOf(double stored)
{
    if (stored > -1e9 && stored < 1e9) {
        const int whole = int(stored);
        if (double(whole) == stored)
            return whole;
    }
    return int(std::lround(stored));
}

// What the list knows of one pupil code: the texts its first record in each register (in record
// order) gives it, and its days. The texts are taken while the registers are read in record order,
// where the columns and the texts' storage are walked forwards; the list then moves these entries,
// two thirds the size of a listed pupil, in its own order. Its least key is key number n of the
// key buffer for code n.
struct Code {
    QString code, oib, firstName, surname, class1, class2;
    std::array<int, 12> days{};  // over the rows of promet
    bool inFirst = false, inSecond = false;
};

// The sort key of a pair: the collation key of surname and first name, each padded with blanks to
// its part's width, then the pupil code (its UTF-16 units high byte first, padded with zeros), so
// that equal names order by code. Keys are fixed-width runs of bytes in one buffer and compare with
// memcmp over memory that lies together.
class KeyBuffer {
public:
    KeyBuffer(const app::Collation& collation, int surnameField, int firstField, int codeField)
        : yu(collation), surnameWidth(surnameField), firstWidth(firstField), codeWidth(codeField),
          width(std::max<size_t>(1, size_t(surnameField + firstField + 2 * codeField))),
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
    size_t keyWidth() const { return width; }
    uchar firstByte(size_t n) const { return uchar(bytes[n * width]); }
    // The bytes of key n from byte `from` on (zeros past its end) as `count` (at most four)
    // numbers that order as the bytes do.
    template <typename Number>
    void numbersOf(size_t n, size_t from, Number* numbers, size_t count) const
    {
        uchar bytesFrom[sizeof(Number) * 4] = {};
        const size_t wanted = sizeof(Number) * count;
        if (from < width)
            std::memcpy(bytesFrom, bytes.data() + n * width + from, std::min(wanted, width - from));
        for (size_t i = 0; i < count; ++i)
            numbers[i] = qFromBigEndian<Number>(bytesFrom + sizeof(Number) * i);
    }
    // The first byte from `from` on where keys a and b differ; the width when they do not.
    size_t mismatch(size_t a, size_t b, size_t from) const
    {
        const char* x = bytes.data() + a * width;
        const char* y = bytes.data() + b * width;
        size_t i = from;
        for (; i + 8 <= width; i += 8) {
            quint64 p = 0, q = 0;
            std::memcpy(&p, x + i, 8);
            std::memcpy(&q, y + i, 8);
            if (p != q)
                return i + size_t(std::countr_zero(qToLittleEndian(p) ^ qToLittleEndian(q))) / 8;
        }
        for (; i < width; ++i)
            if (x[i] != y[i])
                return i;
        return width;
    }

private:
    // The key of a text padded with blanks to its width; the store never keeps a longer text.
    void put(size_t at, const QString& text, int fieldWidth)
    {
        yu.keyInto(QStringView(text).left(fieldWidth), bytes.data() + at);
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
// Registers and practice-days rows mostly list their pupils in one order (the registry's import
// fills both registers alike, and a period's rows are added pupil after pupil), so a lookup first
// tries the code found last and the one after it: their texts lie next to the last one read, and
// the cells are read only where the order differs.
class CodeIndex {
public:
    // expected: the number of codes foreseen. The cells are at least twice as many, so that
    // probes stay short, and they double whenever the codes come to fill half of them.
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
    // The code's number (0, 1, 2 ... in the order of their first insert), -1 when absent. near is
    // the number found last (-1 at first) and becomes the one found.
    int find(const QString& code, int& near) const
    {
        const int guess = nearby(code, near);
        if (guess >= 0)
            return near = guess;
        const int number = lookUp(code, hashOf(code));
        if (number >= 0)
            near = number;
        return number;
    }
    // The code's number, added at the end when it is new (added says which); near as for find.
    int insert(const QString& code, int& near, bool& added)
    {
        added = false;
        const int guess = nearby(code, near);
        if (guess >= 0)
            return near = guess;
        if (size_t(code.size()) > width)
            widen(size_t(code.size()));
        const quint32 h = hashOf(code);
        size_t at = h & mask;
        for (;; at = (at + 1) & mask) {
            const Slot& s = cells[at];
            if (s.code < 0)
                break;
            if (s.hash == h && equals(s.code, code))
                return near = s.code;
        }
        added = true;
        const int number = int(lengths.size());
        cells[at] = Slot{h, number};
        lengths.push_back(quint16(code.size()));
        texts.resize(texts.size() + width);
        std::copy(code.cbegin(), code.cend(), texts.end() - qsizetype(width));
        if (2 * lengths.size() > cells.size())
            grow();
        return near = number;
    }

private:
    struct Slot {
        quint32 hash;
        qint32 code;  // -1: empty
    };
    static quint32 hashOf(const QString& code) { return quint32(qHash(QStringView(code), 0)); }
    int nearby(const QString& code, int near) const
    {
        for (const int n : {near, near + 1})
            if (n >= 0 && size_t(n) < lengths.size() && equals(n, code))
                return n;
        return -1;
    }
    int lookUp(const QString& code, quint32 h) const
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
    // More codes than foreseen (registers of different pupils): twice the cells, by the hashes kept.
    void grow()
    {
        std::vector<Slot> old(cells.size() * 2, Slot{0, -1});
        old.swap(cells);
        mask = cells.size() - 1;
        for (const Slot& s : old) {
            if (s.code < 0)
                continue;
            size_t at = s.hash & mask;
            while (cells[at].code >= 0)
                at = (at + 1) & mask;
            cells[at] = s;
        }
    }

    size_t width;
    size_t mask = 0;
    std::vector<Slot> cells;
    std::vector<QChar> texts;
    std::vector<quint16> lengths;
};

// Asks for the memory of an object that is read soon, a cache line at a time.
void prefetch(const void* object, size_t size)
{
    const char* bytes = static_cast<const char*>(object);
    for (size_t line = 0; line < size; line += 64)
        __builtin_prefetch(bytes + line);
}

// How many entries ahead the list asks for the memory it reads (a read from memory takes as long as
// some entries' work).
constexpr size_t gatherAhead = 8;

// A code in the list's order, with 28 bytes of its key beside it.
struct Sorted {
    quint64 high[3];  // bytes 0-23 of the part
    quint32 low;      // bytes 24-27
    quint32 code;
    static constexpr size_t partBytes = 28;  // the item stays 32 bytes, half a cache line

    void takePart(const KeyBuffer& keys, size_t from)
    {
        keys.numbersOf(code, from, high, 3);
        keys.numbersOf(code, from + sizeof(high), &low, 1);
    }
    auto part() const { return std::tie(high[0], high[1], high[2], low); }
};

// Byte k (0-27) of the part an item carries.
uchar partByte(const Sorted& s, size_t k)
{
    return k < sizeof(s.high) ? uchar(s.high[k / 8] >> (56 - 8 * (k % 8))) : uchar(s.low >> (8 * (27 - k)));
}

// Groups of at most this many items are sorted by comparison.
constexpr size_t comparedGroup = 32;

// Sorts items that agree in the bytes of their parts before byte `from` by the rest of their parts:
// a radix sort from the first byte on, each item moved to its byte's group in place, each group then
// sorted by the next byte, and small groups by comparison. A sort by comparison of the whole list
// costs n log n steps and walks all of it at each level; here each byte that tells pupils apart is
// one pass, and from the second byte on a group lies in the processor's nearer caches. Bytes that a
// whole group shares cost a count each.
void sortByPart(std::span<Sorted> run, size_t from)
{
    for (; run.size() > comparedGroup && from < Sorted::partBytes; ++from) {
        std::array<quint32, 256> count{};
        for (const Sorted& s : run)
            ++count[partByte(s, from)];
        if (count[partByte(run.front(), from)] == run.size())
            continue;  // the whole group shares this byte
        std::array<quint32, 256> next{}, end{};
        quint32 at = 0;
        for (size_t b = 0; b < 256; ++b) {
            next[b] = at;
            at += count[b];
            end[b] = at;
        }
        // Each item is swapped straight into its group until the item at hand belongs where it is.
        for (size_t b = 0; b < 256; ++b) {
            while (next[b] < end[b]) {
                Sorted item = run[next[b]];
                for (size_t d = partByte(item, from); d != b; d = partByte(item, from))
                    std::swap(item, run[next[d]++]);
                run[next[b]++] = item;
            }
        }
        quint32 start = 0;
        for (size_t b = 0; b < 256; ++b) {
            if (count[b] > 1)
                sortByPart(run.subspan(start, count[b]), from + 1);
            start += count[b];
        }
        return;
    }
    if (run.size() > 1 && from < Sorted::partBytes)
        std::sort(run.begin(), run.end(),
                  [](const Sorted& a, const Sorted& b) { return a.part() < b.part(); });
}

// Sorts codes whose keys agree before byte `from` by their 28 bytes from there on (taken into the
// items), of which the first `shared` are known to be alike. Where some agree on all 28, the byte
// where they first differ is sought and they go on by the 28 from there. The keys in the buffer are
// read only for pupils whose names agree that far, once each, and those few stay in the caches
// while they are sorted.
void sortFrom(std::span<Sorted> run, size_t from, const KeyBuffer& keys, size_t shared = 0)
{
    sortByPart(run, shared);
    for (auto at = run.begin(); at != run.end();) {
        const auto end = std::find_if(at, run.end(), [&](const Sorted& s) { return s.part() != at->part(); });
        if (end - at > 1) {
            size_t differ = keys.keyWidth();
            for (auto s = at + 1; s != end; ++s)
                differ = std::min(differ, keys.mismatch(at->code, s->code, from + Sorted::partBytes));
            if (differ < keys.keyWidth()) {  // keys end in the code: equal keys only for equal codes
                for (auto s = at; s != end; ++s)
                    s->takePart(keys, differ);
                sortFrom({at, end}, differ, keys);
            }
        }
        at = end;
    }
}

// The codes in the order of their keys. They are placed by the first byte of their keys as they
// are taken from the buffer, the radix sort's first pass done without a pass of its own, and each
// group is then sorted from its second byte on.
std::vector<Sorted> sortedCodes(const KeyBuffer& keys)
{
    const size_t count = keys.size();
    std::array<quint32, 257> groupStart{};
    for (size_t code = 0; code < count; ++code)
        ++groupStart[size_t(keys.firstByte(code)) + 1];
    for (size_t b = 1; b <= 256; ++b)
        groupStart[b] += groupStart[b - 1];
    std::vector<Sorted> order(count);
    std::array<quint32, 257> next = groupStart;
    for (size_t code = 0; code < count; ++code) {
        Sorted& s = order[next[keys.firstByte(code)]++];
        s.code = quint32(code);
        s.takePart(keys, 0);
    }
    for (size_t b = 0; b < 256; ++b)
        if (groupStart[b + 1] - groupStart[b] > 1)
            sortFrom(std::span(order).subspan(groupStart[b], groupStart[b + 1] - groupStart[b]), 0, keys, 1);
    return order;
}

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
    const RegisterColumns r1(cov1, false), r2(cov2, true);
    const size_t registerSize = r1.deleted.size() + r2.deleted.size();
    const int codeWidth = std::max(r1.codeWidth, r2.codeWidth);
    std::vector<Code> codes;
    codes.reserve(registerSize);
    // The two registers mostly hold the same pupils: as many codes as the larger one, at first.
    CodeIndex codeIndex(std::max(r1.deleted.size(), r2.deleted.size()), codeWidth);
    KeyBuffer keys(yu, std::max(r1.surnameWidth, r2.surnameWidth), std::max(r1.firstWidth, r2.firstWidth),
                   codeWidth);
    keys.reserve(registerSize);
    // cov2 is read first: its name and OIB stand over cov1's, so that cov1 then adds a class to
    // the codes it shares and never reads the texts taken from cov2 again (at a hundred thousand
    // pupils they have left the caches by then).
    const auto takeRegister = [&](const RegisterColumns& reg) {
        int near = -1;
        for (size_t i = 0; i < reg.deleted.size(); ++i) {
            if (!reg.counts(i))
                continue;
            const QString& code = reg.code[i];
            bool added = false;
            const int number = codeIndex.insert(code, near, added);
            if (added)
                codes.emplace_back().code = code;
            keys.add(reg.surname[i], reg.first[i], code);
            if (!added)
                keys.keepLeastOf(size_t(number));
            Code& c = codes[size_t(number)];
            bool& taken = reg.second ? c.inSecond : c.inFirst;
            if (taken)
                continue;
            taken = true;
            (reg.second ? c.class2 : c.class1) = reg.cls[i];
            if (reg.second || !c.inSecond) {
                c.firstName = reg.first[i];
                c.surname = reg.surname[i];
                c.oib = reg.oib[i];
            }
        }
    };
    takeRegister(r2);
    takeRegister(r1);

    // The days of every code over every row of either period; rows of a code that neither
    // register holds take no part.
    const std::span<const char> rowDeleted = promet.deletedMarks();
    const std::span<const QString> rowCode = promet.texts(promet.field(QStringLiteral("scov")));
    std::array<std::span<const double>, 12> dayColumns;
    for (int m = 1; m <= 12; ++m)
        dayColumns[size_t(m - 1)] = promet.numbers(promet.field(QStringLiteral("dana%1").arg(m)));
    int near = -1;
    for (size_t i = 0; i < rowDeleted.size(); ++i) {
        if (rowDeleted[i])
            continue;
        const int number = codeIndex.find(rowCode[i], near);
        if (number < 0)
            continue;
        std::array<int, 12>& days = codes[size_t(number)].days;
        for (size_t m = 0; m < 12; ++m)
            days[m] += daysOf(dayColumns[m][i]);
    }

    // The codes by their keys (keys end in the code, so no two are equal).
    const std::vector<Sorted> order = sortedCodes(keys);

    out.pupils.reserve(codes.size());
    for (size_t at = 0; at < order.size(); ++at) {
        const Sorted& sorted = order[at];
        // The entries are read in list order, each far from the last: the one some places on is
        // asked for now, so that it has come when its turn comes.
        if (at + gatherAhead < order.size()) {
            const size_t ahead = order[at + gatherAhead].code;
            prefetch(&codes[ahead], sizeof(Code));
        }
        Code& c = codes[sorted.code];
        if (progress)
            progress(c.code);

        const std::array<int, 12>& days = c.days;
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
