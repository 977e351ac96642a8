#pragma once
// What the settings screen starts but does not own: the shell fills these with the screens and
// procedures of other subsystems. An empty link leaves its button disabled.

#include <functional>

class QWidget;
namespace app { class App; }

namespace settings {

using SettingsLink = std::function<void(app::App&, QWidget* parent)>;

struct SettingsLinks {
    // Page "veze": the memory stick. The settings screen closes, without its save, once the
    // stick screen has closed.
    SettingsLink stickCopy;
    SettingsLink stickLoad;
    // Page "zaštita podataka": the backup on demand.
    SettingsLink backupNow;
};

}  // namespace settings
