#pragma once
// A small RAII layer over SQLite's C API: prepared statements with bound values, every return code
// checked and turned into a StoreError carrying SQLite's message.

#include "store/store.h"

#include <QByteArrayView>
#include <memory>
#include <sqlite3.h>

namespace store::sql {

// What a failed call was doing: a write (or a call inside a transaction, which is there to write)
// tells a full disk as a change not saved; a read tells it as nothing changed.
enum class Access { Read, Write };

// The error of a failed call, in words that name its cause: another copy's lock, a full disk, a
// read-only file or folder, a damaged file; anything else as SQLite says it after what was done.
StoreError errorOf(sqlite3* db, int rc, const QString& what, Access access = Access::Write);
[[noreturn]] void fail(sqlite3* db, const QString& what, Access access = Access::Write);

// Runs statements without results; throws errorOf when one fails.
void exec(sqlite3* db, const QString& sqlText);

class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // The statement, or none where SQLite cannot prepare it; the caller finds out why.
    static std::unique_ptr<Statement> tryPrepare(sqlite3* db, const QString& sql);

    void bind(int index, const QVariant& v);  // 1-based
    void bindText(int index, const QString& s);
    void bindInt(int index, long long v);
    bool step();  // true while a row is ready
    void run();   // steps to the end
    void reset();
    int columns() const;
    long long integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The name of a result column: a column of a table read as it is declared there.
    QString columnName(int column) const;
    // The raw UTF-8 bytes of a text column, valid until the next step.
    QByteArrayView bytes(int column) const;
    bool isNull(int column) const;

private:
    Statement(sqlite3* db, sqlite3_stmt* prepared, const QString& sql);
    sqlite3* db;
    sqlite3_stmt* st = nullptr;
    QString sqlText;
};

}  // namespace store::sql
