#include "shell/screens.h"

#include "computation/entryscreen.h"
#include "computation/reportdialog.h"
#include "pupils/pupillist.h"
#include "registry/registryimport.h"
#include "settings/settingsscreen.h"

namespace shell {

settings::SettingsLinks settingsLinks()
{
    settings::SettingsLinks links;
    links.importClass = registry::importClass;
    links.compareWithRegistry = registry::compareWithRegistry;
    return links;
}

Screens programScreens()
{
    Screens s;
    s.pupilList = [](app::App& a, QWidget* p, int half) { pupils::openPupilList(a, p, half); };
    s.computation = [](app::App& a, QWidget* p, int half) { computation::openEntryScreen(a, p, half); };
    s.settings = [](app::App& a, QWidget* p) { settings::openSettingsScreen(a, p, settingsLinks()); };
    s.report = [](app::App& a, QWidget* p) { computation::kispisplace(a, p); };
    return s;
}

}  // namespace shell
