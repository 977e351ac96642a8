/*
 * Reads and filters the rows of promet for one period, adds up their day counts, and finds pupils
 * by code in a register table. Between calls it keeps a hash of codes per register, a few field
 * positions and the counter behind the fresh names. The scans go by record number from 1 to
 * countAll(), and each one decides for itself what a deleted row means. The totals rely on the
 * month fields standing side by side in promet, from dana1 on.
 */
#include "computation/practicedays.h"

#include "app/app.h"

#include <QDateTime>
#include <QHash>

namespace computation {
namespace {
// Field values read without QVariant's conversion machinery: the store keeps texts as QString and
// numbers as double, and the totals read every row of promet after each typed day count.
bool sameText(const QVariant& v, const QString& text)
{
    // The cast reads the variant's storage directly, so the type must be checked first; a value of
    // another type takes the slower toString() path.
    if (v.typeId() == QMetaType::QString) {
        const QString& s = *static_cast<const QString*>(v.constData());
        return s == text || store::same(s, text);
    }
    return store::same(v.toString(), text);
}

int wholeNumber(const QVariant& v)
{
    // The conversion to int cuts decimals off toward zero, so 2.9 counts as 2, and a value that
    // cannot be read as a number counts as 0.
    return int(v.typeId() == QMetaType::Double ? *static_cast<const double*>(v.constData()) : v.toDouble());
}

int prometField(const char* name)
{
    return store::findTable(QStringLiteral("promet"))->fieldIndex(QString::fromLatin1(name));
}

// The first live pupil of each code in record order, for one register table. The table's revision
// tells when the hash has to be built again; revisions never repeat, so a table opened again at
// the same address is not mistaken for the old one.
struct CodeIndex {
    quint64 revision = 0;
    QHash<QString, int> first;
};

QHash<const store::Table*, CodeIndex>& codeIndexes()
{
    static QHash<const store::Table*, CodeIndex> all;
    return all;
}

const CodeIndex& codeIndexOf(const store::Table& reg)
{
    // A table seen for the first time gets an empty entry with revision 0. The returned reference
    // lasts only until another table is added or the hash is cleared, so use it at once, as
    // pupilByCode does.
    CodeIndex& idx = codeIndexes()[&reg];
    if (idx.revision != reg.revision()) {
        idx.first.clear();
        const int code = reg.field(QStringLiteral("scov"));
        const int n = reg.countAll();
        idx.first.reserve(n);
        // With one code on records 3, 5 and 9 and record 3 deleted, the hash ends up holding 5.
        for (int recno = 1; recno <= n; ++recno) {
            const store::Row r = reg.row(recno);
            if (!r.deleted())
                if (const QString c = r.value(code).toString(); !idx.first.contains(c))
                    idx.first.insert(c, recno);  // the first of a code stays
        }
        // Taken over after the scan, so an index that was not completed still counts as out of
        // date.
        idx.revision = reg.revision();
    }
    return idx;
}

}  // namespace

QString dayField(int month) { return QStringLiteral("dana%1").arg(month); }

store::Filter periodFilter(const QString& sobr)
{
    const int field = prometField("sobr");
    // The filter captures the field position and the trimmed code by value, so it stays usable
    // after sobr is gone.
    const QString code = store::rtrim(sobr);
    return {QStringLiteral("sobr=\"%1\"").arg(code),
            [field, code](const store::Row& r) { return sameText(r.value(field), code); }};
}

void openPeriodRows(store::Table& promet, const QString& sobr)
{
    promet.setFilter(periodFilter(sobr));
    promet.setOrder(QStringLiteral("porecov"));
    // Asked under the new filter, so false means the period shows no row. The appended row carries
    // the period code and therefore passes that filter.
    if (!promet.first())
        promet.append({{QStringLiteral("sobr"), sobr}});
}

QString viewOrder(app::EntryView view)
{
    return view == app::EntryView::AsEntered ? QString() : QStringLiteral("porecov");
}

int pupilByCode(const store::Table& reg, const QString& code)
{
    // Record numbers start at 1, which leaves 0 free to mean none. The hash compares codes
    // exactly, without the second try through store::same that sameText makes.
    return codeIndexOf(reg).first.value(store::rtrim(code), 0);
}

void forgetNameLookups() { codeIndexes().clear(); }

QString pupilDisplayName(app::App& app, Half half, const QString& code)
{
    if (store::rtrim(code).isEmpty())
        return QStringLiteral(" ");
    const store::Table& reg = app.store.table(app::halfYear(half).registerName);
    const int recno = pupilByCode(reg, code);
    if (recno == 0)
        return code + QString(100, QLatin1Char(' '));
    const store::Row r = reg.row(recno);
    const QString first = r.text(QStringLiteral("imecov"));
    const QString surname = r.text(QStringLiteral("prezcov"));
    return app::nameOrder(app.settings) == app::NameOrder::SurnameFirst
               ? surname.trimmed() + QLatin1Char(' ') + first
               : first.trimmed() + QLatin1Char(' ') + surname;
}

std::vector<app::ChoiceRow> pupilPickRows(app::App& app, const HalfYear& p)
{
    const store::Table& reg = app.store.table(p.registerName);
    const bool byName = app::pickOrder(app.settings) == app::PickOrder::ByName;
    std::vector<app::ChoiceRow> rows;
    for (int recno = 1; recno <= reg.countAll(); ++recno) {
        const store::Row r = reg.row(recno);
        if (r.deleted() || r.flag(QStringLiteral("pobrisan")))
            continue;
        app::ChoiceRow row;
        row.code = r.text(QStringLiteral("scov"));
        // Surname comes before first name whatever byName says: that setting changes the shown
        // text, not the sorting.
        row.key = app.yu.key(r.padded(QStringLiteral("prezcov")) + r.padded(QStringLiteral("imecov")));
        row.text = app::choiceRowText(row.code, r.text(QStringLiteral("imecov")),
                                      r.text(QStringLiteral("prezcov")), byName);
        rows.push_back(std::move(row));
    }
    // The stable sort keeps pupils with equal keys in record order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const app::ChoiceRow& a, const app::ChoiceRow& b) { return a.key < b.key; });
    return rows;
}

bool restorable(const store::Row& row, const QString& sobr)
{
    // Looked up once and reused for later calls, so the row must come from promet and the field
    // layout must not change during a run.
    static const int fSobr = prometField("sobr"), fScov = prometField("scov"), fSvp = prometField("svp");
    return row.deleted() && sameText(row.value(fSobr), sobr)
           && !row.value(fScov).toString().trimmed().isEmpty()
           && !row.value(fSvp).toString().trimmed().isEmpty();
}

store::Filter restorableFilter(const QString& sobr)
{
    const QString code = store::rtrim(sobr);
    return {QStringLiteral("DELETED() AND sobr=\"%1\" AND !EMPTY(scov) AND !EMPTY(svp)").arg(code),
            [code](const store::Row& r) { return restorable(r, code); }};
}

// Wider than restorable(): a deleted blank row is enough for true, so the restore dialog can open
// with an empty list.
bool hasDeletedRows(const store::Table& promet, const QString& sobr)
{
    const int fSobr = promet.field(QStringLiteral("sobr"));
    for (int recno = 1; recno <= promet.countAll(); ++recno) {
        const store::Row r = promet.row(recno);
        if (r.deleted() && sameText(r.value(fSobr), sobr))
            return true;
    }
    return false;
}

int rowTotal(const store::Row& row, const HalfYear& p)
{
    // Month m is read at firstDay + m - 1, so month 9 is the eighth field after dana1.
    static const int firstDay = prometField("dana1");
    int total = 0;
    for (int m = p.firstMonth; m <= p.lastMonth; ++m)
        total += wholeNumber(row.value(firstDay + m - 1));
    return total;
}

Totals periodTotals(const store::Table& promet, const HalfYear& p)
{
    // Every record is looked at, whatever the table's filter and order: the totals are the
    // period's, and the store holds the rows in memory.
    const int fSobr = promet.field(QStringLiteral("sobr"));
    const int firstDay = promet.field(QStringLiteral("dana1"));
    Totals t;
    const int n = promet.countAll();
    for (int recno = 1; recno <= n; ++recno) {
        const store::Row r = promet.row(recno);
        if (r.deleted() || !sameText(r.value(fSobr), p.period))
            continue;
        for (int m = p.firstMonth; m <= p.lastMonth; ++m)
            t.month[size_t(m)] += wholeNumber(r.value(firstDay + m - 1));
    }
    // Months outside the period stay 0 in the array.
    for (int m = p.firstMonth; m <= p.lastMonth; ++m)
        t.period += t.month[size_t(m)];
    return t;
}

FreshNames::FreshNames(const store::Table& promet)
{
    // Deleted rows are read too, because a recalled row comes back with the name it had.
    const int field = promet.field(QStringLiteral("codepro"));
    for (int recno = 1; recno <= promet.countAll(); ++recno)
        taken.insert(promet.row(recno).value(field).toString());
}

QString FreshNames::next()
{
    // One counter for the whole run, so that two FreshNames never hand out the same name.
    static qint64 last = 0;
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Two calls within one millisecond get n and n + 1, and a clock that is set back cannot bring
    // an earlier number again.
    last = std::max(last + 1, QDateTime::currentMSecsSinceEpoch());
    for (;; ++last) {
        // Nine base-36 digits reach about 1.0e14, well above a present-day millisecond count of
        // about 1.8e12. They are filled from the right, so 36 would give 000000010.
        QString name(9, QLatin1Char('0'));
        qint64 v = last;
        for (int i = 8; i >= 0 && v > 0; --i, v /= 36)
            name[i] = QLatin1Char(digits[v % 36]);
        name.prepend(QLatin1Char('_'));
        // Both forms must be free: for _0ABCDEFGH the text ABCDEFGH is tested as well, and both
        // are noted for later calls.
        if (!taken.contains(name) && !taken.contains(name.right(8))) {
            taken.insert(name);
            taken.insert(name.right(8));
            return name;
        }
    }
}

}  // namespace computation
