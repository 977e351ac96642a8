/*
 * Runs the two registry commands of the command line. Both start an App without windows, fill the
 * same ImportCounts and end in one printed summary; they differ only in how the counts come about.
 * cls matters to import-class alone.
 */
#include "shell/registrycommands.h"

#include "app/app.h"
#include "registry/classimport.h"
#include "registry/registryimport.h"
#include "shell/commandline.h"
#include "shell/consoleinteraction.h"

#include <cstdio>

namespace shell {
namespace {

const QString importClass = QStringLiteral("import-class");
const QString compare = QStringLiteral("compare");

}  // namespace

bool isRegistryCommand(const QString& command) { return command == importClass || command == compare; }

// Whatever is not import-class runs as compare, so the caller has to ask isRegistryCommand()
// first; args must not be empty.
int runRegistryCommand(const QString& workdir, const QStringList& args, const QString& cls)
{
    const QString& command = args.first();
    const std::optional<app::Half> chosen = args.size() == 3 ? app::halfOfRegister(args[1]) : std::nullopt;
    // A wrong number of arguments and a register name that halfOfRegister() does not accept both
    // leave chosen empty, so one test covers them.
    if (!chosen) {
        printError(usageOf(command));
        return 2;
    }
    const app::Half half = *chosen;
    try {
        const std::unique_ptr<app::App> a = startWithoutWindows(workdir);
        registry::ImportCounts counts;
        if (command == importClass) {
            // The file is read before anything changes: one that cannot be read leaves the register as it
            // was.
            const std::vector<registry::ClassFileRow> rows =
                registry::readClassList(registry::readRegistryFile(args[2]), args[2]);
            store::Table& reg = a->store.table(app::halfYear(half).registerName);
            // Comes before addClassRows(), so the removal cannot touch a row that this import
            // adds.
            registry::removePupilsWithoutCode(reg, a->today());
            counts = registry::addClassRows(a->store, reg, cls, rows);
        } else {
            counts = registry::compareFile(*a, half, args[2]);
        }
        printLine(registry::importSummary(counts));
        std::fflush(stdout);
    } catch (const registry::RegistryFileError& e) {
        // Has a handler of its own because its text comes from message(), while what() gives bytes
        // that must be decoded as UTF-8.
        printError(e.message());
        return 1;
    } catch (const std::exception& e) {
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

}  // namespace shell
