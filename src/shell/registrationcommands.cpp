/*
 * Runs one registration action from the command line and turns its outcome into an exit code.
 * Arguments are checked before the App is started, so wrong use returns 2 without opening the
 * working folder; from then on a std::exception is printed and gives 1. Each action writes one
 * file and hands its path to printWritten() together with the open flag.
 */
#include "shell/registrationcommands.h"

#include "app/app.h"
#include "registration/coverletter.h"
#include "registration/formlayout.h"
#include "registration/oib.h"
#include "registration/registrationfile.h"
#include "registration/registrationlist.h"
#include "shell/commandline.h"
#include "shell/consoleinteraction.h"
#include "shell/workfolder.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace shell {

bool isRegistrationCommand(const QString& command) { return command == QLatin1String("registration"); }

// args must hold at least the command itself, because the usage message is looked up by
// args.first().
int runRegistrationCommand(const QString& workdir, const QStringList& args, const QString& pdf, bool open)
{
    const QStringList what{QStringLiteral("list"), QStringLiteral("file"), QStringLiteral("letter"),
                           QStringLiteral("form")};
    const std::optional<app::Half> chosen = args.size() == 3 ? app::halfOfRegister(args[1]) : std::nullopt;
    // The last comparison ties --pdf to form: form without a path gives true == true, list with a
    // path gives false == false, and both are refused.
    if (!chosen || !what.contains(args[2]) || (args[2] == QLatin1String("form")) == pdf.isEmpty()) {
        printError(usageOf(args.first()));
        return 2;
    }
    const QString& action = args[2];
    const app::Half half = *chosen;
    try {
        const std::unique_ptr<app::App> a = startWithoutWindows(workdir);
        store::Table& reg = a->store.table(app::halfYear(half).registerName);
        if (action == QLatin1String("list")) {
            printWritten(registration::writeRegistrationList(*a, half), open, [&] {
                registration::openRegistrationPage(*a, registration::registrationListFile());
            });
        } else if (action == QLatin1String("file")) {
            registration::checkRegistrationFields(reg);  // before the OIB warning says it goes on
            const QString warning = registration::invalidOibWarning(registration::pupilsWithInvalidOib(reg));
            if (!warning.isEmpty())
                printError(warning);
            printWritten(registration::writeRegistrationFile(*a, half), open);
        } else if (action == QLatin1String("letter")) {
            // The half-year reaches the letter only through this count, taken from the register
            // chosen above.
            const int markedCount = int(registration::markedPupils(reg).size());
            printWritten(registration::writeCoverLetter(*a, markedCount), open,
                         [&] { registration::openRegistrationPage(*a, registration::coverLetterFile()); });
        } else {
            // A relative path is resolved against the process's current directory, and the same
            // absolute path then serves for writing, printing and opening.
            const QString path = QFileInfo(pdf).absoluteFilePath();
            registration::writeFormsPdf(*a, half, path);
            printWritten(path, open, [&] { a->os().openWithAssociated(path, false); });
        }
    } catch (const std::exception& e) {
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

}  // namespace shell
