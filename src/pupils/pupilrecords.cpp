/*
 * Derives codes and counts from a pupil register and adds, edits and deletes pupils in it. The
 * lookups walk the record numbers from 1 to countAll and skip deleted rows themselves, so the
 * register's display filter has no say in them. An edit starts as a PupilEntry from blankEntry or
 * entryOf and comes back through addPupil or storeEdit; storeEdit passes a changed code on to
 * changeCode, which renames the matching rows of promet and ljudivp. Functions that touch those
 * two tables clear their filters and do not put them back.
 */
#include "pupils/pupilrecords.h"

#include "app/app.h"

#include <algorithm>
#include <limits>

namespace pupils {
namespace {

const QString scovField = QStringLiteral("scov");

// The condition keeps its own copy of the code, so it does not depend on the caller's string
// staying alive or unchanged.
store::Condition hasCode(const QString& code)
{
    return [code](const store::Row& r) { return store::same(r.text(scovField), code); };
}

}  // namespace

qint64 leadingNumber(const QString& code)
{
    qsizetype i = 0;
    while (i < code.size() && code.at(i) == QLatin1Char(' '))
        ++i;
    qint64 n = 0;
    for (; i < code.size(); ++i) {
        const char16_t c = code.at(i).unicode();
        // The limit is tested before the multiplication, so n * 10 + 9 still fits in qint64. An
        // overlong run of digits is cut off there and the number so far counts. "  12a" gives 12.
        if (c < u'0' || c > u'9' || n > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        n = n * 10 + (c - u'0');
    }
    return n;
}

bool codeBefore(const QString& a, const QString& b)
{
    // Comparing the numbers first puts "9" before "10"; the text decides only between equal
    // numbers, so "07" comes before "7" and "7" before "7a".
    const qint64 na = leadingNumber(a), nb = leadingNumber(b);
    return na != nb ? na < nb : a < b;
}

void applyDisplayFilter(store::Table& reg, int korprikazcov)
{
    if (korprikazcov != 2) {
        reg.clearFilter();
        return;
    }
    // Looked up once and captured by value, so the condition needs neither a search by name for
    // each row nor this call's variables.
    const int works = reg.field(QStringLiteral("statuscov"));
    reg.setFilter(QStringLiteral("statuscov"),
                  [works](const store::Row& r) { return r.value(works).toBool(); });
}

QString nextCode(const store::Table& reg)
{
    const int code = reg.field(scovField);
    qint64 highest = 0;
    // countAll takes in deleted records, hence the test below. Live codes "7", "12b" and "x" give
    // 13; a number held only by a deleted pupil can be given out again.
    for (int r = 1; r <= reg.countAll(); ++r) {
        const store::Row row = reg.row(r);
        if (!row.deleted())
            highest = std::max(highest, leadingNumber(row.value(code).toString()));
    }
    return QString::number(highest + 1);
}

int livePupilWithCode(const store::Table& reg, const QString& code, bool trimmed, int exceptRecno)
{
    const int field = reg.field(scovField);
    // Without trimmed, a leading blank still counts: " 7" does not match "7".
    const QString wanted = trimmed ? code.trimmed() : store::rtrim(code);
    for (int r = 1; r <= reg.countAll(); ++r) {
        const store::Row row = reg.row(r);
        // Record numbers start at 1, so the default exceptRecno of 0 leaves nobody out.
        if (row.deleted() || r == exceptRecno)
            continue;
        const QString have = row.value(field).toString();  // stored without trailing blanks
        if ((trimmed ? have.trimmed() : have) == wanted)
            return r;
    }
    return 0;
}

QStringList registersHoldingCode(app::App& app, app::Half half, const QString& code)
{
    QStringList checked{app::halfYear(app::Half::First).registerName};
    if (half == app::Half::Second)
        checked << app::halfYear(half).registerName;
    QStringList holding;
    for (const QString& name : checked)
        if (livePupilWithCode(app.store.table(name), code, true))
            holding << name;
    return holding;
}

int markedPupilCount(const store::Table& reg)
{
    const int selekt = reg.field(QStringLiteral("selekt"));
    int count = 0;
    for (int r = 1; r <= reg.countAll(); ++r) {
        const store::Row row = reg.row(r);
        if (!row.deleted() && row.value(selekt).toBool())
            ++count;
    }
    return count;
}

bool hasPracticeDays(app::App& app, const QString& code)
{
    store::Table& promet = app.store.table(QStringLiteral("promet"));
    promet.clearFilter();
    return promet.findEqual(scovField, code) != 0;
}

Removal deletePupil(app::App& app, store::Table& reg, int recno, bool withLjudivp)
{
    // Read before the removal because the ljudivp rows are found by this code.
    const QString code = reg.row(recno).text(scovField);
    if (hasPracticeDays(app, code))
        return Removal::HasPracticeDays;
    store::Table* ljudivp = nullptr;
    if (withLjudivp) {
        ljudivp = &app.store.table(QStringLiteral("ljudivp"));
        ljudivp->clearFilter();
    }
    const QDate today = app.today();
    // Opened after the practice-days check, so a refused deletion starts no transaction. Both
    // removals lie before the one commit.
    store::Transaction tx(app.store);
    reg.remove(recno, today);
    if (ljudivp)
        ljudivp->removeWhere(hasCode(code), today);
    tx.commit();
    return Removal::Deleted;
}

const QStringList& entryFields()
{
    // Built on the first call from the definition of cov1 and then used for whichever register is
    // passed in, so the other register needs the same field names.
    static const QStringList names = [] {
        QStringList out;
        for (const store::Field& f : store::findTable(QStringLiteral("cov1"))->fields)
            if (f.name != QLatin1String("scov") && f.name != QLatin1String("selekt")
                && f.name != QLatin1String("pobrisan") && f.name != QLatin1String("datdel"))
                out << f.name;
        return out;
    }();
    return names;
}

PupilEntry blankEntry()
{
    PupilEntry e;
    for (const store::Field& f : store::findTable(QStringLiteral("cov1"))->fields) {
        if (!entryFields().contains(f.name))
            continue;
        switch (f.kind) {
        case store::Kind::C:
            e.fields[f.name] = QString();
            break;
        case store::Kind::N:
            e.fields[f.name] = 0.0;
            break;
        case store::Kind::D:
            e.fields[f.name] = QDate();
            break;
        case store::Kind::L:
            e.fields[f.name] = false;
            break;
        }
    }
    // These two replace the defaults that the loop has just set by field kind, so they must come
    // after it.
    e.fields[QStringLiteral("statuscov")] = true;
    e.fields[QStringLiteral("spol")] = 2.0;
    return e;
}

PupilEntry entryOf(const store::Table& reg, int recno)
{
    const store::Row pupil = reg.row(recno);
    PupilEntry e;
    e.code = pupil.text(scovField);
    for (const QString& f : entryFields())
        e.fields[f] = pupil.value(reg.field(f));
    return e;
}

int addPupil(store::Table& reg, const PupilEntry& entry)
{
    QVariantMap values = entry.fields;
    values[scovField] = entry.code;
    return reg.append(values);
}

void storeEdit(app::App& app, store::Table& reg, int recno, const PupilEntry& entry)
{
    // The code as the file holds it once the write lock is held (another copy may have changed it).
    store::Transaction tx(app.store);
    const QString oldCode = reg.row(recno).text(scovField);
    // Entries from blankEntry or entryOf carry no scov in their fields, so the record keeps its
    // old code here. changeCode relies on that when it reads the old code again.
    reg.replace(recno, entry.fields);
    // A change from "12" to " 12" is no code change, and the stored code then stays as it was.
    if (oldCode.trimmed() != entry.code.trimmed())
        changeCode(app, reg, recno, entry.code);
    tx.commit();
}

void changeCode(app::App& app, store::Table& reg, int recno, const QString& newCode)
{
    store::Table& promet = app.store.table(QStringLiteral("promet"));
    store::Table& ljudivp = app.store.table(QStringLiteral("ljudivp"));
    promet.clearFilter();
    ljudivp.clearFilter();
    const QVariantMap renamed{{scovField, newCode}};
    store::Transaction tx(app.store);  // the rows of every table as the file holds them, under the lock
    // Must be read before the register's record is replaced, or the two conditions below would
    // look for the new code and miss the rows to rename.
    const QString oldCode = reg.row(recno).text(scovField);
    reg.replace(recno, renamed);
    promet.replaceWhere(hasCode(oldCode), renamed);
    ljudivp.replaceWhere(hasCode(oldCode), renamed);
    tx.commit();
}

}  // namespace pupils
