/*
 * Runs the commands that compute and write files, from checking their arguments to the exit code.
 * The arguments are checked before the working folder is opened, so wrong use costs no start-up
 * and returns 2. Then startWithoutWindows supplies the App, one branch does the work, and
 * printWritten reports the path and opens the file on request. An exception from any of these
 * steps ends as one error line and code 1.
 */
#include "shell/computationcommands.h"

#include "app/app.h"
#include "computation/halfyearprint.h"
#include "computation/workbookfill.h"
#include "computation/yearlyreport.h"
#include "shell/commandline.h"
#include "shell/consoleinteraction.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace shell {
namespace {

const QString report = QStringLiteral("report");
const QString period = QStringLiteral("period");
const QString workbook = QStringLiteral("workbook");

}  // namespace

bool isComputationCommand(const QString& command)
{
    return command == report || command == period || command == workbook;
}

int runComputationCommand(const QString& workdir, const QStringList& args, bool open)
{
    // The list must not be empty; the lambda below keeps a reference into it.
    const QString& command = args.first();
    const auto usage = [&command] {
        printError(usageOf(command));
        return 2;
    };
    if (command == report && args.size() != 1)
        return usage();
    if (command == period && (args.size() != 2 || !app::halfOfPeriod(args[1])))
        return usage();
    if (command == workbook && args.size() != 2)
        return usage();

    try {
        const std::unique_ptr<app::App> a = startWithoutWindows(workdir);
        if (command == report) {
            const QString path = computation::writeYearlyReport(*a);
            a->store.table(QStringLiteral("promet")).setOrder(QStringLiteral("pozicija"));
            printWritten(path, open, [&] { computation::openYearlyReport(*a); });
        } else if (command == period) {
            // The argument check has already turned away periods without a half, so there is a
            // value to take.
            const app::Half half = *app::halfOfPeriod(args[1]);
            printWritten(computation::writeHalfYearPrint(*a, half), open,
                         [&] { computation::openHalfYearPrint(*a, half); });
        } else {
            if (computation::workbookIsOpen(*a)) {
                printError(computation::workbookOpenMessage());
                return 1;
            }
            // A relative name is resolved against the process's current folder, not against
            // workdir.
            const QString path = QFileInfo(args[1]).absoluteFilePath();
            computation::fillMinistryWorkbook(*a, path);
            printWritten(path, open, [&] { a->os().openWithAssociated(path, false); });
        }
    } catch (const std::exception& e) {
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

}  // namespace shell
