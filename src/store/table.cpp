/*
 * Keeps a database table wholly in memory, one vector per declared field, with record number n at
 * index n - 1. load fills the columns from SQL; writes go to the database first and are then
 * copied into the columns. Reading runs through a lazily built chain: sorted gives the order of
 * the records, ensureView drops the hidden ones, and the cursor, counts and searches walk the
 * result. Two serials guard this: gen changes when the columns are replaced, which makes older Row
 * handles refuse to read, and rev changes with the contents. Code that alters the columns must
 * afterwards call changed or forgetCaches, or the cached orders, indexes and view go out of step.
 */
#include "store/sql.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>

#include <QSet>

namespace store {

StoreError::StoreError(const QString& message, Cause cause) : Refusal(message), why(cause) {}

// Cuts only the space character at the end, not tabs or leading spaces. A text with nothing to cut
// is returned as it is, without building a new one.
QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == s.size() ? s : s.left(n);
}

// Trailing spaces do not count: "AB" equals "AB  ", but not " AB".
bool same(const QString& a, const QString& b) { return rtrim(a) == rtrim(b); }

// --- Row

Row::Row(const Table& table, int recno) : t(&table), rn(recno), gen(table.gen) {}

bool Row::valid() const { return t->gen == gen; }

// The gate for reads through a Row: a handle taken before load or retire throws here instead of
// reading columns that were replaced. Ordinary writes leave gen alone, so a Row survives them and
// shows the new values.
const Table& Row::table() const
{
    if (t->gen != gen)
        throw StoreError(
            QStringLiteral("Zapis broj %1 tablice %2 pročitan je prije nego što je tablica ponovno "
                           "učitana (promjena drugog primjerka programa ili ponovno otvaranje); "
                           "treba ga pročitati ponovno.")
                .arg(rn)
                .arg(t->name()),
            Cause::Stale);
    return *t;
}

bool Row::deleted() const { return table().dels[size_t(rn - 1)] != 0; }

namespace {

[[noreturn]] void wrongKind(const Table& t, int field, const char* wanted)
{
    throw StoreError(QStringLiteral("Polje %1 tablice %2 nije %3.")
                         .arg(t.def().fields.at(size_t(field)).name, t.name(), QString::fromLatin1(wanted)));
}

}  // namespace

// The reference points into the column itself. An append may move the vector and a reload replaces
// it, so copy the text if it must outlive either.
const QString& Row::textAt(int f) const
{
    const Table& tb = table();
    const auto& c = tb.cols.at(size_t(f));
    if (tb.d->fields[size_t(f)].kind != Kind::C)
        wrongKind(tb, f, "tekst");
    return c.texts[size_t(rn - 1)];
}

double Row::numberAt(int f) const
{
    const Table& tb = table();
    if (tb.d->fields.at(size_t(f)).kind != Kind::N)
        wrongKind(tb, f, "broj");
    return tb.cols[size_t(f)].numbers[size_t(rn - 1)];
}

bool Row::flagAt(int f) const
{
    const Table& tb = table();
    if (tb.d->fields.at(size_t(f)).kind != Kind::L)
        wrongKind(tb, f, "logička vrijednost");
    return tb.cols[size_t(f)].flags[size_t(rn - 1)] != 0;
}

QDate Row::dateAt(int f) const
{
    const Table& tb = table();
    if (tb.d->fields.at(size_t(f)).kind != Kind::D)
        wrongKind(tb, f, "datum");
    return tb.cols[size_t(f)].dates[size_t(rn - 1)];
}

QVariant Row::value(int f) const { return table().valueAt(rn, f); }

// The span covers all record numbers, deleted and filtered ones included; index 0 is record 1. As
// with textAt, an append or a reload can invalidate it.
std::span<const QString> Table::texts(int f) const
{
    if (d->fields.at(size_t(f)).kind != Kind::C)
        wrongKind(*this, f, "tekst");
    return cols[size_t(f)].texts;
}

// An upper bound rather than an exact figure: put only raises it, so overwriting the longest text
// with a shorter one leaves it unchanged until the next load.
qsizetype Table::longestText(int f) const
{
    if (d->fields.at(size_t(f)).kind != Kind::C)
        wrongKind(*this, f, "tekst");
    return cols[size_t(f)].longest;
}

std::span<const double> Table::numbers(int f) const
{
    if (d->fields.at(size_t(f)).kind != Kind::N)
        wrongKind(*this, f, "broj");
    return cols[size_t(f)].numbers;
}

std::span<const char> Table::flags(int f) const
{
    if (d->fields.at(size_t(f)).kind != Kind::L)
        wrongKind(*this, f, "logička vrijednost");
    return cols[size_t(f)].flags;
}

