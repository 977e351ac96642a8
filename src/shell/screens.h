#pragma once
// The screens that the main menu opens. Each subsystem gives its opening function here; the main
// menu runs its own steps for a button, then calls the screen.

#include <functional>

class QWidget;
namespace app { class App; }

namespace shell {

struct Screens {
    // half: 1 for months 1 to 8 (cov1, period "0108"), 2 for months 9 to 12 (cov2, period "0912").
    std::function<void(app::App&, QWidget* parent, int half)> pupilList;
    std::function<void(app::App&, QWidget* parent, int half)> computation;
    std::function<void(app::App&, QWidget* parent)> settings;
    std::function<void(app::App&, QWidget* parent)> report;
    // The exit backup of the close path; it asks the user first. mainWindow shows its captions.
    std::function<void(app::App&, QWidget* mainWindow)> exitBackup;
};

// The screens of this build.
Screens programScreens();

}  // namespace shell

namespace settings { struct SettingsLinks; }

namespace shell {

// What the settings screen's buttons start: the registry import and comparison.
settings::SettingsLinks settingsLinks();

}  // namespace shell
