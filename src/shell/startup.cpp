#include "shell/startup.h"

#include "app/app.h"
#include "app/environment.h"
#include "backup/packing.h"
#include "backup/stick.h"
#include "platform/temporaryfiles.h"

#include <QDir>
#include <QRegularExpression>

namespace shell {

void startUp(app::App& app)
{
    app.step(QStringLiteral("intro.start."));
    // What an earlier run killed halfway left: a load finished or undone before the settings are
    // read, then the program's own temporary files and staging folders (only of runs that ended).
    app.step(QStringLiteral("intro.ostaci."), [&] {
        backup::finishInterruptedLoads(app.workdir);
        platform::removeLeftovers(app.workdir);
        platform::removeLeftovers(QDir(app.workdir).filePath(QStringLiteral("temp")));
        // The stamped backup folders of the stick load, where a killed copy leaves its file half-made.
        static const QRegularExpression stamped(QStringLiteral("^[0-9]{14}(stick)?$"));
        for (const QString& folder : QDir(app.workdir).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (stamped.match(folder).hasMatch())
                platform::removeLeftovers(QDir(app.workdir).filePath(folder));
        backup::removeEarlierStagingFolders();
    });
    app.step(QStringLiteral("root."));
    app.lcdesktop = app.os().specialFolder(platform::Folder::Desktop);
    app.lcmydoc = app.os().specialFolder(platform::Folder::Documents);
    app::setEnvironment();
    app.store.setShowDeleted(false);

    try {
        app.yu.load(app.path(app::collationFile()));
    } catch (const std::exception& e) {
        app.refuse(QString::fromUtf8(e.what()));  // a missing or damaged file, told by its sentence
        app.yu.useBuiltIn();
    }

    app::loadSettingsAtStartup(app);

    app.step(QStringLiteral("otvaranje.3"));

    app.reopenTables();
}

}  // namespace shell
