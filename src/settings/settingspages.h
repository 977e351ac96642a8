#pragma once
// The pages of the settings screen, each built over the running program's settings and tables.

#include "settings/settingslinks.h"

class QWidget;
namespace app {
class App;
}

namespace settings {

struct SettingsLinks;

QWidget* schoolPage(app::App& app, QWidget* parent);                                  // "ustanova"
QWidget* ministryPage(app::App& app, QWidget* parent);                                // "ministarstvo"
QWidget* linksPage(app::App& app, const SettingsLinks& links, QWidget* parent);       // "veze"
QWidget* protectionPage(app::App& app, const SettingsLinks& links, QWidget* parent);  // "zaštita podataka"
QWidget* programsPage(app::App& app, QWidget* parent);                                // "alati"
QWidget* passwordPage(app::App& app, QWidget* parent);                                // "lozinka"
QWidget* classPage(app::App& app, const SettingsLinks& links, QWidget* parent);       // "razredi"
QWidget* colourPage(app::App& app, QWidget* parent);                                  // "boje"

}  // namespace settings