// The accessors by name go through QVariant and convert between kinds, where those by index throw
// on a wrong kind. An unknown name throws in field.
QString Row::text(const QString& f) const { return value(table().field(f)).toString(); }
// Pads to the declared width, giving back the trailing spaces that storing removes. A longer text
// is not cut.
QString Row::padded(const QString& f) const
{
    const int i = table().field(f);
    return value(i).toString().leftJustified(t->def().fields[size_t(i)].width, QLatin1Char(' '));
}
double Row::number(const QString& f) const { return value(table().field(f)).toDouble(); }
// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Row::integer(const QString& f) const { return int(std::lround(value(table().field(f)).toDouble())); }
bool Row::flag(const QString& f) const { return value(table().field(f)).toBool(); }
QDate Row::date(const QString& f) const { return value(table().field(f)).toDate(); }

// --- Table

namespace {

// The value of a field that add was given nothing for, typed so that put and toSql can convert it
// like a supplied one.
QVariant blank(Kind k)
{
    switch (k) {
    case Kind::C:
        return QString();
    case Kind::N:
        return 0.0;
    case Kind::D:
        return QDate();
    case Kind::L:
        return false;
    }
    return {};
}

// The form a value takes in the database: dates as ISO text, with a null text for an invalid date,
// and flags as 1 or 0. load reads the same forms back through isoDate and integer.
QVariant toSql(Kind k, const QVariant& v)
{
    switch (k) {
    case Kind::D: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }
    case Kind::L:
        return v.toBool() ? 1LL : 0LL;
    default:
        return v;
    }
}

// A sort key part that compares as text: numbers are written so that text order is number order.
QString numberKey(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    qsizetype j = i;
    while (j < s.size() && s.at(j).isDigit() && s.at(j).unicode() < 128)
        ++j;
    // The digits without leading zeros (one zero stays of "000"), built in one piece: a register's
    // order makes one key per record.
    qsizetype from = i;
    while (j - from > 1 && s.at(from) == QLatin1Char('0'))
        ++from;
    const qsizetype digits = j - from;
    QString key(20 - std::min<qsizetype>(20, digits), QLatin1Char('0'));
    key.reserve(key.size() + digits + 1 + s.size());
    key.append(QStringView(s).mid(from, digits));
    key.append(QChar(1));
    // The whole text follows the number, so equal numbers still have a fixed order: "07" comes
    // before "7".
    key.append(s);
    return key;
}

}  // namespace

Table::Table(Store& store, const TableDef& def) : s(store), d(&def), cols(def.fields.size()) {}

// The numbers are unique within the process and start at 1. Equal gen values therefore mean the
// same load of the same table.
quint64 Table::nextRevision()
{
    // Shared by every store of the process (a test runs two, one in a thread of its own).
    static std::atomic<quint64> serial{0};
    return ++serial;
}
Table::~Table() = default;

// Callers use the result as an index without testing it, which holds because an unknown name
// throws here.
int Table::field(const QString& f) const
{
    const int i = d->fieldIndex(f);
    if (i < 0)
        throw StoreError(QStringLiteral("Tablica %1 nema polje %2.").arg(d->name, f));
    return i;
}

// Brings a caller's value to the form the columns hold, so that memory agrees with what a later
// load would read. add and withValues pass each supplied value through it before writing.
QVariant Table::normalise(int i, const QVariant& v) const
{
    const Field& f = d->fields[size_t(i)];
    switch (f.kind) {
    case Kind::C: {
        QString t = rtrim(v.toString());
        // The cut can expose spaces that were inside the text, hence the second trim: with width
        // 5, "Ana  Marija" becomes "Ana  " and then "Ana".
        if (f.width > 0 && t.size() > f.width)
            t = rtrim(t.left(f.width));
        return t;
    }
    case Kind::N: {
        const double x = v.toDouble();
        // With 2 decimals, 12.346 becomes 1234.6, rounds to 1235 and is stored as 12.35.
        const double scale = std::pow(10.0, f.decimals);
        return std::round(x * scale) / scale;
    }
    case Kind::D: {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? v : QVariant(QDate());
        // Text is tried as an ISO date first, then as day/month/year with slashes. What fits
        // neither becomes the empty date, without an error.
        const QString t = v.toString().trimmed();
        QDate dt = QDate::fromString(t, Qt::ISODate);
        if (!dt.isValid())
            dt = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        return dt;
    }
    case Kind::L:
        return v.toBool();
    }
    return v;
}

// Only the field index is checked; recno must already lie between 1 and countAll().
QVariant Table::valueAt(int recno, int f) const
{
    const Column& c = cols.at(size_t(f));
    const size_t i = size_t(recno - 1);
    switch (d->fields[size_t(f)].kind) {
    case Kind::C:
        return c.texts[i];
    case Kind::N:
        return c.numbers[i];
    case Kind::D:
        return c.dates[i];
    case Kind::L:
        return c.flags[i] != 0;
    }
    return {};
}

// A full copy, one value per field in declared order. The writers change this copy and leave the
// columns alone until the database has taken it.
Record Table::recordAt(int recno) const
{
    Record r;
    r.recno = recno;
    r.deleted = dels[size_t(recno - 1)] != 0;
    r.values.reserve(cols.size());
    for (size_t f = 0; f < cols.size(); ++f)
        r.values.push_back(valueAt(recno, int(f)));
    return r;
}

