#include "app/classspelling.h"

#include "store/store.h"

namespace app {

ClassSpelling::ClassSpelling(const store::Table& classes)
{
    const int field = classes.field(QStringLiteral("razred"));
    // From the last record to the first: of two records that differ in letter case only, the one
    // that comes first in the list gives the spelling.
    for (int r = classes.countAll(); r >= 1; --r) {
        const store::Row row = classes.row(r);
        if (row.deleted())
            continue;
        const QString name = store::rtrim(row.value(field).toString());
        exact.insert(name);
        byKey.insert(key(name), name);
    }
}

QString ClassSpelling::key(const QString& name) { return name.trimmed().toUpper(); }

std::optional<QString> ClassSpelling::listed(const QString& name) const
{
    if (exact.contains(store::rtrim(name)))
        return store::rtrim(name);
    const auto it = byKey.constFind(key(name));
    if (it == byKey.constEnd())
        return std::nullopt;
    return *it;
}

QString ClassSpelling::of(const QString& name)
{
    if (std::optional<QString> known = listed(name))
        return *known;
    if (!key(name).isEmpty())
        byKey.insert(key(name), store::rtrim(name));
    return name;
}

}  // namespace app
