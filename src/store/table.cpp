#include "store/sql.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace store {

StoreError::StoreError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == s.size() ? s : s.left(n);
}

bool same(const QString& a, const QString& b)
{
    return rtrim(a) == rtrim(b);
}

// --- Row

QString Row::text(const QString& f) const { return value(t->field(f)).toString(); }
QString Row::padded(const QString& f) const
{
    const int i = t->field(f);
    return value(i).toString().leftJustified(t->def().fields[size_t(i)].width, QLatin1Char(' '));
}
double Row::number(const QString& f) const { return value(t->field(f)).toDouble(); }
int Row::integer(const QString& f) const { return int(std::lround(value(t->field(f)).toDouble())); }
bool Row::flag(const QString& f) const { return value(t->field(f)).toBool(); }
QDate Row::date(const QString& f) const { return value(t->field(f)).toDate(); }

// --- Table

namespace {

QVariant blank(Kind k)
{
    switch (k) {
    case Kind::C: return QString();
    case Kind::N: return 0.0;
    case Kind::D: return QDate();
    case Kind::L: return false;
    }
    return {};
}

QVariant toSql(Kind k, const QVariant& v)
{
    switch (k) {
    case Kind::D: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }
    case Kind::L: return v.toBool() ? 1LL : 0LL;
    default: return v;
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
    QString digits = s.mid(i, j - i);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return QString(20 - std::min<qsizetype>(20, digits.size()), QLatin1Char('0')) + digits + QChar(1) + s;
}

}  // namespace

Table::Table(Store& store, const TableDef& def) : s(store), d(&def) {}

quint64 Table::nextRevision()
{
    static quint64 serial = 0;
    return ++serial;
}
Table::~Table() = default;

int Table::field(const QString& f) const
{
    const int i = d->fieldIndex(f);
    if (i < 0)
        throw StoreError(QStringLiteral("Tablica %1 nema polje %2.").arg(d->name, f));
    return i;
}

QVariant Table::normalise(int i, const QVariant& v) const
{
    const Field& f = d->fields[size_t(i)];
    switch (f.kind) {
    case Kind::C: {
        QString t = rtrim(v.toString());
        if (f.width > 0 && t.size() > f.width)
            t = rtrim(t.left(f.width));
        return t;
    }
    case Kind::N: {
        const double x = v.toDouble();
        const double scale = std::pow(10.0, f.decimals);
        return std::round(x * scale) / scale;
    }
    case Kind::D: {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? v : QVariant(QDate());
        const QString t = v.toString().trimmed();
        QDate dt = QDate::fromString(t, Qt::ISODate);
        if (!dt.isValid())
            dt = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        return dt;
    }
    case Kind::L: return v.toBool();
    }
    return v;
}

namespace {

// Texts of one column that repeat (classes, places, period codes, first names) are read once and
// shared between the records: fewer allocations when a table is read, less memory afterwards.
class RecentTexts {
public:
    QString take(QByteArrayView utf8)
    {
        if (utf8.isEmpty())
            return {};
        for (auto& [bytes, text] : kept)
            if (bytes == utf8)
                return text;
        QString text = rtrim(QString::fromUtf8(utf8));
        kept[oldest] = {QByteArray(utf8.data(), utf8.size()), text};
        oldest = (oldest + 1) % kept.size();
        return text;
    }

private:
    std::array<std::pair<QByteArray, QString>, 8> kept;
    size_t oldest = 0;
};

}  // namespace

