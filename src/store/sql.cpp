/*
 * Runs SQL on a SQLite connection and turns failed calls into StoreErrors with a Croatian message
 * and, where one is recognised, a Cause. A Statement is prepared, bound, stepped, read column by
 * column and reset before it is bound again. Its failures go through fail to errorOf, while
 * tryPrepare answers with null instead. The error details live on the shared connection, so they
 * must be read before another call on it replaces them.
 */
#include "store/sql.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>

namespace store::sql {

namespace {

// A null handle or a database without a file (in memory or temporary, where SQLite gives an empty
// name) falls back to a fixed name, so a message still has something to show.
QString fileOf(sqlite3* db)
{
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name && *name ? QDir::toNativeSeparators(QString::fromUtf8(name)) : QStringLiteral("veskora.db");
}

// The system's own code for a full disk or quota, as SQLite hands it on: errno on POSIX systems,
// GetLastError() on Windows.
bool isDiskFull(int systemError)
{
#ifdef _WIN32
    return systemError == 112 /* ERROR_DISK_FULL */ || systemError == 39 /* ERROR_HANDLE_DISK_FULL */;
#else
    return systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT;
#endif
}

// SQLite's index of the journal (the -shm file beside the database) grows in segments of 32 KiB.
// On a drive with less room than one, a failure to open or grow it is the full disk, whatever
// code the system left behind (on Windows that can be a lock's, met on the way).
bool indexHadNoRoom(sqlite3* db, int rc)
{
    // These are extended codes: a caller passing only the primary SQLITE_IOERR gets false here.
    if (rc != SQLITE_IOERR_SHMOPEN && rc != SQLITE_IOERR_SHMSIZE && rc != SQLITE_IOERR_SHMMAP)
        return false;
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!name || !*name)
        return false;
    const QStorageInfo drive(QFileInfo(QString::fromUtf8(name)).absolutePath());
    // A negative size means the free space is unknown, which must not pass for a full disk.
    return drive.isValid() && drive.bytesAvailable() >= 0 && drive.bytesAvailable() < 32 * 1024;
}

}  // namespace

// Builds the error without throwing it, so a caller can still roll back or close the connection
// first. Call it before doing either, because the message and the system error are read from the
// connection.
StoreError errorOf(sqlite3* db, int rc, const QString& what, Access access)
{
    // A read that fails on a full disk (the journal's index needs a little room too) changed
    // nothing, so it says so and not that a change was lost.
    const bool writing = access == Access::Write || (db && sqlite3_get_autocommit(db) == 0);
    const QString full =
        writing
            ? QStringLiteral("Disk je pun: promjena nije spremljena u bazu %1. Oslobodite prostor na disku i "
                             "pokušajte ponovno.")
            : QStringLiteral(
                "Disk je pun: baza %1 se ne može ni čitati, jer i čitanju treba malo mjesta na "
                "disku. Ništa nije promijenjeno; oslobodite prostor na disku i pokušajte ponovno.");
    const QString path = fileOf(db);
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    // The low byte of an extended code is its primary code: SQLITE_IOERR_SHMSIZE is 4874, and 4874
    // & 0xff gives 10, SQLITE_IOERR. The full rc is still needed by indexHadNoRoom.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreError(
            QStringLiteral("Drugi primjerak programa upravo mijenja podatke u bazi %1. Ništa nije "
                           "promijenjeno; pokušajte ponovno za koji trenutak.")
                .arg(path),
            Cause::Busy);
    case SQLITE_FULL:
        return StoreError(full.arg(path), Cause::Full);
    case SQLITE_IOERR:
        if (isDiskFull(systemError) || indexHadNoRoom(db, rc))
            return StoreError(full.arg(path), Cause::Full);
        break;
    case SQLITE_READONLY:
        return StoreError(QStringLiteral("Baza %1 je samo za čitanje (datoteka ili njezina mapa)%2.")
                              .arg(path, writing ? QStringLiteral(": promjena nije spremljena") : QString()),
                          Cause::ReadOnly);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StoreError(QStringLiteral("Baza podataka %1 je oštećena (%2).")
                              .arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : "")),
                          Cause::Damaged);
    default:
        break;
    }
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("nema baze");
    // Both texts go into one arg call, so a percent sign with a digit inside the SQL is not taken
    // for a placeholder.
    return StoreError(QStringLiteral("%1: %2").arg(what, msg));
}

