/*
 * Turns the pupils of a period's register into rows of promet in steps that hand over through work
 * tables. writeClassList fills iisraz with the classes, writePupilList reads the classes marked
 * there and fills iis with their pupils, and addMarkedPupils makes a promet row for each pupil
 * marked in iis. The field dali carries the mark in both tables and starts as true, so the user's
 * choice between steps consists of clearing marks. deleteBlankRows works on promet alone and
 * removes the period's rows that lack a pupil code or svp.
 */
#include "computation/addpupils.h"

#include "app/app.h"

#include <algorithm>

namespace computation {
namespace {

const QString fDali = QStringLiteral("dali");
const QString fKljuc = QStringLiteral("kljuc");
const QString fRazred = QStringLiteral("razred");
const QString fScov = QStringLiteral("scov");
const QString fSvp = QStringLiteral("svp");
const QString fSobr = QStringLiteral("sobr");

// Both flags count: a pupil with statuscov set is still left out once pobrisan is set.
bool working(const store::Row& pupil)
{
    return pupil.flag(QStringLiteral("statuscov")) && !pupil.flag(QStringLiteral("pobrisan"));
}

// The register of the period as every pupil reading sees it: the table's own filter left out, so
// that a filter left by another screen cannot hide pupils from the lists.
template <typename Visit>
void forEachLivePupil(const store::Table& reg, Visit visit)
{
    // Record numbers start at 1, and deleted rows keep theirs, hence the check of each row.
    for (int recno = 1; recno <= reg.countAll(); ++recno) {
        const store::Row r = reg.row(recno);
        if (!r.deleted())
            visit(r);
    }
}

bool periodRow(const store::Row& r, const HalfYear& p) { return store::same(r.text(fSobr), p.period); }

}  // namespace

// Collects each class once, by exact text, from the working pupils and returns how many there are,
// 0 when the register has none. The sort key is stored in kljuc beside the class.
int writeClassList(app::App& app, const HalfYear& p)
{
    const store::Table& reg = app.store.table(p.registerName);
    struct Entry {
        QString cls, key;
    };
    std::vector<Entry> classes;
    forEachLivePupil(reg, [&](const store::Row& r) {
        if (!working(r))
            return;
        const QString cls = r.text(fRazred);
        if (std::none_of(classes.begin(), classes.end(), [&](const Entry& e) { return e.cls == cls; }))
            classes.push_back({cls, app.yu.key(cls)});
    });
    // Classes with equal keys stay in the order in which the register first names them.
    std::stable_sort(classes.begin(), classes.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    store::Table& iisraz = app.store.createWorkTable(QStringLiteral("iisraz"));
    store::Transaction tx(app.store);
    for (const Entry& e : classes)
        iisraz.append({{fRazred, e.cls}, {fDali, true}, {fKljuc, e.key}});
    tx.commit();
    iisraz.first();
    return int(classes.size());
}

// Class "5a", imecov "Ana" and prezcov "Horvat" give "(5a) ", the padded code, "Ana Horvat" and 30
// spaces. Only the code's padding parts it from the name: a code that fills its field runs
// straight into it.
QString pupilListText(const store::Row& pupil)
{
    return QLatin1Char('(') + pupil.text(fRazred).trimmed() + QStringLiteral(") ") + pupil.padded(fScov)
           + pupil.text(QStringLiteral("imecov")).trimmed() + QLatin1Char(' ')
           + pupil.text(QStringLiteral("prezcov")).trimmed() + QString(30, QLatin1Char(' '));
}

// Sorts by class, then surname, then first name, unlike the shown text, which puts the first name
// ahead. Padding makes each part start at the same offset, so a short class can't pull letters of
// the surname into the comparison of classes.
QString pupilListKey(const app::App& app, const store::Row& pupil)
{
    return app.yu.key(pupil.padded(fRazred) + pupil.padded(QStringLiteral("prezcov"))
                      + pupil.padded(QStringLiteral("imecov")));
}

// Needs iisraz from writeClassList. The class texts in both come from the same register field, so
// an exact comparison finds them; with no class marked, iis is made empty and the result is 0.
int writePupilList(app::App& app, const HalfYear& p)
{
    QStringList marked;
    app.store.table(QStringLiteral("iisraz")).forEach([&](const store::Row& r) {
        if (r.flag(fDali))
            marked << r.text(fRazred);
    });
    const store::Table& reg = app.store.table(p.registerName);
    struct Entry {
        QString text, code, key;
    };
    std::vector<Entry> pupils;
    forEachLivePupil(reg, [&](const store::Row& r) {
        if (working(r) && marked.contains(r.text(fRazred)))
            pupils.push_back({pupilListText(r), r.text(fScov), pupilListKey(app, r)});
    });
    std::stable_sort(pupils.begin(), pupils.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    store::Table& iis = app.store.createWorkTable(QStringLiteral("iis"));
    store::Transaction tx(app.store);
    for (const Entry& e : pupils)
        iis.append({{fDali, true}, {QStringLiteral("ime"), e.text}, {fScov, e.code}, {fKljuc, e.key}});
    tx.commit();
    iis.first();
    return int(pupils.size());
}

AddResult addMarkedPupils(app::App& app, const HalfYear& p, const std::function<void(const QString&)>& status)
{
    store::Table& iis = app.store.table(QStringLiteral("iis"));
    // Set before the codes are read, so that the promet rows are made in the list's order of class
    // and name.
    iis.setOrder(fKljuc);
    QStringList codes;
    iis.forEach([&](const store::Row& r) {
        if (r.flag(fDali))
            codes << r.text(fScov);
    });
    app.store.select(QStringLiteral("promet"));
    store::Table& promet = app.store.table(QStringLiteral("promet"));
    const store::Table& reg = app.store.table(p.registerName);
    FreshNames names(promet);
    std::vector<int> made;
    for (const QString& code : codes) {
        app.step(QStringLiteral("PROMET.upisi.%1.").arg(code), [&] {
            status(QStringLiteral("upisujem ") + code);
            app.scov = code;  // the pick lists start at the pupil last handled
            QString cls, surname, first;
            // A code that the register doesn't hold gives record number 0; its row is still made,
            // with class and names left blank.
            if (const int recno = pupilByCode(reg, code)) {
                const store::Row pupil = reg.row(recno);
                cls = pupil.text(fRazred);
                surname = pupil.text(QStringLiteral("prezcov"));
                first = pupil.text(QStringLiteral("imecov"));
            }
            // Looked up anew for each code, so a pupil already entered in this period gets a fresh
            // row in place of the old one instead of a second row.
            const int old = promet.find(
                [&](const store::Row& r) { return periodRow(r, p) && store::same(r.text(fScov), code); });
            if (old)
                promet.remove(old);  // no date: the row can come back through the restore dialog
            made.push_back(promet.append({{QStringLiteral("codepro"), names.next().right(8)},
                                          {fSobr, p.period},
                                          {fSvp, QStringLiteral("20")},
                                          {fScov, code},
                                          {QStringLiteral("prezcov"), surname},
                                          {QStringLiteral("imecov"), first},
                                          {fRazred, cls}}));
        });
    }
    AddResult result;
    result.marked = int(codes.size());
    // Counted from the rows as they stand now, because a later pass may have removed an earlier
    // one. If iis marks the codes A, B, A, three rows are appended, the second A removes the
    // first, and the result is marked 3, made 2.
    result.made =
        int(std::count_if(made.begin(), made.end(), [&](int recno) { return !promet.row(recno).deleted(); }));
    return result;
}

// Touches only rows of the given period, and a field holding nothing but spaces counts as blank.
// Rows from addMarkedPupils carry svp "20", so the second pass leaves them alone unless that field
// has been cleared since.
void deleteBlankRows(app::App& app, const HalfYear& p)
{
    store::Table& promet = app.store.table(QStringLiteral("promet"));
    // Read once, so both passes hand over the same date even if midnight falls between them.
    const QDate today = app.today();
    promet.removeWhere(
        [&](const store::Row& r) { return periodRow(r, p) && r.text(fScov).trimmed().isEmpty(); }, today);
    promet.removeWhere(
        [&](const store::Row& r) { return periodRow(r, p) && r.text(fSvp).trimmed().isEmpty(); }, today);
}

}  // namespace computation
