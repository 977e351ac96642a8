/*
 * Merges the lines of a comparison into a register and brings the class list up to date.
 * compareLines finds the pupil of each line by OIB, then by code, and either replaces the values
 * comparisonValues drew from the line or adds a new pupil. The two lookups are built once and must
 * follow the writes, because later lines search them for pupils added or altered by earlier ones.
 * Pupils and classes change within one transaction.
 */
#include "registry/comparison.h"

#include "app/environment.h"
#include "app/helpers.h"
#include "registry/classimport.h"

#include <QSet>
#include <map>
#include <set>

namespace registry {
namespace {

// Every field of a record, to tell whether a comparison line changed the pupil.
std::vector<QVariant> valuesOf(const store::Table& reg, int recno)
{
    const store::Row row = reg.row(recno);
    // The position in the vector is the field number, so compareLines can take the old OIB out by
    // index.
    std::vector<QVariant> values;
    values.reserve(reg.def().fields.size());
    for (size_t i = 0; i < reg.def().fields.size(); ++i)
        values.push_back(row.value(int(i)));
    return values;
}

const QString razred = QStringLiteral("razred");
const QString scovField = QStringLiteral("scov");
const QString oibField = QStringLiteral("oib");

// The live records of a table by the value of one field (trailing blanks aside), each value with
// its record numbers in record order; empty values are left out.
class Lookup {
public:
    Lookup(const store::Table& table, const QString& field)
    {
        const int f = table.field(field);
        // Record numbers start at 1, which leaves 0 free for "not found" in first.
        for (int r = 1; r <= table.countAll(); ++r) {
            const store::Row row = table.row(r);
            if (!row.deleted())
                put(row.value(f).toString(), r);
        }
    }
    int first(const QString& value) const
    {
        // The sets are ordered, so of several records with one value the lowest number wins; a set
        // emptied by move keeps its key, hence the second test.
        auto it = map.find(store::rtrim(value));
        return it == map.end() || it->second.empty() ? 0 : *it->second.begin();
    }
    void put(const QString& value, int recno)
    {
        const QString key = store::rtrim(value);
        if (!key.isEmpty())
            map[key].insert(recno);
    }
    void move(const QString& from, const QString& to, int recno)
    {
        // Taken out first and put in second, so an unchanged value ends where it was; when the new
        // value is empty, the record is just no longer listed.
        if (auto it = map.find(store::rtrim(from)); it != map.end())
            it->second.erase(recno);
        put(to, recno);
    }

private:
    std::map<QString, std::set<int>> map;
};

// The birth date of field 10, dd.mm.yyyy followed by a point: the points become slashes and the
// last character goes.
QDate birthDate(const QString& field)
{
    // "05.03.2010." becomes "05/03/2010/" and, without its last character, "05/03/2010".
    QString text = field;
    text.replace(QLatin1Char('.'), QLatin1Char('/'));
    text.chop(1);
    return app::parseDate(text);
}

// Mother's first name and surname; with a father's name, his first name and surname after " i ",
// or alone when the mother's part is blank.
QString parents(const ComparisonLine& line)
{
    // Holds at least the blank between the names, so the test for a missing mother has to trim it.
    const QString mother = app::repairCroatianLetters(line.field(24)) + QLatin1Char(' ')
                           + app::repairCroatianLetters(line.field(26));
    const QString fatherFirst = app::repairCroatianLetters(line.field(21)),
                  fatherSurname = app::repairCroatianLetters(line.field(23));
    if (fatherFirst.isEmpty() && fatherSurname.isEmpty())
        return mother;
    const QString father = fatherFirst + QLatin1Char(' ') + fatherSurname;
    return mother.trimmed().isEmpty() ? father : mother + QStringLiteral(" i ") + father;
}

}  // namespace

bool isPupilLine(const QString& field1)
{
    // The digits are looked at one by one and not converted, so a long code cannot overflow: "
    // 007" passes, while "000", an empty text and a heading word do not.
    qsizetype i = 0;
    while (i < field1.size() && field1[i] == QLatin1Char(' '))
        ++i;
    for (; i < field1.size() && field1[i] >= QLatin1Char('0') && field1[i] <= QLatin1Char('9'); ++i)
        if (field1[i] != QLatin1Char('0'))
            return true;
    return false;
}

QVariantMap comparisonValues(const ComparisonLine& line, app::ClassSpelling& classes)
{
    // A field the line lacks puts no key into the map, so reg.replace gets no value for it.
    QVariantMap v;
    if (line.has(3))
        v.insert(razred, classes.of(app::repairCroatianLetters(line.field(2)) + QLatin1Char('.')
                                    + app::repairCroatianLetters(line.field(3))));
    if (line.has(5))
        v.insert(QStringLiteral("imecov"), app::repairCroatianLetters(line.field(5)));
    if (line.has(6))
        v.insert(QStringLiteral("prezcov"), app::repairCroatianLetters(line.field(6)));
    if (line.has(8))
        v.insert(oibField, line.field(8));
    if (line.has(10))
        v.insert(QStringLiteral("datrod"), birthDate(line.field(10)));
    if (line.has(13)) {
        const QString sex = line.field(13).trimmed();
        v.insert(QStringLiteral("spol"), sex == QLatin1String("m") || sex == QLatin1String("M") ? 1 : 2);
    }
    if (line.has(16))
        v.insert(QStringLiteral("a1"), app::repairCroatianLetters(line.field(16)));
    if (line.has(17))
        v.insert(QStringLiteral("zip"), line.field(17));
    if (line.has(18))
        v.insert(QStringLiteral("a2"), app::repairCroatianLetters(line.field(18)));
    if (line.has(26))
        v.insert(QStringLiteral("roditelj"), parents(line));
    return v;
}

ImportCounts compareLines(store::Store& store, store::Table& reg, store::Table& classes,
                          const std::vector<ComparisonLine>& lines, const QDate& today,
                          const ComparisonProgress& progress)
{
    ImportCounts counts;
    store::Transaction tx(store);
    // Runs before the lookups are built, so that they hold no record deleted here.
    removePupilsWithoutCode(reg, today);

    app::ClassSpelling spelling(classes);
    Lookup byOib(reg, oibField), byCode(reg, scovField);
    const int oib = reg.field(oibField);
    std::set<int> added, changed;
    QString lastCode;
    bool anyProcessed = false;
    const int total = int(lines.size());
    for (int i = 0; i < total; ++i) {
        const ComparisonLine& line = lines[size_t(i)];
        if (progress)
            progress(line.head, i, total);
        const QString code = line.field(1);
        // Only a repeat of the last code handled is skipped: of 12, 12, 13, 12 the second line is
        // left out and the fourth is handled again. Lines without a pupil leave lastCode alone, so
        // one standing between two equal codes changes nothing.
        if (!isPupilLine(code) || (anyProcessed && store::same(code, lastCode))) {
            ++counts.skipped;
            continue;
        }
        anyProcessed = true;
        lastCode = code;

        QVariantMap values = comparisonValues(line, spelling);
        // An OIB match wins over the code, and the pupil then keeps the register's code, since the
        // values hold none; byCode therefore needs no move.
        int recno = line.has(8) ? byOib.first(line.field(8)) : 0;
        if (recno == 0)
            recno = byCode.first(code);
        if (recno == 0) {
            values.insert(scovField, code);
            values.insert(QStringLiteral("statuscov"), true);
            values.insert(QStringLiteral("spol"), values.value(QStringLiteral("spol"), 2));
            recno = reg.add(values);
            // The keys are read back from the record, so the lookups hold the values as the table
            // stored them.
            byCode.put(reg.row(recno).text(scovField), recno);
            byOib.put(reg.row(recno).text(oibField), recno);
            added.insert(recno);
            continue;
        }
        const std::vector<QVariant> before = valuesOf(reg, recno);
        const QString oldOib = before[size_t(oib)].toString();
        reg.replace(recno, values);
        byOib.move(oldOib, reg.row(recno).text(oibField), recno);
        // A pupil added in this run and met again counts as added only, and the set counts a pupil
        // changed by several lines once.
        if (!added.count(recno) && valuesOf(reg, recno) != before)
            changed.insert(recno);
    }
    if (progress)
        progress(QString(), total, total);

    // The class list: no empty names, and every class the register's pupils use.
    // A class is listed, or added, in one letter case only.
    classes.removeWhere(store::View(classes, classes.order()),
                        [](const store::Row& r) { return r.text(razred).isEmpty(); });
    // Built after the empty names are gone; adding collects the names taken in this loop, so when
    // "5.a" has just been taken, a later "5.A" is passed over.
    const app::ClassSpelling list(classes);
    app::ClassSpelling adding;
    std::set<QString> missing;
    for (const QString& name : liveValues(reg, razred)) {
        if (name.isEmpty() || list.listed(name) || adding.listed(name))
            continue;
        adding.of(name);
        missing.insert(name);
    }
    for (const QString& name : missing)
        classes.add({{razred, name}});
    tx.commit();
    counts.added = int(added.size());
    counts.changed = int(changed.size());
    return counts;
}

}  // namespace registry
