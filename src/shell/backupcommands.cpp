/*
 * Runs the backup and stick procedures without windows and turns their outcomes into console lines
 * and an exit code. runBackupCommand checks the arguments before it starts the App, so wrong use
 * or a missing stick folder is answered without opening the work folder. Questions are switched
 * off or answered in advance, as nobody is there to reply.
 */
#include "shell/backupcommands.h"

#include "app/app.h"
#include "app/configuration.h"
#include "backup/procedures.h"
#include "backup/stick.h"
#include "shell/commandline.h"
#include "shell/consoleinteraction.h"
#include "shell/workfolder.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace shell {
namespace {

const QString backupCommand = QStringLiteral("backup");
const QString stickCommand = QStringLiteral("stick");

int runBackup(app::App& a, bool mail)
{
    const auto network = platform::makeCurlNetwork(app::trustedCertificatesFile());
    backup::BackupOutcome outcome;
    if (mail) {
        backup::ExitBackupHooks hooks;
        hooks.ask = false;
        outcome = backup::exitBackup(a, *network, hooks);
    } else {
        outcome = backup::backupOnDemand(a, *network, nullptr, false);
    }
    // An archive can exist although the run as a whole did not succeed, so its path is printed
    // independently of the result line.
    if (outcome.made)
        printLine(QDir::toNativeSeparators(QFileInfo(outcome.archive).absoluteFilePath()));
    // The messages went to stderr; the outcome is the last line of stdout.
    printLine(outcome.done ? QStringLiteral("uspjelo") : QStringLiteral("nije uspjelo"));
    return outcome.done ? 0 : 1;
}

int runStick(app::App& a, const QString& direction, const QString& folder)
{
    // The path is made absolute, so a relative argument counts from the current directory of this
    // process.
    a.settings.set(QStringLiteral("korstick"), QFileInfo(folder).absoluteFilePath());
    backup::StickRun run;
    run.home = a.os().specialFolder(platform::Folder::Home);
    run.confirm = [](const QString&) { return true; };
    run.progress = [](const QString&) {};
    const backup::StickOutcome outcome =
        direction == QLatin1String("copy") ? backup::copyToStick(a, run) : backup::loadFromStick(a, run);
    if (!outcome.error.isEmpty())
        return 1;
    // No error and nothing copied is a case of its own: it gets its message here and also counts
    // as failed.
    if (!outcome.copied) {
        printError(QStringLiteral("na sticku %1 nema kopije programa; ništa nije učitano")
                       .arg(QDir::toNativeSeparators(folder)));
        return 1;
    }
    return 0;
}

}  // namespace

bool isBackupCommand(const QString& command) { return command == backupCommand || command == stickCommand; }

int runBackupCommand(const QString& workdir, const QStringList& args, bool mail)
{
    const QString& command = args.first();
    // The command itself is args[0], so "backup" alone has size 1 and "stick copy FOLDER" has size
    // 3; args must not be empty.
    if (command == backupCommand && args.size() != 1) {
        printError(usageOf(command));
        return 2;
    }
    if (command == stickCommand
        && (args.size() != 3 || (args[1] != QLatin1String("copy") && args[1] != QLatin1String("load"))
            || mail)) {
        printError(usageOf(command));
        return 2;
    }
    // The usage is right but the folder is missing, hence 1 and not 2.
    if (command == stickCommand && !QFileInfo(args[2]).isDir()) {
        printError(QStringLiteral("mapa sticka %1 ne postoji").arg(QDir::toNativeSeparators(args[2])));
        return 1;
    }
    try {
        const std::unique_ptr<app::App> a = startWithoutWindows(workdir);
        // Whatever is not "backup" runs as the stick command, so callers must ask isBackupCommand
        // first.
        return command == backupCommand ? runBackup(*a, mail) : runStick(*a, args[1], args[2]);
    } catch (const std::exception& e) {
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
}

}  // namespace shell
