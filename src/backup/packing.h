#pragma once
// Making the backup archives and copying the working folder's files: the database always as a
// consistent snapshot of the open store, never the file as it lies on the disk. Only the school's
// own files are packed, and a symbolic link never: what it points to lies outside the folder.

#include <QString>
#include <QStringList>

namespace app {
class App;
}

namespace backup {

// Copies one file of the working folder to target (replacing it through a temporary file): the
// database by a snapshot, any other file byte for byte. Throws std::runtime_error.
void copyWorkingFile(app::App& app, const QString& fileName, const QString& target);

// Copies a file that is not the open database (a stick's file, an archive) to target through a
// temporary file, reading at most platform::copiedFileLimit. Throws std::runtime_error.
void copyPlainFile(const QString& source, const QString& target);

// The words for a file left out because it is a symbolic link: "x (simbolička poveznica)".
QString leftOutLink(const QString& fileName);

struct Archive {
    QString path;
    QStringList entries;
    QStringList leftOut;  // files named or found but not packed, each with its reason
};

// The exit archive: every school file directly in the working folder that passes the exit
// filter, in name order, each entry protected with AES-256 by password. Made in the working
// folder under archiveName(); an older archive of that name is replaced. Throws std::runtime_error.
Archive makeExitArchive(app::App& app, const QString& password);

// The archive of the backup on demand: the files that listfile.txt names (one a line), each
// protected by password when it is not empty. Only school files directly in the working folder
// that pass the exit filter count; a name with a path, a missing file and the journals are left
// out, as are a link and a file that is not the school's (those named in leftOut). Throws
// std::runtime_error when the list is missing or names nothing that can be packed.
Archive makeListedArchive(app::App& app, const QString& password);

// Earlier versions staged the exit archive in the system's temporary folder ("veskora-XXXXXX",
// a copy of the database inside) and a killed run left it there. Removes such folders that hold
// nothing but the school's files, none touched in the last hour. Returns the folders removed.
QStringList removeEarlierStagingFolders();

}  // namespace backup
