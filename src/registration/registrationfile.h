#pragma once
// The registration file of the insurance office: one line per marked pupil of a register,
// "surname:first name:dd.mm.yyyy:OIB:start:end", lines separated by CR LF, in windows-1250, named
// after the school's OIB with "_t5.txt". The office's system reads it: every byte counts.
// Then the copy of the file where korkamos says: a chosen folder, the desktop, a disc, drive C.

#include "app/halfyear.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace app {
class App;
}
namespace store {
class Table;
}

namespace registration {

// The record numbers of the register's marked pupils in its current order, whatever its filter
// shows and whether they work or not. The filter and the current record stay as they are.
std::vector<int> markedPupils(store::Table& reg);

// A date as dd.mm.yyyy with leading zeros; the empty date as "00.00.   0", the form the office's
// system has always been given.
QString fileDate(const QDate& date);

// The file's name: the trimmed koroib and "_t5.txt". Throws std::runtime_error with a Croatian
// message when the OIB holds a character that cannot stand in a file name.
QString registrationFileName(const QString& koroib);

// Refuses, before anything is written, a file whose fields would not stand six to a line: a
// marked pupil's surname, first name or OIB that holds ":". Throws std::runtime_error naming each
// such pupil and field. (Line breaks and other control characters never reach the file.)
void checkRegistrationFields(store::Table& reg);

// The file's bytes for the marked pupils of the register, in its current order; throws as
// checkRegistrationFields does.
QByteArray registrationFile(const app::App& app, store::Table& reg);

// "<first name> <surname> (<OIB>)" of every marked pupil whose OIB fails the check.
QStringList pupilsWithInvalidOib(store::Table& reg);

// Writes the file into the working folder and returns its path. Throws on a bad name or a failed write.
QString writeRegistrationFile(app::App& app, app::Half half);

// Where korkamos copies the file.
enum class CopyTarget { ChosenFolder = 1, Desktop = 2, Disc = 3, DriveC = 4 };

// Copies the written file to the target of korkamos: the folder the user chooses (and says
// "datoteka NIJE snimljena." when the copy is not there afterwards), the desktop folder, the
// disc-burning program, drive C (the home folder where there are no drive letters). A failed
// copy throws; the file in the working folder stays. True when the file reached its target (or
// the disc-burning program took it), false when it did not and the user was told.
bool copyRegistrationFile(app::App& app, const QString& path, int korkamos);

// The disc-burning programs looked for where ImgBurn does not run, in order, with the arguments
// that open a data disc holding the file.
struct DiscBurner {
    QString program;
    QStringList argumentsBefore;  // the file's path follows them
};
const std::vector<DiscBurner>& discBurners();

}  // namespace registration
