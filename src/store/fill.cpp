/*
 * Replaces the whole content of one existing table with the given records, inside one transaction.
 * fillTable() first adds the columns that the table lacks, then sends every record through a
 * single prepared insert whose placeholders follow the order of columns. The commit is the last
 * step, so an exception on the way leaves the work uncommitted.
 */
#include "store/sql.h"

#include <QSet>

namespace store {
namespace {

// Identifiers cannot be bound as parameters, so they are spliced into the SQL; doubling an inner
// quote keeps the name in one piece, as a"b becomes "a""b".
QString quoted(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Each type is NOT NULL with a default, which SQLite asks for when such a column is added to an
// existing table. A text field of width 40 gives VARCHAR(40) NOT NULL DEFAULT ''.
QString columnType(const Field& f)
{
    switch (f.kind) {
    case Kind::C:
        return QStringLiteral("VARCHAR(%1) NOT NULL DEFAULT ''").arg(f.width);
    case Kind::N:
        return QStringLiteral("NUMERIC(%1,%2) NOT NULL DEFAULT 0").arg(f.width).arg(f.decimals);
    case Kind::D:
        return QStringLiteral("DATE NOT NULL DEFAULT ''");
    case Kind::L:
        return QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
    }
    return {};
}

}  // namespace

void fillTable(Store& store, const QString& table, const std::vector<Field>& columns,
               const std::vector<Record>& records)
{
    if (store.isOpen(table))
        throw StoreError(QStringLiteral("Tablica %1 je otvorena i ne može se napuniti.").arg(table));
    Transaction tx(store);
    QSet<QString> have;
    {
        // For an unknown table this query returns no rows rather than an error, hence the test for
        // an empty set below. The block ends the statement before the table is altered.
        sql::Statement info(store.handle(), QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        info.bindText(1, table);
        while (info.step())
            have.insert(info.text(0));
    }
    if (have.isEmpty())
        throw StoreError(QStringLiteral("Tablica %1 ne postoji u bazi podataka.").arg(table), Cause::Missing);
    sql::exec(store.handle(), QStringLiteral("DELETE FROM %1").arg(quoted(table)));
    // Columns that the table has but the list does not are kept; the insert does not name them, so
    // they take their own defaults.
    for (const Field& f : columns)
        if (!have.contains(f.name))
            sql::exec(store.handle(), QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                          .arg(quoted(table), quoted(f.name), columnType(f)));

    QStringList names{QStringLiteral("recno"), QStringLiteral("deleted")};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
    for (const Field& f : columns) {
        names << quoted(f.name);
        marks << QStringLiteral("?");
    }
    sql::Statement insert(
        store.handle(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoted(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const Record& r : records) {
        // Values are matched to columns by position alone, so a record of another length stops the
        // whole fill.
        if (r.values.size() != columns.size())
            throw StoreError(QStringLiteral("Zapis %1 tablice %2 nema svih polja.").arg(r.recno).arg(table));
        insert.reset();
        insert.bindInt(1, r.recno);
        insert.bindInt(2, r.deleted ? 1 : 0);
        for (size_t i = 0; i < columns.size(); ++i) {
            const QVariant& v = r.values[i];
            // Parameters count from 1 and the first two are recno and deleted, so columns[0] is
            // bound at 3.
            const int at = int(i) + 3;
            switch (columns[i].kind) {
            case Kind::C:
                insert.bindText(at, rtrim(v.toString()));  // texts are kept without trailing blanks
                break;
            case Kind::N:
                insert.bind(at, v.toDouble());
                break;
            case Kind::D: {
                const QDate d = v.toDate();
                // A valid date is stored as ISO text such as 2024-03-05; a missing or invalid one
                // is passed as an empty string.
                insert.bindText(at, d.isValid() ? d.toString(Qt::ISODate) : QString());
                break;
            }
            case Kind::L:
                insert.bindInt(at, v.toBool() ? 1 : 0);
                break;
            }
        }
        insert.run();
    }
    tx.commit();
}

}  // namespace store
