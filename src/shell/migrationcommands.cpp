/*
 * Runs the migration without dialogs, passing its report to the console and its outcome to the
 * exit code.
 */
#include "shell/migrationcommands.h"

#include "shell/consoleinteraction.h"
#include "shell/migration.h"

#include <cstdio>

namespace shell {

bool isMigrationCommand(const QString& command) { return command == QLatin1String("migrate"); }

int runMigrationCommand(const QStringList& args)
{
    // args[0] is the command word itself, so two folders make three arguments.
    if (args.size() != 3) {
        printError(QStringLiteral("upotreba: veskora migrate STARA NOVA"));
        return 2;
    }
    const MigrationResult result = migrateEarlierVersion(args[1], args[2]);
    for (const QString& line : result.lines)
        printLine(line);
    // Lines gathered before a refusal are still printed ahead of it.
    for (const QString& line : result.refusals)
        printError(line);
    std::fflush(stdout);
    return result.done ? 0 : 1;
}

}  // namespace shell
