#include "shell/cli.h"

#include "app/app.h"
#include "app/environment.h"
#include "shell/application.h"
#include "shell/backupcommands.h"
#include "shell/computationcommands.h"
#include "shell/consoleinteraction.h"
#include "shell/program.h"
#include "shell/registrationcommands.h"
#include "shell/mainmenu.h"
#include "shell/startup.h"
#include "shell/workfolder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

namespace shell {
namespace {

void fail(const QString& text)
{
    std::fprintf(stderr, "veskora: %s\n", text.toLocal8Bit().constData());
}

int runWindows(const QString& workdir, bool quitAfterStart)
{
    QTranslator qtHr;
    if (qtHr.load(QStringLiteral("qtbase_hr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtHr);
    // A start that must end by itself has nobody to click: its messages go to stderr, answered
    // by their defaults, and any of them makes the exit code 1.
    std::unique_ptr<app::Interaction> ui;
    app::QtInteraction* qtUi = nullptr;
    ConsoleInteraction* unattended = nullptr;
    if (quitAfterStart) {
        auto console = std::make_unique<ConsoleInteraction>();
        unattended = console.get();
        ui = std::move(console);
    } else {
        auto dialogs = std::make_unique<app::QtInteraction>();
        qtUi = dialogs.get();
        ui = std::move(dialogs);
    }
    app::App a(workdir, platform::makeSystemPlatform(), std::move(ui));
    if (qtUi)
        qtUi->stopuBackground = [&a] { return app::colourOf(a.settings.number(QStringLiteral("boja1"))); };
    // The last net of the event loop tells this program's user.
    Application* net = Application::instance();
    if (net)
        net->watch(&a);
    struct Unwatch {
        Application* net;
        ~Unwatch()
        {
            if (net)
                net->watch(nullptr);
        }
    } unwatch{net};
    startUp(a);
    Screens screens = programScreens();
    if (quitAfterStart)  // a check of the folder never mails the school's data away
        screens.exitBackup = nullptr;
    Program program(a, std::move(screens));
    program.show();
    if (quitAfterStart)  // for checking a folder and timing the start-up: end once the menu is shown
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    const int rc = QApplication::exec();
    program.closeProgram();
    if (unattended && unattended->shown() > 0)
        return 1;
    return rc;
}

}  // namespace

int run(int argc, char** argv)
{
    // The command is the first argument that is neither an option nor an option's value, so
    // "--workdir DIR report" runs without windows as "report --workdir DIR" does.
    QByteArray named;
    for (int i = 1; i < argc && named.isEmpty(); ++i) {
        const QByteArray a(argv[i]);
        if (a == "--workdir" || a == "--pdf")
            ++i;
        else if (!a.startsWith('-'))
            named = a;
    }
    bool windows = named.isEmpty();
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--open")
            windows = true;
    // init (the form's second page) and registration (the form) draw pages, which needs fonts:
    // a Gui application, on the offscreen platform where no other is asked for.
    const bool draws = !windows && (named == "init" || named == "registration");
    std::unique_ptr<QCoreApplication> qapp;
    if (windows) {
        qapp = std::make_unique<Application>(argc, argv);
    } else if (draws) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qapp = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        qapp = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("veskora"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Veskora: učenici na praksi i osnovice za osiguranje."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("naredba"), QStringLiteral("init DIR [--demo] | report | period 0108|0912 | workbook DATOTEKA | "
                                                                   "registration cov1|cov2 list|file|letter|form | "
                                                                   "backup [--mail] | stick copy|load MAPA"));
    QCommandLineOption workdirOption(QStringLiteral("workdir"), QStringLiteral("Radna mapa (zadano: tekuća mapa)."),
                                     QStringLiteral("DIR"));
    QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("S init: dodaje oglednu školu."));
    QCommandLineOption openOption(QStringLiteral("open"), QStringLiteral("Otvara napisanu datoteku."));
    QCommandLineOption mailOption(QStringLiteral("mail"), QStringLiteral("S backup: zaštita podataka poštom, kao pri zatvaranju programa."));
    QCommandLineOption quitOption(QStringLiteral("quit-after-start"),
                                  QStringLiteral("Završava čim se pokaže glavni izbornik (provjera mape i mjerenje)."));
    QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("S registration ... form: PDF datoteka tiskanice."),
                                 QStringLiteral("DATOTEKA"));
    parser.addOptions({workdirOption, demoOption, openOption, mailOption, quitOption, pdfOption});
    parser.process(*qapp);

    const QStringList args = parser.positionalArguments();
    const QString workdir = parser.isSet(workdirOption) ? parser.value(workdirOption) : QDir::currentPath();
    if (args.isEmpty()) {
        if (!QFileInfo(workdir).isDir()) {
            fail(QStringLiteral("radna mapa %1 ne postoji").arg(workdir));
            return 2;
        }
        return runWindows(workdir, parser.isSet(quitOption));
    }

    const QString command = args.first();
    if (isComputationCommand(command))
        return runComputationCommand(workdir, args, parser.isSet(openOption));
    if (isRegistrationCommand(command))
        return runRegistrationCommand(workdir, args, parser.value(pdfOption), parser.isSet(openOption));
    if (isBackupCommand(command))
        return runBackupCommand(workdir, args, parser.isSet(mailOption));
    try {
        if (command == QLatin1String("init")) {
            if (args.size() != 2) {
                fail(QStringLiteral("upotreba: veskora init DIR [--demo]"));
                return 2;
            }
            createWorkfolder(args[1], parser.isSet(demoOption));
            std::printf("%s\n", QDir(args[1]).absolutePath().toLocal8Bit().constData());
            return 0;
        }
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return 1;
    }
    fail(QStringLiteral("nepoznata naredba %1").arg(command));
    return 2;
}

}  // namespace shell
