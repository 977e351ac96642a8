#include "shell/screens.h"

#include "app/app.h"
#include "app/configuration.h"
#include "backup/procedures.h"
#include "backup/stickscreen.h"
#include "computation/entryscreen.h"
#include "computation/reportdialog.h"
#include "pupils/pupillist.h"
#include "registration/registrationlinks.h"
#include "registry/registryimport.h"
#include "settings/settingsscreen.h"

#include <QApplication>
#include <QWidget>
#include <memory>

namespace shell {
namespace {

// The transfers of the backups while the program runs: the uploads of the backup on demand go on
// in the background; at the end they get a few seconds to finish and are then broken off, so that
// with the exit mail's own limit (45 s) nothing keeps the program from ending for a minute.
struct BackupServices {
    std::unique_ptr<platform::Network> uploads = platform::makeCurlNetwork(app::trustedCertificatesFile());
    backup::Transfers transfers;
};

constexpr int uploadGraceMs = 5000;

}  // namespace

settings::SettingsLinks settingsLinks()
{
    settings::SettingsLinks links;
    links.importClass = registry::importClass;
    links.compareWithRegistry = [](app::App& a, app::Half half,
                                   const settings::SettingsLinks::ComparisonStatus& status) {
        const std::optional<registry::ImportCounts> counts = registry::compareWithRegistry(a, half, status);
        return counts ? registry::importSummary(*counts) : QString();
    };
    links.stickCopy = backup::openStickCopy;
    links.stickLoad = backup::openStickLoad;
    return links;
}

Screens programScreens()
{
    Screens s;
    auto pupilLists = std::make_shared<pupils::PupilListState>();
    s.pupilList = [pupilLists](app::App& a, QWidget* p, app::Half half) {
        pupils::PupilListLinks links = registration::pupilListLinks();
        links.state = pupilLists;
        pupils::openPupilList(a, p, half, links);
    };
    s.computation = [entryScreens = s.entryScreens](app::App& a, QWidget* p, app::Half half) {
        computation::EntryScreenLinks links = computation::EntryScreenLinks::program();
        links.state = entryScreens;
        computation::openEntryScreen(a, p, half, links);
    };
    auto services = std::make_shared<BackupServices>();
    settings::SettingsLinks links = settingsLinks();
    links.backupNow = [services](app::App& a, QWidget*) {
        backup::backupOnDemand(a, *services->uploads, &services->transfers);
    };
    s.settings = [links](app::App& a, QWidget* p) { settings::openSettingsScreen(a, links, p); };
    s.report = [](app::App& a, QWidget* p) { computation::openYearlyReportDialog(a, p); };
    s.exitBackup = [services](app::App& a, QWidget* mainWindow) {
        if (!services->transfers.waitAll(uploadGraceMs)) {
            services->uploads->cancel();
            services->transfers.waitAll(uploadGraceMs);
        }
        backup::ExitBackupHooks hooks;
        // The program is ending: only the minimised main window stays, with its caption, so that
        // nothing can be started while the mail goes out.
        hooks.caption = [mainWindow](const QString& caption) {
            if (!mainWindow)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != mainWindow && w->isVisible())
                    w->hide();
            mainWindow->setWindowTitle(caption);
            mainWindow->showMinimized();
            QCoreApplication::processEvents();
        };
        const auto mail = platform::makeCurlNetwork(app::trustedCertificatesFile());
        backup::exitBackup(a, *mail, hooks);
    };
    return s;
}

}  // namespace shell