// Overwrites the record in memory only. The slot must exist already and r.values must hold a value
// for each field; the database and the caches are the caller's part.
void Table::put(const Record& r)
{
    const size_t i = size_t(r.recno - 1);
    dels[i] = r.deleted ? 1 : 0;
    for (size_t f = 0; f < cols.size(); ++f) {
        Column& c = cols[f];
        const QVariant& v = r.values[f];
        switch (d->fields[f].kind) {
        case Kind::C:
            c.texts[i] = v.toString();
            c.longest = std::max(c.longest, c.texts[i].size());
            break;
        case Kind::N:
            c.numbers[i] = v.toDouble();
            break;
        case Kind::D:
            c.dates[i] = v.toDate();
            break;
        case Kind::L:
            c.flags[i] = v.toBool() ? 1 : 0;
            break;
        }
    }
}

// Adds one empty slot to the marks and to each column, then lets put fill it. This is right only
// if r.recno is exactly one past the old count, which add checks first.
void Table::pushBack(const Record& r)
{
    dels.push_back(0);
    for (size_t f = 0; f < cols.size(); ++f) {
        Column& c = cols[f];
        switch (d->fields[f].kind) {
        case Kind::C:
            c.texts.emplace_back();
            break;
        case Kind::N:
            c.numbers.push_back(0);
            break;
        case Kind::D:
            c.dates.emplace_back();
            break;
        case Kind::L:
            c.flags.push_back(0);
            break;
        }
    }
    put(r);
}

namespace {

// Texts of one column that repeat (classes, places, period codes, first names) are read once and
// shared between the records: fewer allocations when a table is read, less memory afterwards.
class RecentTexts {
public:
    // Looks through the last eight distinct byte strings and returns the stored QString on a
    // match, which shares its data instead of decoding again. The bytes are compared before
    // trimming, so "A" and "A " take two slots though both yield "A".
    QString take(QByteArrayView utf8)
    {
        if (utf8.isEmpty())
            return {};
        if (!searching)
            return rtrim(QString::fromUtf8(utf8));
        ++seen;
        for (auto& [bytes, text] : kept)
            if (bytes == utf8) {
                ++hits;
                return text;
            }
        // A column whose texts hardly repeat (names, codes, OIBs) stops looking.
        if (seen == 512 && hits < seen / 8)
            searching = false;
        QString text = rtrim(QString::fromUtf8(utf8));
        // The bytes are copied, so the slot does not depend on the buffer behind the view once the
        // statement moves on.
        kept[oldest] = {QByteArray(utf8.data(), utf8.size()), text};
        // Slots are reused in the order they were filled, whether or not they were hit lately.
        oldest = (oldest + 1) % kept.size();
        return text;
    }

private:
    std::array<std::pair<QByteArray, QString>, 8> kept;
    size_t oldest = 0;
    int seen = 0, hits = 0;
    bool searching = true;
};

}  // namespace

namespace {

// An ISO date "YYYY-MM-DD" read from its bytes; anything else is the empty date.
QDate isoDate(QByteArrayView b)
{
    // The length and both dashes are checked first, which keeps the fixed positions below inside
    // the view.
    if (b.size() != 10 || b[4] != '-' || b[7] != '-')
        return {};
    int n[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int j = starts[k]; j < starts[k] + lengths[k]; ++j) {
            const char c = b[j];
            if (c < '0' || c > '9')
                return {};
            n[k] = n[k] * 10 + (c - '0');
        }
    // QDate itself rejects impossible days, so "2023-02-30" also ends as an invalid date.
    return QDate(n[0], n[1], n[2]);
}

}  // namespace

