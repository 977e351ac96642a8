#include "shell/screens.h"

#include "computation/entryscreen.h"
#include "computation/reportdialog.h"
#include "pupils/pupillist.h"
#include "registration/registrationlinks.h"
#include "settings/settingsscreen.h"

namespace shell {

Screens programScreens()
{
    Screens s;
    s.pupilList = [](app::App& a, QWidget* p, int half) {
        pupils::openPupilList(a, p, half, registration::pupilListLinks());
    };
    s.computation = [](app::App& a, QWidget* p, int half) { computation::openEntryScreen(a, p, half); };
    s.settings = [](app::App& a, QWidget* p) { settings::openSettingsScreen(a, p); };
    s.report = [](app::App& a, QWidget* p) { computation::kispisplace(a, p); };
    return s;
}

}  // namespace shell
