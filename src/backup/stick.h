#pragma once
// The copy of the working folder to a memory stick and its load back. Where there are no drive
// letters, the stick is the mount folder of a removable medium; the copy lies on it at the working
// folder's path below the home folder (P), and the backups of what a run overwrites go to the
// folder "backup" of the home folder (for the copy) or into stamped folders of the working folder
// (for the load). The mapping is described in docs/memory-stick.md.

#include <QString>
#include <QStringList>
#include <functional>

namespace app {
class App;
class Settings;
}  // namespace app
namespace platform {
class Platform;
}

namespace backup {

// The program copy's marker on the stick: its settings file.
QString stickMarker();

// The list of removable drives: the mount folders of the removable media, the last one first;
// korstick stays when it is listed or names an existing folder that is no removable medium (a
// fixed disk or a network folder); otherwise it becomes the list's first entry (empty when there
// is none). Returns the list, which holds one empty entry when there is no medium.
QStringList stickDrives(const platform::Platform& os, app::Settings& settings);

// P: the working folder's path below home ("/" + relative + "/"), or its whole path when it is
// not below home; the stick's copy is stick + P.
QString stickCopyFolder(const QString& stick, const QString& workdir, const QString& home);

struct StickRun {
    QString home;                                  // the user's home folder
    std::function<bool(const QString&)> confirm;   // stopu: true for "Da"
    std::function<void(const QString&)> progress;  // the progress text and the status window
};

// What came of a run, for the command line.
struct StickOutcome {
    bool copied = false;  // files were written to their target
    QString error;        // a failure in words; empty when none
};

// Copy to the stick korstick ("Dalje" on the copy-to-stick screen).
StickOutcome copyToStick(app::App& app, const StickRun& run);
// Load from the stick korstick ("Dalje" on the load-from-stick
// screen). The stick's database is opened and checked
// before anything is replaced; the database goes in through the store's write lock, and the
// other files with it or not at all.
StickOutcome loadFromStick(app::App& app, const StickRun& run);

// Finishes the loads that a run killed halfway left in the working folder: when the loaded
// database is in, its staged files go to their places; when not, they go. Returns the names of
// the files put in place. Runs at start-up, before the settings are read.
QStringList finishInterruptedLoads(const QString& workdir);

}  // namespace backup