void Table::load()
{
    sqlite3* db = s.handle();
    {
        sql::Statement exists(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"));
        exists.bindText(1, d->name);
        exists.step();
        if (exists.integer(0) == 0)
            throw StoreError(QStringLiteral("Tablica %1 ne postoji u bazi podataka.").arg(d->name));
    }
    QStringList cols{QStringLiteral("recno"), QStringLiteral("deleted")};
    for (const auto& f : d->fields)
        cols << QStringLiteral("\"%1\"").arg(f.name);
    sql::Statement q(db, QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY recno").arg(cols.join(QLatin1Char(',')), d->name));
    std::vector<Record> rows;
    std::vector<RecentTexts> recent(d->fields.size());
    while (q.step()) {
        Record r;
        r.recno = int(q.integer(0));
        r.deleted = q.integer(1) != 0;
        r.values.reserve(d->fields.size());
        for (size_t i = 0; i < d->fields.size(); ++i) {
            const int c = int(i) + 2;
            switch (d->fields[i].kind) {
            case Kind::C: r.values.emplace_back(recent[i].take(q.bytes(c))); break;
            case Kind::N: r.values.emplace_back(q.real(c)); break;
            case Kind::D: r.values.emplace_back(QDate::fromString(q.text(c), Qt::ISODate)); break;
            case Kind::L: r.values.emplace_back(q.integer(c) != 0); break;
            }
        }
        if (r.recno <= 0)
            continue;
        // Record numbers are never reused; a gap (a row removed by another tool) stays a hidden hole.
        while (int(rows.size()) + 1 < r.recno) {
            Record hole;
            hole.recno = int(rows.size()) + 1;
            hole.deleted = true;
            for (const auto& f : d->fields)
                hole.values.push_back(blank(f.kind));
            rows.push_back(std::move(hole));
        }
        rows.push_back(std::move(r));
    }
    recs = std::move(rows);
    rev = nextRevision();
    orderCache.clear();
    indexes.clear();
    viewValid = false;
    if (cur > int(recs.size()))
        cur = 0;
}

void Table::reload() { load(); }

void Table::resetState()
{
    cur = 0;
    ord.clear();
    filt = {};
    viewValid = false;
    rev = nextRevision();
}

bool Table::passes(const Record& r) const
{
    if (r.deleted && !s.showDeleted())
        return false;
    return !filt.test || filt.test(Row(*this, r));
}

const std::vector<int>& Table::sorted(const QString& orderName) const
{
    auto it = orderCache.find(orderName);
    if (it != orderCache.end())
        return it->second;
    std::vector<int> list(recs.size());
    for (size_t i = 0; i < recs.size(); ++i)
        list[i] = int(i) + 1;
    if (const Order* o = d->order(orderName)) {
        struct PartInfo { int field; KeyMode mode; bool desc; };
        std::vector<PartInfo> parts;
        for (const auto& k : o->key)
            parts.push_back({field(k.field), k.mode, k.descending});
        std::vector<std::vector<QString>> keys(recs.size());
        for (size_t i = 0; i < recs.size(); ++i) {
            keys[i].reserve(parts.size());
            for (const auto& p : parts) {
                const QVariant& v = recs[i].values[size_t(p.field)];
                QString k;
                if (v.typeId() == QMetaType::QDate)
                    k = v.toDate().toString(Qt::ISODate);
                else if (v.typeId() == QMetaType::Double)
                    k = QString::asprintf("%030.6f", v.toDouble() + 1e15);
                else
                    k = v.toString();
                if (p.mode == KeyMode::Number)
                    k = numberKey(k);
                else if (p.mode == KeyMode::Collated)
                    k = s.collationKey(k);
                keys[i].push_back(std::move(k));
            }
        }
        std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
            const auto& ka = keys[size_t(a - 1)];
            const auto& kb = keys[size_t(b - 1)];
            for (size_t p = 0; p < parts.size(); ++p) {
                const int c = ka[p].compare(kb[p]);
                if (c != 0)
                    return parts[p].desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    return orderCache.emplace(orderName, std::move(list)).first->second;
}

void Table::ensureView() const
{
    if (viewValid)
        return;
    const auto& all = sorted(ord);
    view.clear();
    viewPos.assign(recs.size() + 1, 0);
    for (int r : all)
        if (passes(recs[size_t(r - 1)])) {
            view.push_back(r);
            viewPos[size_t(r)] = int(view.size());
        }
    viewValid = true;
}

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

bool Table::next()
{
    if (cur == 0)
        return false;
    ensureView();
    const int p = viewPos[size_t(cur)];
    if (p > 0) {
        cur = p < int(view.size()) ? view[size_t(p)] : 0;
        return cur != 0;
    }
    // The current record is not visible (filtered out or deleted): the next visible one after it.
    const auto& all = sorted(ord);
    auto it = std::find(all.begin(), all.end(), cur);
    for (++it; it != all.end(); ++it)
        if (viewPos[size_t(*it)] > 0) {
            cur = *it;
            return true;
        }
    cur = 0;
    return false;
}

bool Table::previous()
{
    ensureView();
    if (cur == 0) {
        cur = view.empty() ? 0 : view.back();
        return cur != 0;
    }
    const int p = viewPos[size_t(cur)];
    if (p > 1) {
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

bool Table::go(int recno)
{
    s.sync();
    if (recno < 1 || recno > int(recs.size()))
        return false;
    cur = recno;
    return true;
}

Row Table::current() const
{
    if (cur == 0)
        throw StoreError(QStringLiteral("Tablica %1 je na kraju: nema tekućeg zapisa.").arg(d->name));
    return Row(*this, recs[size_t(cur - 1)]);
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

void Table::setFilter(const QString& text, Condition test)
{
    setFilter(Filter{text, std::move(test)});
}

void Table::setFilter(const Filter& f)
{
    s.sync();
    filt = f;
    viewValid = false;
}

void Table::clearFilter() { setFilter(Filter{}); }

// --- reading

int Table::countAll() const { return int(recs.size()); }

Row Table::row(int recno) const
{
    checkRecno(recno);
    return Row(*this, recs[size_t(recno - 1)]);
}

bool Table::isVisible(int recno) const
{
    ensureView();
    return recno >= 1 && recno <= int(recs.size()) && viewPos[size_t(recno)] > 0;
}

const std::vector<int>& Table::visible() const
{
    ensureView();
    return view;
}

int Table::position(int recno) const
{
    ensureView();
    if (recno < 1 || recno > int(recs.size()))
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
        if (c(Row(*this, recs[size_t(r - 1)])))
            ++n;
    return n;
}

double Table::sum(const QString& f, const Condition& c) const
{
    s.sync();
    const int i = field(f);
    ensureView();
    double total = 0;
    for (int r : view) {
        const Record& rec = recs[size_t(r - 1)];
        if (!c || c(Row(*this, rec)))
            total += rec.values[size_t(i)].toDouble();
    }
    return total;
}

int Table::find(const Condition& c) const
{
    s.sync();
    ensureView();
    for (int r : view)
        if (c(Row(*this, recs[size_t(r - 1)])))
            return r;
    return 0;
}

bool Table::locate(const Condition& c)
{
    cur = find(c);
    return cur != 0;
}

int Table::findEqual(const QString& f, const QString& value) const
{
    const int i = field(f);
    auto idx = indexes.find(i);
    if (idx == indexes.end()) {
        QHash<QString, std::vector<int>> map;
        map.reserve(qsizetype(recs.size()));
        for (const Record& r : recs)
            map[r.values[size_t(i)].toString()].push_back(r.recno);
        idx = indexes.insert(i, std::move(map));
    }
    auto hit = idx->find(rtrim(value));
    if (hit == idx->end())
        return 0;
    ensureView();
    int best = 0, bestPos = 0;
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
        Row row(*this, recs[size_t(r - 1)]);
        if (!c || c(row))
            visit(row);
    }
}

// --- writing

void Table::writeRecord(const Record& r, const std::vector<int>& fields)
{
    QStringList sets;
    for (int f : fields)
        sets << (f < 0 ? QStringLiteral("deleted=?") : QStringLiteral("\"%1\"=?").arg(d->fields[size_t(f)].name));
    sql::Statement& st = s.statement(QStringLiteral("UPDATE \"%1\" SET %2 WHERE recno=?").arg(d->name, sets.join(QLatin1Char(','))));
    int n = 1;
    for (int f : fields)
        st.bind(n++, f < 0 ? QVariant(r.deleted ? 1LL : 0LL) : toSql(d->fields[size_t(f)].kind, r.values[size_t(f)]));
    st.bindInt(n, r.recno);
    st.run();
}

int Table::append(const QVariantMap& values)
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
    QStringList cols{QStringLiteral("deleted")}, marks{QStringLiteral("0")};
    for (const auto& f : d->fields) {
        cols << QStringLiteral("\"%1\"").arg(f.name);
        marks << QStringLiteral("?");
    }
    sql::Statement& st = s.statement(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                      .arg(d->name, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (size_t i = 0; i < d->fields.size(); ++i)
        st.bind(int(i) + 1, toSql(d->fields[i].kind, r.values[i]));
    st.run();
    r.recno = int(sqlite3_last_insert_rowid(s.handle()));
    s.touched.push_back(this);
    if (r.recno != int(recs.size()) + 1) {
        load();  // another process appended meanwhile
    } else {
        recs.push_back(std::move(r));
        rev = nextRevision();
        orderCache.clear();
        indexes.clear();
        viewValid = false;
    }
    cur = int(recs.size()) >= r.recno ? r.recno : int(recs.size());
    return cur;
}

std::vector<int> Table::matching(const Condition& c) const
{
    ensureView();
    std::vector<int> out;
    for (int r : view)
        if (!c || c(Row(*this, recs[size_t(r - 1)])))
            out.push_back(r);
    return out;
}

void Table::checkRecno(int recno) const
{
    if (recno < 1 || recno > int(recs.size()))
        throw StoreError(QStringLiteral("Tablica %1 nema zapis broj %2.").arg(d->name).arg(recno));
}

Record Table::withValues(int recno, const QVariantMap& values, std::vector<int>& fields) const
{
    Record next = recs[size_t(recno - 1)];
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int i = field(it.key());
        next.values[size_t(i)] = normalise(i, it.value());
        if (std::find(fields.begin(), fields.end(), i) == fields.end())
            fields.push_back(i);
    }
    return next;
}

Record Table::markedDeleted(int recno, const QDate& datdel, std::vector<int>& fields) const
{
    Record next = recs[size_t(recno - 1)];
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
    writeRecord(next, fields);
    s.touched.push_back(this);
    recs[size_t(recno - 1)] = std::move(next);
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

int Table::replaceWhere(const Condition& c, const std::function<QVariantMap(const Row&)>& valuesOf)
{
    s.sync();
    const std::vector<int> targets = matching(c);
    if (targets.empty())
        return 0;
    Transaction tx(s);
    std::vector<Record> updated;
    std::vector<int> fields;
    for (int r : targets) {
        std::vector<int> these;
        Record next = withValues(r, valuesOf(Row(*this, recs[size_t(r - 1)])), these);
        if (these.empty())
            continue;
        writeRecord(next, these);
        for (int f : these)
            if (std::find(fields.begin(), fields.end(), f) == fields.end())
                fields.push_back(f);
        updated.push_back(std::move(next));
    }
    tx.commit();
    return adopt(updated, fields);
}

int Table::adopt(std::vector<Record>& updated, const std::vector<int>& fields)
{
    s.touched.push_back(this);
    for (auto& r : updated)
        recs[size_t(r.recno - 1)] = std::move(r);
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
    recs[size_t(recno - 1)] = std::move(next);
    changed(fields);
}

int Table::removeWhere(const Condition& c, const QDate& datdel)
{
    s.sync();
    const std::vector<int> targets = matching(c);
    if (targets.empty())
        return 0;
    Transaction tx(s);
    std::vector<int> fields;
    std::vector<Record> updated;
    for (int r : targets) {
        Record next = markedDeleted(r, datdel, fields);
        writeRecord(next, fields);
        updated.push_back(std::move(next));
    }
    tx.commit();
    return adopt(updated, fields);
}

void Table::recall(int recno)
{
    s.sync();
    checkRecno(recno);
    Record next = recs[size_t(recno - 1)];
    next.deleted = false;
    writeRecord(next, {-1});
    s.touched.push_back(this);
    recs[size_t(recno - 1)] = std::move(next);
    changed({-1});
}

}  // namespace store
