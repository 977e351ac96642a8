#pragma once
// Opening an output file in the viewer the user chose, the test whether a window is open, and
// the operating system's special folders.

#include "app/choices.h"

#include <QString>
#include <functional>

namespace platform {
class Platform;
enum class Folder;
}  // namespace platform

namespace app {

class App;

// The viewer choices of the print dialogs: "default browser" (the program the system associates
// with the file), "word" (korputtp), "excel" (korputtk), "k-meleon" (korputkmeleon), "firefox"
// (korputfirefox).

// The path setting of a viewer choice, empty for the associated program and unknown choices.
QString viewerPathSetting(Viewer choice);

// Opens the output file named by korexcel (relative to the working folder, or already a full
// path) in the chosen viewer, started with the file's full path as its argument. A chosen program
// that is not an existing file, or cannot be started, gives way to the associated program; that
// one gets the file after a pause of a second, with korexcel set to the full path, in a maximised
// window. When nothing opens the page, the user is told its path and may have its folder opened.
void openInViewer(App& app, Viewer choice);

// How openInViewer pauses before it hands a file to the associated program. The program waits
// without taking the user's input; tests set a pause that returns at once. Empty: the real wait.
using ViewerPause = std::function<void(int ms)>;
void setViewerPause(ViewerPause pause);

// True when the title of an open window (its first 79 characters) contains text, ignoring case.
bool windowIsOpen(const platform::Platform& os, const QString& text);

// The path of the special folder, without surrounding blanks; with create, a missing folder is
// made. Empty when there is none.
QString specialFolderPath(const platform::Platform& os, platform::Folder folder, bool create = false);

}  // namespace app
