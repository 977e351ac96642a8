#pragma once
// Damage done to a working folder's database from outside, as another program (or a second
// connection) would do it while the program is running: a table dropped, and the rows of a table
// as the file holds them, to show what a failure left untouched.

#include <QString>

namespace testing_support {

// Runs one SQL statement on the folder's database through a connection of its own; fails the test
// when SQLite refuses it.
void sqlOnFile(const QString& workdir, const QString& statement);

// DROP TABLE through that second connection.
void dropTable(const QString& workdir, const QString& table);

// A write by another connection that changes nothing of ours: the program reads its tables again
// at its next step, and meets a dropped table there again.
void touchFile(const QString& workdir);

// The number of records of a table in the file, deleted ones included; -1 when there is no such table.
int rowsInFile(const QString& workdir, const QString& table);

// Every record of a table in the file, one line each; empty when there is no such table.
QString dumpOfFile(const QString& workdir, const QString& table);

}  // namespace testing_support
