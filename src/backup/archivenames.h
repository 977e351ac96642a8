#pragma once
// Which files of the working folder a backup takes, and what its archive is called.

#include <QDateTime>
#include <QString>

namespace backup {

// The archive's name, the same for the backup on demand and the exit backup: the school name made
// fit for a file name, then its first 20 characters, "_vsk_", yyyymmdd, "_", hhmmss, ".zip".
QString archiveName(const QString& schoolName, const QDateTime& now);

// The database's journal files (-wal, -shm, -journal): never packed, copied or loaded, since they
// belong to the open database and a consistent snapshot takes their content.
bool isDatabaseJournal(const QString& fileName);

// The school's own files, which the program writes and knows by name: the database, the settings
// and their safety copy, the colours, the collation table, the stylesheet, the settings listing
// and the list file. No archive takes any other file, whatever its name's ending.
bool isSchoolFile(const QString& fileName);

// The exit backup's filter: the tables, the settings and colour files and the collation table
// pass; indexes, printouts, text files, workbooks, archives, programs, temporary files and the
// database's journals do not. Letters compare in upper case.
bool passesExitFilter(const QString& fileName);

}  // namespace backup