void fail(sqlite3* db, const QString& what, Access access)
{
    throw errorOf(db, db ? sqlite3_extended_errcode(db) : SQLITE_ERROR, what, access);
}

void exec(sqlite3* db, const QString& sqlText)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sqlText.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    // Access stays at its default, Write, so a full disk is told here as a change not saved.
    if (rc != SQLITE_OK)
        throw errorOf(db, sqlite3_extended_errcode(db), sqlText);
}

Statement::Statement(sqlite3* handle, const QString& sql) : db(handle), sqlText(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in the text is compiled. When preparing fails SQLite leaves st
    // null, so nothing leaks although a throwing constructor runs no destructor.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK)
        fail(db, sql, Access::Read);  // preparing reads the schema
}

// Takes ownership of the prepared statement; the destructor finalizes it.
Statement::Statement(sqlite3* handle, sqlite3_stmt* prepared, const QString& sql)
    : db(handle), st(prepared), sqlText(sql)
{
}

std::unique_ptr<Statement> Statement::tryPrepare(sqlite3* db, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<Statement>(new Statement(db, st, sql));
}

// Must run before the connection is closed: sqlite3_close refuses while a statement is still
// alive.
Statement::~Statement() { sqlite3_finalize(st); }

void Statement::bindText(int index, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with utf8 on return. An empty string
    // binds as empty text and not as NULL, which NOT NULL columns depend on.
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
    case QMetaType::Bool:
        rc = sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(st, index, v.toLongLong());
        break;
    case QMetaType::Double: {
        // Whole numbers between -9e15 and 9e15 are bound as integers, others as reals: 12.0 goes
        // in as 12, 12.5 stays 12.5.
        const double d = v.toDouble();
        if (d == double(qint64(d)) && d < 9e15 && d > -9e15)
            rc = sqlite3_bind_int64(st, index, qint64(d));
        else
            rc = sqlite3_bind_double(st, index, d);
        break;
    }
    default:
        // Other types go in as their text, and an invalid QVariant becomes empty text, not NULL.
        // bindText checks its own return code, hence the direct return.
        bindText(index, v.toString());
        return;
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
    // A read-only statement is reported as a read, but errorOf still treats it as a write inside
    // an open transaction.
    fail(db, sqlText, sqlite3_stmt_readonly(st) ? Access::Read : Access::Write);
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset()
{
    // The return code only repeats the failure of the last step, which step() has already thrown.
    sqlite3_reset(st);
    // A reset alone keeps the old values; cleared, a parameter not bound again is NULL and not the
    // previous row's value.
    sqlite3_clear_bindings(st);
}

int Statement::columns() const { return sqlite3_column_count(st); }
long long Statement::integer(int column) const { return sqlite3_column_int64(st, column); }
double Statement::real(int column) const { return sqlite3_column_double(st, column); }
// Tells a real NULL from the 0 or empty text the other readers give for it. Ask before text() or
// bytes(): once SQLite has converted a value, its reported type is undefined.
bool Statement::isNull(int column) const { return sqlite3_column_type(st, column) == SQLITE_NULL; }

QByteArrayView Statement::bytes(int column) const
{
    // The text is fetched before its length, since this call may convert the value to UTF-8 and
    // the byte count must be that of the result. The view points into SQLite's memory, so a reset
    // or the statement's end invalidates it too.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return p ? QByteArrayView(p, sqlite3_column_bytes(st, column)) : QByteArrayView();
}

QString Statement::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(st, column)); }

// Copies the value, so unlike bytes() the result outlives the next step. NULL and empty text both
// come back as an empty string.
QString Statement::text(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    const int n = sqlite3_column_bytes(st, column);
    return p && n > 0 ? QString::fromUtf8(p, n) : QString();
}

}  // namespace store::sql