// Returns quietly if the table has all it needs, and otherwise throws with the cause: Missing for
// no table at all, Damaged with the names of the absent columns. Extra columns are accepted.
void Table::checkColumns()
{
    sql::Statement info(s.handle(), QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    info.bindText(1, d->name);
    QSet<QString> have;
    while (info.step())
        have.insert(info.text(0));
    if (have.isEmpty())
        throw StoreError(QStringLiteral("Tablica %1 ne postoji u bazi podataka.").arg(d->name),
                         Cause::Missing);
    QStringList missing;
    for (const QString& c : {QStringLiteral("recno"), QStringLiteral("deleted")})
        if (!have.contains(c))
            missing << c;
    for (const auto& f : d->fields)
        if (!have.contains(f.name))
            missing << f.name;
    if (!missing.isEmpty())
        throw StoreError(QStringLiteral("Tablica %1 je oštećena: nema %2 %3. Tablica ostaje zatvorena.")
                             .arg(d->name,
                                  missing.size() == 1 ? QStringLiteral("stupac") : QStringLiteral("stupce"),
                                  missing.join(QStringLiteral(", "))),
                         Cause::Damaged);
}

// Everything is read into local vectors and moved into the table only at the end. An exception on
// the way leaves the former contents, the cursor and the Row handles as they were.
void Table::load()
{
    // Two lists are needed: the plain names to compare with the result's column names, and the
    // quoted ones for the SQL text.
    QStringList names{QStringLiteral("recno"), QStringLiteral("deleted")};
    for (const auto& f : d->fields)
        names << f.name;
    QStringList quoted{names[0], names[1]};
    for (const auto& f : d->fields)
        quoted << QStringLiteral("\"%1\"").arg(f.name);
    const QString read =
        QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY recno").arg(quoted.join(QLatin1Char(',')), d->name);
    // The read prepared checks the table and its columns at once: each result column named as
    // declared (a quoted name that is no column would read as a text). Only where it does not are
    // the columns listed, so that the message names what is missing.
    std::unique_ptr<sql::Statement> prepared = sql::Statement::tryPrepare(s.handle(), read);
    bool declared = prepared != nullptr;
    for (int i = 0; declared && i < names.size(); ++i)
        declared = prepared->columnName(i) == names[i];
    if (!declared) {
        checkColumns();
        if (!prepared)
            prepared = std::make_unique<sql::Statement>(s.handle(), read);
    }
    sql::Statement& q = *prepared;
    const size_t nf = d->fields.size();
    std::vector<Column> columns(nf);
    std::vector<char> marks;
    std::vector<RecentTexts> recent(nf);
    // Record numbers are never reused; a gap (a row removed by another tool) stays a hidden hole.
    const auto grow = [&](size_t size) {
        // New slots start as deleted and a row that is read overwrites its mark. This is what
        // hides the gaps.
        marks.resize(size, 1);
        for (size_t i = 0; i < nf; ++i) {
            Column& c = columns[i];
            switch (d->fields[i].kind) {
            case Kind::C:
                c.texts.resize(size);
                break;
            case Kind::N:
                c.numbers.resize(size, 0);
                break;
            case Kind::D:
                c.dates.resize(size);
                break;
            case Kind::L:
                c.flags.resize(size, 0);
                break;
            }
        }
    };
    // The columns take the highest record number's size at once (the key's last entry, found
    // without reading the rows), so that no record is moved while they grow; where rows come
    // past it, they grow by doubling, and are cut to the highest record number at the end.
    {
        sql::Statement highest(s.handle(), QStringLiteral("SELECT max(recno) FROM \"%1\"").arg(d->name));
        if (highest.step() && !highest.isNull(0)) {
            const long long top = highest.integer(0);
            if (top > 0 && top <= std::numeric_limits<int>::max())
                grow(size_t(top));
        }
    }
    size_t used = 0;
    while (q.step()) {
        const long long recno = q.integer(0);
        // Record numbers are int throughout and start at 1, so a row outside that range has no
        // slot and is skipped.
        if (recno <= 0 || recno > std::numeric_limits<int>::max())
            continue;
        const size_t at = size_t(recno - 1);
        // With 100 slots, record 101 grows them to 200, while record 500 grows them straight to
        // 500.
        if (at >= marks.size())
            grow(std::max(at + 1, 2 * marks.size()));
        used = std::max(used, at + 1);
        marks[at] = q.integer(1) != 0 ? 1 : 0;
        for (size_t i = 0; i < nf; ++i) {
            // Result columns 0 and 1 are recno and deleted; the declared fields follow from 2.
            const int c = int(i) + 2;
            Column& col = columns[i];
            switch (d->fields[i].kind) {
            case Kind::C:
                col.texts[at] = recent[i].take(q.bytes(c));
                col.longest = std::max(col.longest, col.texts[at].size());
                break;
            case Kind::N:
                col.numbers[at] = q.real(c);
                break;
            case Kind::D:
                col.dates[at] = isoDate(q.bytes(c));
                break;
            case Kind::L:
                col.flags[at] = q.integer(c) != 0 ? 1 : 0;
                break;
            }
        }
    }
    // Also shrinks: the doubling may have left slots past the last record, and countAll() takes
    // its number from the size of the marks.
    grow(used);
    cols = std::move(columns);
    dels = std::move(marks);
    // From here on, Rows taken earlier count as stale.
    gen = nextRevision();
    forgetCaches();
    // The cursor keeps its record number over a reload, unless the table is now too short for it.
    if (cur > countAll())
        cur = 0;
}

// For changes that touch the set of records itself, where no cached order or index can be kept.
// changed is the narrower form for edited fields.
void Table::forgetCaches()
{
    rev = nextRevision();
    orderCache.clear();
    indexes.clear();
    viewValid = false;
}

// Empties the table but keeps one empty column per field, so that lookups by field index still
// work and the spans come back empty. Rows handed out before become stale.
void Table::retire()
{
    cols.assign(d->fields.size(), Column{});
    dels.clear();
    cur = 0;
    gen = nextRevision();
    forgetCaches();
}

void Table::reload() { load(); }

// Puts the cursor, order and filter back to their defaults. The cached orders and indexes stay, as
// they cover all records whatever the filter, and Rows stay valid.
void Table::resetState()
{
    cur = 0;
    ord.clear();
    filt = {};
    viewValid = false;
    rev = nextRevision();
}

// The deleted mark is tested first, so the filter does not see a deleted record unless the store
// shows them.
bool Table::passes(int recno) const
{
    if (dels[size_t(recno - 1)] && !s.showDeleted())
        return false;
    return !filt.test || filt.test(Row(*this, recno));
}
// Returns all record numbers, hidden ones included, in the named order, and keeps the list for the
// next call. A name without a definition gives plain record number order.
const std::vector<int>& Table::sorted(const QString& orderName) const
{
    auto it = orderCache.find(orderName);
    if (it != orderCache.end())
        return it->second;
    const size_t n = dels.size();
    std::vector<int> list(n);
    for (size_t i = 0; i < n; ++i)
        list[i] = int(i) + 1;
    if (const Order* o = d->order(orderName)) {
        struct PartInfo {
            int field;
            KeyMode mode;
            bool desc;
        };
        std::vector<PartInfo> parts;
        for (const auto& k : o->key)
            parts.push_back({field(k.field), k.mode, k.descending});
        // The keys of record i are keys[i * width ...]: one vector, not one per record.
        const size_t width = parts.size();
        std::vector<QString> keys;
        keys.reserve(n * width);
        for (size_t i = 0; i < n; ++i) {
            for (const auto& p : parts) {
                const Column& c = cols[size_t(p.field)];
                QString k;
                switch (d->fields[size_t(p.field)].kind) {
                case Kind::C:
                    k = c.texts[i];
                    break;
                case Kind::N:
                    // The shift keeps ordinary negative numbers out of the minus sign's way: -5
                    // becomes 999999999999995 and 5 becomes 1000000000000005, each padded with
                    // zeros to 30 characters, so -5 sorts first.
                    k = QString::asprintf("%030.6f", c.numbers[i] + 1e15);
                    break;
                case Kind::D:
                    // ISO text sorts by time. An invalid date gives an empty key and comes first
                    // in an ascending order.
                    k = c.dates[i].toString(Qt::ISODate);
                    break;
                case Kind::L:
                    k = c.flags[i] ? QStringLiteral("true") : QStringLiteral("false");
                    break;
                }
                if (p.mode == KeyMode::Number)
                    k = numberKey(k);
                else if (p.mode == KeyMode::Collated)
                    k = s.collationKey(k);
                keys.push_back(std::move(k));
            }
        }
        // The list starts in record number order and the sort is stable, so equal keys keep that
        // order, also under a descending part. Later key parts count only where the earlier ones
        // are equal.
        std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
            const QString* ka = keys.data() + size_t(a - 1) * width;
            const QString* kb = keys.data() + size_t(b - 1) * width;
            for (size_t p = 0; p < width; ++p) {
                const int c = ka[p].compare(kb[p]);
                if (c != 0)
                    return parts[p].desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    return orderCache.emplace(orderName, std::move(list)).first->second;
}

// Builds two matching lists: view holds the visible record numbers in order, and viewPos gives
// each record's place in it, counted from 1, with 0 for hidden. With three records and view {3,
// 1}, viewPos is {0, 2, 0, 1}; the extra slot lets it be indexed by record number.
void Table::ensureView() const
{
    if (viewValid)
        return;
    const auto& all = sorted(ord);
    view.clear();
    viewPos.assign(dels.size() + 1, 0);
    for (int r : all)
        if (passes(r)) {
            view.push_back(r);
            viewPos[size_t(r)] = int(view.size());
        }
    viewValid = true;
}

// Drops only the orders and indexes that use an edited field. The view goes in any case, since a
// filter may look at any field. The value -1 stands for the deleted mark, which is part of no
// order key.
void Table::changed(const std::vector<int>& fields)
{
    rev = nextRevision();
    viewValid = false;
    for (auto it = orderCache.begin(); it != orderCache.end();) {
        bool hit = false;
        if (const Order* o = d->order(it->first))
            for (const auto& k : o->key)
                for (int f : fields)
                    if (f >= 0 && d->fields[size_t(f)].name == k.field)
                        hit = true;
        it = hit ? orderCache.erase(it) : std::next(it);
    }
    for (int f : fields)
        indexes.remove(f);
}

// --- cursor

bool Table::first()
{
    // sync comes before the view is built, since it can bring in other copies' writes and so
    // outdate a view made earlier.
    s.sync();
    ensureView();
    cur = view.empty() ? 0 : view.front();
    return cur != 0;
}

bool Table::last()
{
    s.sync();
    ensureView();
    cur = view.empty() ? 0 : view.back();
    return cur != 0;
}

// Once at the end it stays there: unlike previous, it does not start again from the other side.
bool Table::next()
{
    if (cur == 0)
        return false;
    ensureView();
    const int p = viewPos[size_t(cur)];
    if (p > 0) {
        // p counts from 1, so view[p] is already the following record. Past the last one the
        // cursor becomes 0, the end.
        cur = p < int(view.size()) ? view[size_t(p)] : 0;
        return cur != 0;
    }
    // The current record is not visible (filtered out or deleted): the next visible one after it.
    const auto& all = sorted(ord);
    // The current record is certain to be found, since sorted lists all records and load resets a
    // cursor that is too high. That makes the step past it valid.
    auto it = std::find(all.begin(), all.end(), cur);
    for (++it; it != all.end(); ++it)
        if (viewPos[size_t(*it)] > 0) {
            cur = *it;
            return true;
        }
    cur = 0;
    return false;
}

// From the end it goes to the last visible record. When nothing visible lies before the current
// record it returns false and the cursor stays, where next would move to the end.
bool Table::previous()
{
    ensureView();
    if (cur == 0) {
        cur = view.empty() ? 0 : view.back();
        return cur != 0;
    }
    const int p = viewPos[size_t(cur)];
    if (p > 1) {
        // Position p sits at index p - 1, so the one before it is p - 2: from position 2 this
        // reads view[0].
        cur = view[size_t(p - 2)];
        return true;
    }
    if (p == 1)
        return false;
    const auto& all = sorted(ord);
    auto it = std::find(all.rbegin(), all.rend(), cur);
    for (++it; it != all.rend(); ++it)
        if (viewPos[size_t(*it)] > 0) {
            cur = *it;
            return true;
        }
    return false;
}

// Only the range is checked, so the cursor may be set on a deleted or filtered record; next and
// previous can go on from there. A bad number leaves the cursor in place.
bool Table::go(int recno)
{
    s.sync();
    if (recno < 1 || recno > countAll())
        return false;
    cur = recno;
    return true;
}

Row Table::current() const
{
    if (cur == 0)
        throw StoreError(QStringLiteral("Tablica %1 je na kraju: nema tekućeg zapisa.").arg(d->name));
    return Row(*this, cur);
}

// --- order and filter

void Table::setOrder(const QString& orderName)
{
    s.sync();
    if (!orderName.isEmpty() && !d->order(orderName))
        throw StoreError(QStringLiteral("Tablica %1 nema poredak %2.").arg(d->name, orderName));
    if (ord != orderName) {
        ord = orderName;
        viewValid = false;
    }
}

void Table::setFilter(const QString& text, Condition test) { setFilter(Filter{text, std::move(test)}); }

// The view is discarded even if the filter text is the same, because the test is a function and
// cannot be compared.
void Table::setFilter(const Filter& f)
{
    s.sync();
    filt = f;
    viewValid = false;
}

void Table::clearFilter() { setFilter(Filter{}); }

// --- reading

int Table::countAll() const { return int(dels.size()); }

Row Table::row(int recno) const
{
    checkRecno(recno);
    return Row(*this, recno);
}

bool Table::isVisible(int recno) const
{
    ensureView();
    return recno >= 1 && recno <= countAll() && viewPos[size_t(recno)] > 0;
}

// The list is rebuilt in place after a write, so a caller that writes while walking it needs a
// copy, as forEach makes.
const std::vector<int>& Table::visible() const
{
    ensureView();
    return view;
}

// Counted from 0. A hidden record has 0 in viewPos and so comes out as -1, the same as a number
// out of range.
int Table::position(int recno) const
{
    ensureView();
    if (recno < 1 || recno > countAll())
        return -1;
    return viewPos[size_t(recno)] - 1;
}

int Table::count(const Condition& c) const
{
    s.sync();
    ensureView();
    if (!c)
        return int(view.size());
    int n = 0;
    for (int r : view)
        if (c(Row(*this, r)))
            ++n;
    return n;
}

// Adds up visible records only. Number columns are read directly; other kinds are converted, and a
// text that is not a number adds 0.
double Table::sum(const QString& f, const Condition& c) const
{
    s.sync();
    const int i = field(f);
    ensureView();
    double total = 0;
    const bool numbers = d->fields[size_t(i)].kind == Kind::N;
    for (int r : view)
        if (!c || c(Row(*this, r)))
            total += numbers ? cols[size_t(i)].numbers[size_t(r - 1)] : valueAt(r, i).toDouble();
    return total;
}

// Returns the first match in view order, or 0. Unlike count and sum, it calls c without testing
// it, so the condition must not be empty.
int Table::find(const Condition& c) const
{
    s.sync();
    ensureView();
    for (int r : view)
        if (c(Row(*this, r)))
            return r;
    return 0;
}

// A miss moves the cursor to the end rather than leaving it where it was.
bool Table::locate(const Condition& c)
{
    cur = find(c);
    return cur != 0;
}

// The first search on a field builds an index of all its values, hidden records included, so that
// it outlives changes of filter and order. Visibility is settled only afterwards, through viewPos.
int Table::findEqual(const QString& f, const QString& value) const
{
    const int i = field(f);
    auto idx = indexes.find(i);
    if (idx == indexes.end()) {
        QHash<QString, std::vector<int>> map;
        map.reserve(qsizetype(countAll()));
        const bool isText = d->fields[size_t(i)].kind == Kind::C;
        for (int r = 1; r <= countAll(); ++r)
            map[isText ? cols[size_t(i)].texts[size_t(r - 1)] : valueAt(r, i).toString()].push_back(r);
        idx = indexes.insert(i, std::move(map));
    }
    // Stored texts have no trailing spaces, so the searched value must lose its own to match.
    auto hit = idx->find(rtrim(value));
    if (hit == idx->end())
        return 0;
    ensureView();
    int best = 0, bestPos = 0;
    // Takes the match that stands first in the view, not the lowest number: for records 2, 5 and 9
    // at positions 0, 7 and 3, record 2 is hidden and the answer is 9.
    for (int r : *hit) {
        const int p = viewPos[size_t(r)];
        if (p > 0 && (best == 0 || p < bestPos)) {
            best = r;
            bestPos = p;
        }
    }
    return best;
}

void Table::forEach(const std::function<void(const Row&)>& visit, const Condition& c) const
{
    s.sync();
    ensureView();
    const std::vector<int> snapshot = view;  // the visitor may write
    for (int r : snapshot) {
        if (r > countAll())
            continue;  // the visitor's write read the table again, and it is shorter now
        // The Row is made anew for each step, so it is valid even if the visitor caused a reload,
        // and the condition sees what earlier visits wrote.
        const Row row(*this, r);
        if (!c || c(row))
            visit(row);
    }
}

// --- writing

void Table::writeRecord(const Record& r, const std::vector<int>& fields)
{
    QStringList sets;
    for (int f : fields)
        sets << (f < 0 ? QStringLiteral("deleted=?")
                       : QStringLiteral("\"%1\"=?").arg(d->fields[size_t(f)].name));
    sql::Statement& st = s.statement(
        QStringLiteral("UPDATE \"%1\" SET %2 WHERE recno=?").arg(d->name, sets.join(QLatin1Char(','))));
    int n = 1;
    // The values are bound in the order the SET list was built, from the same vector. After the
    // loop n is the next free parameter, the one for recno.
    for (int f : fields)
        st.bind(n++, f < 0 ? QVariant(r.deleted ? 1LL : 0LL)
                           : toSql(d->fields[size_t(f)].kind, r.values[size_t(f)]));
    st.bindInt(n, r.recno);
    st.run();
}

// Differs from add in moving the cursor to the new record.
int Table::append(const QVariantMap& values)
{
    cur = add(values);
    return cur;
}

// Fields not supplied get blank values, and unknown names throw before anything is written. The
// INSERT leaves out recno, so the database assigns it.
int Table::add(const QVariantMap& values)
{
    s.sync();
    Record r;
    r.values.reserve(d->fields.size());
    for (const auto& f : d->fields)
        r.values.push_back(blank(f.kind));
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int i = field(it.key());
        r.values[size_t(i)] = normalise(i, it.value());
    }
    QStringList names{QStringLiteral("deleted")}, marks{QStringLiteral("0")};
    for (const auto& f : d->fields) {
        names << QStringLiteral("\"%1\"").arg(f.name);
        marks << QStringLiteral("?");
    }
    sql::Statement& st =
        s.statement(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                        .arg(d->name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (size_t i = 0; i < d->fields.size(); ++i)
        st.bind(int(i) + 1, toSql(d->fields[i].kind, r.values[i]));
    st.run();
    r.recno = int(sqlite3_last_insert_rowid(s.handle()));
    s.touched.push_back(this);
    // With 10 records in memory the new one should be 11. If it is 13, rows 11 and 12 are unknown
    // here, and pushBack would put the record in the wrong slot.
    if (r.recno != countAll() + 1) {
        load();  // another process appended meanwhile
    } else {
        pushBack(r);
        // A new record belongs in each order and index, so all are dropped. gen stays the same,
        // and Rows already handed out keep working.
        forgetCaches();
    }
    return countAll() >= r.recno ? r.recno : countAll();
}

std::vector<int> Table::matching(const Condition& c) const { return matching(nullptr, c); }

// Without a View it searches the table's own visible records. The numbers of a given View are
// taken as they are and not checked against the current filter.
std::vector<int> Table::matching(const View* among, const Condition& c) const
{
    ensureView();
    std::vector<int> out;
    for (int r : among ? among->recnos() : view)
        if (!c || c(Row(*this, r)))
            out.push_back(r);
    return out;
}

void Table::checkRecno(int recno) const
{
    if (recno < 1 || recno > countAll())
        throw StoreError(QStringLiteral("Tablica %1 nema zapis broj %2.").arg(d->name).arg(recno));
}

// Builds the changed record without storing it, and adds each affected field to the list once. The
// list later decides what is written and which caches are dropped.
Record Table::withValues(int recno, const QVariantMap& values, std::vector<int>& fields) const
{
    Record next = recordAt(recno);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int i = field(it.key());
        next.values[size_t(i)] = normalise(i, it.value());
        if (std::find(fields.begin(), fields.end(), i) == fields.end())
            fields.push_back(i);
    }
    return next;
}

// Deleting only sets a mark; the row and its number remain. The date is stored too if it is valid
// and the table has a datdel field.
Record Table::markedDeleted(int recno, const QDate& datdel, std::vector<int>& fields) const
{
    Record next = recordAt(recno);
    const int dd = d->fieldIndex(QStringLiteral("datdel"));
    fields = {-1};
    if (datdel.isValid() && dd >= 0) {
        next.values[size_t(dd)] = datdel;
        fields.push_back(dd);
    }
    next.deleted = true;
    return next;
}

void Table::replace(int recno, const QVariantMap& values)
{
    s.sync();
    checkRecno(recno);
    std::vector<int> fields;
    Record next = withValues(recno, values, fields);
    if (fields.empty())
        return;
    // The database comes first: if the write throws, the columns and caches still match what is
    // stored.
    writeRecord(next, fields);
    s.touched.push_back(this);
    put(next);
    changed(fields);
}

void Table::replaceCurrent(const QVariantMap& values)
{
    if (cur == 0)
        throw StoreError(QStringLiteral("Tablica %1 je na kraju: nema tekućeg zapisa.").arg(d->name));
    replace(cur, values);
}

int Table::replaceWhere(const Condition& c, const QVariantMap& values)
{
    return replaceWhere(c, [&values](const Row&) { return values; });
}

// valuesOf sees each record as it was before the whole batch, because the new values reach memory
// only after the commit.
int Table::replaceWhere(const Condition& c, const std::function<QVariantMap(const Row&)>& valuesOf)
{
    return rewriteWhere(nullptr, c, [&](int r, std::vector<int>& these) {
        return withValues(r, valuesOf(Row(*this, r)), these);
    });
}

int Table::rewriteWhere(const View* among, const Condition& c,
                        const std::function<Record(int, std::vector<int>&)>& nextOf)
{
    // Nothing to write takes no lock. Otherwise the records are chosen again once the write lock
    // is held: what another copy wrote until then is read first and takes part.
    s.sync();
    if (matching(among, c).empty())
        return 0;
    Transaction tx(s);
    // The earlier list may be out of date once the transaction has begun, so it served only to
    // tell whether there was work.
    const std::vector<int> targets = matching(among, c);
    std::vector<Record> updated;
    std::vector<int> fields;
    for (int r : targets) {
        std::vector<int> these;
        Record next = nextOf(r, these);
        // No fields to change means no UPDATE, and the record is left out of the returned count.
        if (these.empty())
            continue;
        writeRecord(next, these);
        for (int f : these)
            if (std::find(fields.begin(), fields.end(), f) == fields.end())
                fields.push_back(f);
        updated.push_back(std::move(next));
    }
    tx.commit();
    // Memory takes the new values only after the commit, so an exception during the batch leaves
    // the columns as they were.
    return updated.empty() ? 0 : adopt(updated, fields);
}

// The union of edited fields allows a single call of changed for the whole batch, after all
// records are in place.
int Table::adopt(std::vector<Record>& updated, const std::vector<int>& fields)
{
    s.touched.push_back(this);
    for (auto& r : updated)
        put(r);
    changed(fields);
    return int(updated.size());
}

void Table::remove(int recno, const QDate& datdel)
{
    s.sync();
    checkRecno(recno);
    std::vector<int> fields;
    Record next = markedDeleted(recno, datdel, fields);
    writeRecord(next, fields);
    s.touched.push_back(this);
    put(next);
    changed(fields);
}

int Table::removeWhere(const Condition& c, const QDate& datdel) { return removeAmong(nullptr, c, datdel); }

int Table::removeWhere(const View& among, const Condition& c, const QDate& datdel)
{
    // Record numbers mean something only within their own table, so a View of another one would
    // mark unrelated records.
    if (&among.table() != this)
        throw StoreError(QStringLiteral("Pogled ne pripada tablici %1.").arg(d->name));
    return removeAmong(&among, c, datdel);
}

int Table::removeAmong(const View* among, const Condition& c, const QDate& datdel)
{
    return rewriteWhere(among, c,
                        [&](int r, std::vector<int>& these) { return markedDeleted(r, datdel, these); });
}

void Table::recall(int recno)
{
    s.sync();
    checkRecno(recno);
    Record next = recordAt(recno);
    next.deleted = false;
    // Only the mark is written; a datdel date stored by remove stays in the record.
    writeRecord(next, {-1});
    s.touched.push_back(this);
    put(next);
    changed({-1});
}

}  // namespace store
