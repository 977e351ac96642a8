#include "store/sql.h"

namespace store::sql {

void fail(sqlite3* db, const QString& what)
{
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("nema baze");
    throw StoreError(QStringLiteral("%1: %2").arg(what, msg));
}

Statement::Statement(sqlite3* handle, const QString& sql) : db(handle), sqlText(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK)
        fail(db, sql);
}

Statement::~Statement() { sqlite3_finalize(st); }

void Statement::bindText(int index, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    if (sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db, sqlText);
}

void Statement::bindInt(int index, long long v)
{
    if (sqlite3_bind_int64(st, index, v) != SQLITE_OK)
        fail(db, sqlText);
}

void Statement::bind(int index, const QVariant& v)
{
    int rc = SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::Bool: rc = sqlite3_bind_int(st, index, v.toBool() ? 1 : 0); break;
    case QMetaType::Int:
    case QMetaType::LongLong: rc = sqlite3_bind_int64(st, index, v.toLongLong()); break;
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d == double(qint64(d)) && d < 9e15 && d > -9e15)
            rc = sqlite3_bind_int64(st, index, qint64(d));
        else
            rc = sqlite3_bind_double(st, index, d);
        break;
    }
    default: bindText(index, v.toString()); return;
    }
    if (rc != SQLITE_OK)
        fail(db, sqlText);
}

bool Statement::step()
{
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(db, sqlText);
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset()
{
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

int Statement::columns() const { return sqlite3_column_count(st); }
long long Statement::integer(int column) const { return sqlite3_column_int64(st, column); }
double Statement::real(int column) const { return sqlite3_column_double(st, column); }
bool Statement::isNull(int column) const { return sqlite3_column_type(st, column) == SQLITE_NULL; }

QByteArrayView Statement::bytes(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return p ? QByteArrayView(p, sqlite3_column_bytes(st, column)) : QByteArrayView();
}

QString Statement::text(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    const int n = sqlite3_column_bytes(st, column);
    return p && n > 0 ? QString::fromUtf8(p, n) : QString();
}

}  // namespace store::sql
