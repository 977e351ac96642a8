#pragma once
// The screens that the main menu opens. Each subsystem gives its opening function here; the main
// menu runs its own steps for a button, then calls the screen.

#include "app/halfyear.h"
#include "computation/entryscreenstate.h"
#include <functional>
#include <memory>

class QWidget;
namespace app {
class App;
}

namespace shell {

struct Screens {
    std::function<void(app::App&, QWidget* parent, app::Half half)> pupilList;
    std::function<void(app::App&, QWidget* parent, app::Half half)> computation;
    // What the computation buttons prepare and the entry screens keep while the program runs.
    std::shared_ptr<computation::EntryScreenState> entryScreens =
        std::make_shared<computation::EntryScreenState>();
    std::function<void(app::App&, QWidget* parent)> settings;
    std::function<void(app::App&, QWidget* parent)> report;
    // The exit backup of the close path; it asks the user first. mainWindow shows its captions.
    std::function<void(app::App&, QWidget* mainWindow)> exitBackup;
};

// The screens of this build.
Screens programScreens();

}  // namespace shell

namespace settings {
struct SettingsLinks;
}

namespace shell {

// What the settings screen's buttons start: the registry import and comparison.
settings::SettingsLinks settingsLinks();

}  // namespace shell
