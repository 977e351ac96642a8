#pragma once
// What the settings screen starts but does not own: the shell fills these with the screens and
// procedures of other subsystems. An empty link leaves its button disabled.

#include "app/halfyear.h"
#include <QString>
#include <functional>

class QWidget;
namespace app {
class App;
}

namespace settings {

using SettingsLink = std::function<void(app::App&, QWidget* parent)>;

struct SettingsLinks {
    // Page "veze": the memory stick. The settings screen closes, without its save, once the
    // stick screen has closed.
    SettingsLink stickCopy;
    SettingsLink stickLoad;
    // Page "zaštita podataka": the backup on demand.
    SettingsLink backupNow;

    // The registry import: the class import of the page "razredi" and the comparison of the page
    // "veze" (half: 1 for months 1 to 8, cov1; 2 for months 9 to 12, cov2). The comparison tells
    // status() the first characters of each line it reads (empty when it is done) and how many
    // lines are done of all. It gives the summary of what it did ("dodano učenika: …"), which
    // stays in the status line; empty when nothing was compared.
    using ComparisonStatus = std::function<void(const QString& line, int done, int total)>;
    std::function<void(app::App&, app::Half half)> importClass;
    std::function<QString(app::App&, app::Half half, const ComparisonStatus& status)> compareWithRegistry;
};

}  // namespace settings
