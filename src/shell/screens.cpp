#include "shell/screens.h"

#include "computation/reportdialog.h"
#include "settings/settingsscreen.h"

namespace shell {

Screens programScreens()
{
    Screens s;
    s.settings = [](app::App& a, QWidget* p) { settings::openSettingsScreen(a, p); };
    s.report = [](app::App& a, QWidget* p) { computation::kispisplace(a, p); };
    return s;
}

}  // namespace shell
