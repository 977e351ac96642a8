/*
 * Reaches the database file through SQLite's C interface, beside whatever connection the program
 * under test has open. Each query or statement gets a short-lived Connection, whose destructor
 * closes it again. A refused statement in sqlOnFile is recorded as a test failure, while the two
 * readers turn a failed prepare into a plain return value that the test can compare.
 */
#include "damage.h"

#include "store/store.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testing_support {
namespace {

struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const QString& workdir)
    {
        const QByteArray file = QDir(workdir).filePath(store::Store::databaseName()).toUtf8();
        // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database.
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file.constData();
        // Waits up to 2 seconds for a lock held by another connection before giving up with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 2000);
    }
    ~Connection() { sqlite3_close(db); }
};

}  // namespace

void sqlOnFile(const QString& workdir, const QString& statement)
{
    Connection c(workdir);
    char* error = nullptr;
    if (sqlite3_exec(c.db, statement.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << statement.toStdString() << ": " << (error ? error : "?");
        sqlite3_free(error);
    }
}

void dropTable(const QString& workdir, const QString& table)
{
    sqlOnFile(workdir, QStringLiteral("DROP TABLE \"%1\"").arg(table));
}

void touchFile(const QString& workdir)
{
    sqlOnFile(workdir, QStringLiteral("CREATE TABLE drugi_program (x); DROP TABLE drugi_program;"));
}

int rowsInFile(const QString& workdir, const QString& table)
{
    Connection c(workdir);
    sqlite3_stmt* q = nullptr;
    const QByteArray sql = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table).toUtf8();
    if (sqlite3_prepare_v2(c.db, sql.constData(), -1, &q, nullptr) != SQLITE_OK)
        return -1;
    const int n = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : -1;
    // The statement must go before c closes: sqlite3_close refuses a connection that still has
    // one.
    sqlite3_finalize(q);
    return n;
}

QString dumpOfFile(const QString& workdir, const QString& table)
{
    Connection c(workdir);
    sqlite3_stmt* q = nullptr;
    const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" ORDER BY recno").arg(table).toUtf8();
    if (sqlite3_prepare_v2(c.db, sql.constData(), -1, &q, nullptr) != SQLITE_OK)
        return {};
    QString out;
    while (sqlite3_step(q) == SQLITE_ROW) {
        // Every value ends in a bar and NULL reads as empty text, so a row of 1, NULL, a becomes
        // "1||a|".
        for (int i = 0; i < sqlite3_column_count(q); ++i)
            out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, i)))
                   + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    sqlite3_finalize(q);
    return out;
}

}  // namespace testing_support
