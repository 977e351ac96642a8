#pragma once
// The program's own temporary names. A file being written and a folder being staged are named
// "TEMP~vsk.<process id>-<computer>.<rest>": the archives never take a name beginning with TEMP,
// and the process id and the computer's name tell the next start a killed run's leftovers from
// those of a copy still running, on this computer or on another one sharing the folder.
// Staging folders live in the working folder's own temporary place, never in the system's.

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace platform {

// The temporary file that stands for target while it is written: in target's folder, so that the
// rename over target stays on one file system.
QString temporaryNameFor(const QString& target, int attempt);

// The prefix of the names of this process's temporary files and folders, and of another
// process's on this computer.
QString temporaryPrefix();
QString temporaryPrefix(qint64 pid);

// True when entry is one of the program's temporary names and the run that made it is over. With
// from, the temporary name begins at that position of the entry's name (a name that carries it
// after a part of its own, as a migration's staging folder beside its new folder does).
bool isLeftover(const QFileInfo& entry, qsizetype from = 0);

// The working folder's own temporary place ("temp" inside it), made when missing. Throws
// std::runtime_error with a Croatian message when it cannot be made.
QString temporaryPlaceOf(const QString& workdir);

// The names of the entries directly in folder that begin with prefix (no order; none when the
// folder cannot be read). Only names are read: a folder crowded with other programs' entries,
// such as the system's temporary one, costs little.
QStringList entryNamesStartingWith(const QString& folder, const QString& prefix);

// True when a new file can be made in folder. On Windows a folder's read-only attribute does not
// say it (a write-protected stick's folders have none): one of the program's temporary names is
// made there and gone at once.
bool folderTakesNewFiles(const QString& folder);
// True when the process with this id is running now.
bool processRunning(qint64 pid);

// Removes, directly in folder, the temporary files and folders that runs no longer running left
// (and the names the program's earlier versions used: "NAME.tmpN", "veskora.db.snapshot",
// "veskora.db.load"). Returns the names removed.
QStringList removeLeftovers(const QString& folder);

}  // namespace platform
