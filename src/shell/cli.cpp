#include "shell/cli.h"

#include "app/app.h"
#include "app/environment.h"
#include "platform/console.h"
#include "platform/pageplatform.h"
#include "shell/appearance.h"
#include "shell/application.h"
#include "shell/backupcommands.h"
#include "shell/commandline.h"
#include "shell/computationcommands.h"
#include "shell/consoleinteraction.h"
#include "shell/firststart.h"
#include "shell/mainmenu.h"
#include "shell/migrationcommands.h"
#include "shell/program.h"
#include "shell/qtmessages.h"
#include "shell/registrationcommands.h"
#include "shell/registrycommands.h"
#include "shell/startup.h"
#include "shell/workfolder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QTimer>
#include <utility>

namespace shell {
namespace {

void fail(const QString& text) { printError(text); }

// After every wrong use (exit code 2): where the right use is told.
int wrongUseEnds()
{
    platform::writeConsole(platform::ConsoleStream::Error, QStringLiteral("Upute: veskora --help\n"));
    return 2;
}

// The options of Qt's own window system that QApplication takes from the command line itself;
// accepted here so that they are no wrong use, and left out of the help.
QList<QCommandLineOption> windowSystemOptions()
{
    QList<QCommandLineOption> options;
    for (const char* name : {"platform", "style", "stylesheet", "display", "qwindowgeometry", "qwindowtitle"})
        options << QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("X"));
    for (const char* name : {"reverse", "widgetcount"})
        options << QCommandLineOption(QString::fromLatin1(name));
    for (QCommandLineOption& o : options)
        o.setFlags(QCommandLineOption::HiddenFromHelp);
    return options;
}

// What went wrong with the options, in plain words (Qt's own error texts are English).
QString wrongUse(const QCommandLineParser& parser, const QStringList& arguments)
{
    auto spelled = [](const QString& name) {
        return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    };
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QStringLiteral("nepoznata opcija %1").arg(spelled(unknown.first()));
    for (const OptionText& o : optionTexts())
        for (const QString& name : o.names)
            if (!o.valueName.isEmpty() && !arguments.isEmpty() && arguments.last() == spelled(name))
                return QStringLiteral("opciji %1 nedostaje vrijednost %2").arg(spelled(name), o.valueName);
    return QStringLiteral("pogrešna upotreba opcija");
}

int runWindows(const StartRequest& request, bool quitAfterStart)
{
    setUpAppearance();
    QString workdir;
    std::unique_ptr<store::Store> checked;
    {
        // A check of the folder (--quit-after-start) has nobody to answer: its question goes to
        // stderr unanswered and a folder without a school ends it as a failure.
        const std::unique_ptr<QSettings> remembered = openRememberedStore();
        app::QtInteraction windowUser;
        ConsoleInteraction consoleUser;
        workdir = chooseWorkfolder(quitAfterStart ? static_cast<app::Interaction&>(consoleUser) : windowUser,
                                   *remembered, request, &checked);
    }
    if (workdir.isEmpty())
        return quitAfterStart ? 1 : 0;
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
    // The check of the folder opened its database, with the journal its place needs: the start goes
    // on with it instead of reading the catalogue again.
    if (checked)
        a.store.takeDatabase(*checked);
    checked.reset();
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

struct CommandOptions {
    bool demo = false;
    bool open = false;
    bool mail = false;
    QString pdf;
    QString cls;
};

int runCommand(const QString& workdir, const QStringList& args, const CommandOptions& options)
{
    const QString command = args.first();
    if (isComputationCommand(command))
        return runComputationCommand(workdir, args, options.open);
    if (isRegistrationCommand(command))
        return runRegistrationCommand(workdir, args, options.pdf, options.open);
    if (isBackupCommand(command))
        return runBackupCommand(workdir, args, options.mail);
    if (isRegistryCommand(command))
        return runRegistryCommand(workdir, args, options.cls);
    if (isMigrationCommand(command))
        return runMigrationCommand(args);
    try {
        if (command == QLatin1String("init")) {
            if (args.size() != 2) {
                fail(usageOf(command));
                return 2;
            }
            createWorkfolder(args[1], options.demo);
            printLine(QDir(args[1]).absolutePath());
            return 0;
        }
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return 1;
    }
    fail(QStringLiteral("nepoznata naredba %1").arg(command));
    return 2;
}

}  // namespace

int run(int argc, char** argv)
{
    filterQtMessages();
    QCoreApplication::setApplicationName(QStringLiteral("veskora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VESKORA_VERSION));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // The options are read before any application object exists, so that help, the version and
    // wrong use need no window system.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);  // Qt's -platform, -style
    QList<QCommandLineOption> options;
    for (const OptionText& t : optionTexts())
        options << QCommandLineOption(t.names, t.description, t.valueName);
    parser.addOptions(options);
    parser.addOptions(windowSystemOptions());

    if (!parser.parse(arguments)) {
        fail(wrongUse(parser, arguments));
        return wrongUseEnds();
    }
    if (parser.isSet(QStringLiteral("help"))) {
        platform::writeConsole(platform::ConsoleStream::Output, helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        platform::writeConsole(platform::ConsoleStream::Output, versionText(QStringLiteral(VESKORA_VERSION)));
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    const bool workdirGiven = parser.isSet(QStringLiteral("workdir"));
    if (args.isEmpty()) {
        const QString workdir = workdirGiven ? parser.value(QStringLiteral("workdir")) : QDir::currentPath();
        if (!QFileInfo(workdir).isDir()) {
            fail(QStringLiteral("radna mapa %1 ne postoji").arg(workdir));
            return wrongUseEnds();
        }
        windowSystemStarting();
        Application qapp(argc, argv);
        windowSystemStarted();
        const auto os = platform::makeSystemPlatform();
        return runWindows({workdir, workdirGiven, userDemoFolder(),
                           os->specialFolder(platform::Folder::Documents),
                           os->specialFolder(platform::Folder::Home),
                           [&os](const QString& dir) { return os->isNetworkFolder(dir); }},
                          parser.isSet(QStringLiteral("quit-after-start")));
    }
    std::unique_ptr<QCoreApplication> qapp;
    // With --open the written file is opened as the program's buttons open it.
    if (parser.isSet(QStringLiteral("open"))) {
        windowSystemStarting();
        qapp = std::make_unique<Application>(argc, argv);
        windowSystemStarted();
        setUpAppearance();
    } else if (args.first() == QLatin1String("init") || args.first() == QLatin1String("registration")
               || isMigrationCommand(args.first())) {
        // init and migrate (the form's second page) and registration (the form) draw pages, which needs
        // fonts: a Gui application, on a platform that needs no display.
        platform::choosePagePlatform();
        qapp = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        qapp = std::make_unique<QCoreApplication>(argc, argv);
    }
    CommandOptions commandOptions;
    commandOptions.demo = parser.isSet(QStringLiteral("demo"));
    commandOptions.open = parser.isSet(QStringLiteral("open"));
    commandOptions.mail = parser.isSet(QStringLiteral("mail"));
    commandOptions.pdf = parser.value(QStringLiteral("pdf"));
    commandOptions.cls = parser.value(QStringLiteral("class"));
    const int code = runCommand(workdirGiven ? parser.value(QStringLiteral("workdir")) : QDir::currentPath(),
                                args, commandOptions);
    return code == 2 ? wrongUseEnds() : code;
}

}  // namespace shell
