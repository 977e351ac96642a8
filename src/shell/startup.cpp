#include "shell/startup.h"

#include "app/app.h"
#include "app/environment.h"

namespace shell {

void resetWorkingValues(app::App& app) { app.polazakcov = 1; }

void startUp(app::App& app)
{
    app.step(QStringLiteral("intro.start."));
    app.step(QStringLiteral("root."));
    app.lcdesktop = app.os().specialFolder(int(platform::Folder::Desktop));
    app.lcmydoc = app.os().specialFolder(int(platform::Folder::Documents));
    app::setEnvironment();
    app.store.setShowDeleted(false);

    try {
        app.yu.load(app.path(app::collationFile()));
    } catch (const std::exception& e) {
        app.reportError(QString::fromUtf8(e.what()));
        app.yu.useBuiltIn();
    }

    app::loadSettingsAtStartup(app);

    app.step(QStringLiteral("otvaranje.3"));
    resetWorkingValues(app);

    app.reopenTables();
}

}  // namespace shell
