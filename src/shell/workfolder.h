#pragma once
// Making a new working folder: the database with every table, the municipalities, the collation
// table, the stylesheet, the list of data files and the default settings and colours; with demo,
// a demo school as well.

#include <QString>
#include <QStringList>

namespace shell {

// Throws std::runtime_error (Croatian text) when the folder already holds a database or any file
// that is not a working folder's, or cannot be made.
void createWorkfolder(const QString& dir, bool demo);

// The data files of a working folder, as listed in listfile.txt.
QStringList dataFiles();

// Fills an opened working folder with the demo school (settings, classes, pupils, practice days).
void fillDemoSchool(const QString& dir);

}  // namespace shell
