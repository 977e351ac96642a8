#pragma once
// The backup on demand (azp) by its target korazpgroup, and the exit backup mailed at the end of
// the program. Both tell the user what came of them: a backup never fails in silence.

#include "backup/background.h"
#include "platform/network.h"

#include <QString>
#include <functional>

namespace app {
class App;
}

namespace backup {

inline const QString internetQuestion =
    QStringLiteral("Da li želite napraviti zaštitu podataka na internet?");

struct BackupOutcome {
    bool made = false;     // the archive was made
    bool done = false;     // and reached its target (for an upload in the background: was started)
    bool refused = false;  // the user said no
    QString archive;       // the archive's full path
    QString message;       // what went wrong, or the last message shown
};

// The backup on demand. ask: option 3 asks its question first (the command line does not).
// Uploads run through transfers when it is given (the outcome is shown when they end), else the
// call waits for them.
BackupOutcome backupOnDemand(app::App& app, platform::Network& network, Transfers* transfers,
                             bool ask = true);

struct ExitBackupHooks {
    bool ask = true;
    // The main window minimised with this caption ("Pripremam...", "Šaljem...").
    std::function<void(const QString&)> caption;
};

// The exit backup: the question, the archive of the filtered files protected by korzippwdazp, and
// the mail over SMTP with SSL. Not set up (no mail account or archive password): says so and ends.
BackupOutcome exitBackup(app::App& app, platform::Network& network, const ExitBackupHooks& hooks);

}  // namespace backup
