#include "shell/screens.h"

#include "settings/settingsscreen.h"

namespace shell {

Screens programScreens()
{
    Screens s;
    s.settings = [](app::App& a, QWidget* p) { settings::openSettingsScreen(a, p); };
    return s;
}

}  // namespace shell
