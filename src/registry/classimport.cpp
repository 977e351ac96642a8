#include "registry/classimport.h"

#include "app/helpers.h"

#include <QSet>

namespace registry {
namespace {

const QString scovField = QStringLiteral("scov");

QSet<QString> liveCodes(const store::Table& reg)
{
    QSet<QString> codes;
    const int scov = reg.field(scovField);
    for (int r = 1; r <= reg.countAll(); ++r) {
        const store::Row row = reg.row(r);
        if (!row.deleted())
            codes.insert(store::rtrim(row.value(scov).toString()));
    }
    return codes;
}

}  // namespace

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
    QSet<QString> codes = liveCodes(reg);
    store::Transaction tx(store);
    for (const ClassFileRow& row : rows) {
        const QString code = store::rtrim(row[sifracov]);
        if (code.isEmpty() || codes.contains(code) || store::same(row[oib], QStringLiteral("OIB"))) {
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
