#include "shell/screens.h"

#include "computation/entryscreen.h"
#include "settings/settingsscreen.h"

namespace shell {

Screens programScreens()
{
    Screens s;
    s.computation = [](app::App& a, QWidget* p, int half) { computation::openEntryScreen(a, p, half); };
    s.settings = [](app::App& a, QWidget* p) { settings::openSettingsScreen(a, p); };
    return s;
}

}  // namespace shell
