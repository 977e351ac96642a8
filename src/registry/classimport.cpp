#include "registry/classimport.h"

#include "app/helpers.h"

#include <QDir>
#include <QSet>
#include <algorithm>

namespace registry {
namespace {

const QString scovField = QStringLiteral("scov");

bool isHeading(const ClassFileRow& row) { return store::same(row[oib], QStringLiteral("OIB")); }

// A line of the class list: a code, then the OIB, the surname and the first name, separated by
// ";". A line of the grouped report, separated by commas, is one field.
bool hasClassListShape(const ClassFileRow& row)
{
    return !store::rtrim(row[sifracov]).isEmpty() && !row[prezime].trimmed().isEmpty()
           && !row[ime].trimmed().isEmpty();
}

}  // namespace

std::vector<ClassFileRow> readClassList(const QByteArray& bytes, const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // The grouped report of the whole school begins its pupils at the line that names Group1.
    if (bytes.contains("Group1"))
        throw RegistryFileError(
            QStringLiteral("Datoteka %1 je zbirni izvještaj e-matice, a ne popis učenika razreda: on se "
                           "uvozi usporedbom na stranici „veze”. Ništa nije dodano.")
                .arg(shown));
    std::vector<ClassFileRow> rows = readClassFile(bytes);
    const bool shaped = std::any_of(rows.begin(), rows.end(), hasClassListShape);
    if (!shaped)
        throw RegistryFileError(QStringLiteral("Datoteka %1 nije popis učenika razreda iz e-matice: nijedan "
                                               "njezin redak nema oblik popisa (šifra;OIB;prezime;ime;datum "
                                               "rođenja;…). Ništa nije dodano.")
                                    .arg(shown));
    const bool pupils = std::any_of(rows.begin(), rows.end(), [](const ClassFileRow& r) {
        return hasClassListShape(r) && !isHeading(r);
    });
    if (!pupils)
        throw RegistryFileError(
            QStringLiteral("U datoteci %1 nema nijednog retka s učenikom. Ništa nije dodano.").arg(shown));
    return rows;
}

QString classFileParents(const ClassFileRow& row)
{
    const QString& surname = row[prezime];
    QString text = row[otac1];
    if (!store::same(row[otac2], surname))
        text += QLatin1Char(' ') + row[otac2];
    if (!row[majka1].trimmed().isEmpty())
        text = text.trimmed().isEmpty() ? row[majka1] : text + QStringLiteral(" i ") + row[majka1];
    if (!store::same(row[majka2], surname))
        text += QLatin1Char(' ') + row[majka2];
    return app::repairCroatianLetters(text);
}

int removePupilsWithoutCode(store::Table& reg, const QDate& today)
{
    return reg.removeWhere(
        store::View(reg, reg.order()), [](const store::Row& r) { return r.text(scovField).isEmpty(); },
        today);
}

ImportCounts addClassRows(store::Store& store, store::Table& reg, const QString& cls,
                          const std::vector<ClassFileRow>& rows)
{
    ImportCounts counts;
    // The codes are read under the write lock that the inserts hold: another copy importing the
    // same file waits, then sees this one's pupils and adds none of them again.
    store::Transaction tx(store);
    const QStringList live = liveValues(reg, scovField);
    QSet<QString> codes(live.begin(), live.end());
    for (const ClassFileRow& row : rows) {
        const QString code = store::rtrim(row[sifracov]);
        if (code.isEmpty() || codes.contains(code) || isHeading(row)) {
            ++counts.skipped;
            continue;
        }
        const bool male = row[spol].compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
        reg.add({
            {scovField, code},
            {QStringLiteral("imecov"), app::repairCroatianLetters(row[ime])},
            {QStringLiteral("prezcov"), app::repairCroatianLetters(row[prezime])},
            {QStringLiteral("spol"), male ? 1 : 2},
            {QStringLiteral("oib"), row[oib]},
            {QStringLiteral("razred"), cls},
            {QStringLiteral("datrod"), row.datumrod},
            {QStringLiteral("statuscov"), true},
            {QStringLiteral("roditelj"), classFileParents(row)},
        });
        codes.insert(code);
        ++counts.added;
    }
    tx.commit();
    return counts;
}

}  // namespace registry
