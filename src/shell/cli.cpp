#include "shell/cli.h"

#include "app/app.h"
#include "app/environment.h"
#include "shell/appearance.h"
#include "shell/application.h"
#include "shell/backupcommands.h"
#include "shell/computationcommands.h"
#include "shell/consoleinteraction.h"
#include "shell/firststart.h"
#include "shell/mainmenu.h"
#include "shell/program.h"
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
#include <cstdio>
#include <utility>

namespace shell {
namespace {

// The commands with their Croatian descriptions, for the help text.
QList<std::pair<QString, QString>> commandTexts()
{
    return {
        {QStringLiteral("init MAPA [--demo]"),
         QStringLiteral("nova radna mapa škole (s --demo ogledna škola)")},
        {QStringLiteral("report"), QStringLiteral("ispis obračuna: piše ispis.html")},
        {QStringLiteral("period 0108|0912"),
         QStringLiteral("ispis polugodišta: piše 0108/ispisplace.html ili 0912/ispisplace.html")},
        {QStringLiteral("workbook DATOTEKA"),
         QStringLiteral("popunjava tablicu ministarstva (.xlsx, .xlsm, .xls)")},
        {QStringLiteral("registration cov1|cov2 list|file|letter"),
         QStringLiteral(
             "prijava osiguranja: popis_ucenika.html, datoteka OIB_t5.txt ili popratni_dopis.html")},
        {QStringLiteral("registration cov1|cov2 form --pdf DATOTEKA"),
         QStringLiteral("tiskanica 5 označenih učenika u PDF datoteku")},
        {QStringLiteral("backup [--mail]"),
         QStringLiteral("zaštita podataka sada; s --mail arhiva poštom, kao pri zatvaranju")},
        {QStringLiteral("stick copy|load MAPA"),
         QStringLiteral("kopiranje podataka na memory stick (MAPA) i učitavanje s njega")},
        {QStringLiteral("import-class cov1|cov2 DATOTEKA [--class RAZRED]"),
         QStringLiteral("uvoz razreda iz CSV datoteke e-matice")},
        {QStringLiteral("compare cov1|cov2 DATOTEKA"),
         QStringLiteral("usporedba registra s izvješćem iz e-matice")},
    };
}

void fail(const QString& text) { std::fprintf(stderr, "veskora: %s\n", text.toLocal8Bit().constData()); }

// The options of the command line with their Croatian descriptions; the first two are help and version.
struct OptionText {
    QStringList names;
    QString description;
    QString valueName = {};
};

QList<OptionText> optionTexts()
{
    return {
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Ispisuje ove upute i završava.")},
        {{QStringLiteral("v"), QStringLiteral("version")},
         QStringLiteral("Ispisuje inačicu programa i završava.")},
        {{QStringLiteral("workdir")},
         QStringLiteral("Radna mapa škole (zadano: tekuća mapa ili ona zapamćena pri prvom pokretanju)."),
         QStringLiteral("MAPA")},
        {{QStringLiteral("demo")}, QStringLiteral("Uz init: nova mapa dobiva i oglednu školu.")},
        {{QStringLiteral("open")},
         QStringLiteral("Otvara napisanu datoteku, kao gumbi programa (treba radnu površinu).")},
        {{QStringLiteral("quit-after-start")},
         QStringLiteral("Završava čim se pokaže glavni izbornik (provjera mape i mjerenje).")},
        {{QStringLiteral("pdf")},
         QStringLiteral("Uz registration ... form: PDF datoteka tiskanice."),
         QStringLiteral("DATOTEKA")},
        {{QStringLiteral("mail")},
         QStringLiteral("Uz backup: zaštita podataka poštom, kao pri zatvaranju programa.")},
        {{QStringLiteral("class")},
         QStringLiteral("Uz import-class: razred novih učenika (zadano: prazan)."),
         QStringLiteral("RAZRED")},
    };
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

QString helpText(const QList<OptionText>& options)
{
    QString text = QStringLiteral("Upotreba: veskora [opcije] [naredba ...]\n"
                                  "Veskora: učenici na praksi i osnovice za osiguranje.\n\n"
                                  "Bez naredbe pokreće program s prozorima na radnoj mapi.\n\n"
                                  "Naredbe (rade bez prozora):\n");
    for (const auto& [usage, what] : commandTexts())
        text += QStringLiteral("  %1%2\n").arg(usage.leftJustified(26), what);
    text += QStringLiteral("\nOpcije:\n");
    for (const OptionText& o : options) {
        QStringList names;
        for (const QString& n : o.names)
            names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
        QString left = names.join(QStringLiteral(", "));
        if (!o.valueName.isEmpty())
            left += QLatin1Char(' ') + o.valueName;
        text += QStringLiteral("  %1%2\n").arg(left.leftJustified(26), o.description);
    }
    text += QStringLiteral("\nIzlazni kod: 0 gotovo, 1 neuspjeh, 2 pogrešna upotreba.\n");
    return text;
}

// What went wrong with the options, in plain words (Qt's own error texts are English).
QString wrongUse(const QCommandLineParser& parser, const QList<OptionText>& options,
                 const QStringList& arguments)
{
    auto spelled = [](const QString& name) {
        return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    };
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QStringLiteral("nepoznata opcija %1").arg(spelled(unknown.first()));
    for (const OptionText& o : options)
        for (const QString& name : o.names)
            if (!o.valueName.isEmpty() && !arguments.isEmpty() && arguments.last() == spelled(name))
                return QStringLiteral("opciji %1 nedostaje vrijednost %2").arg(spelled(name), o.valueName);
    return QStringLiteral("pogrešna upotreba opcija");
}

int runWindows(const StartRequest& request, bool quitAfterStart)
{
    setUpAppearance();
    QString workdir;
    {
        // A check of the folder (--quit-after-start) has nobody to answer: its question goes to
        // stderr unanswered and a folder without a school ends it as a failure.
        QSettings remembered(QStringLiteral("veskora"), QStringLiteral("veskora"));
        app::QtInteraction windowUser;
        ConsoleInteraction consoleUser;
        workdir = chooseWorkfolder(quitAfterStart ? static_cast<app::Interaction&>(consoleUser) : windowUser,
                                   remembered, request);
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
    try {
        if (command == QLatin1String("init")) {
            if (args.size() != 2) {
                fail(QStringLiteral("upotreba: veskora init MAPA [--demo]"));
                return 2;
            }
            createWorkfolder(args[1], options.demo);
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

}  // namespace

int run(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("veskora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VESKORA_VERSION));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // The options are read before any application object exists, so that help, the version and
    // wrong use need no window system.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);  // Qt's -platform, -style
    const QList<OptionText> texts = optionTexts();
    QList<QCommandLineOption> options;
    for (const OptionText& t : texts)
        options << QCommandLineOption(t.names, t.description, t.valueName);
    parser.addOptions(options);
    parser.addOptions(windowSystemOptions());
    const QCommandLineOption& helpOption = options[0];
    const QCommandLineOption& versionOption = options[1];
    const QCommandLineOption& workdirOption = options[2];
    const QCommandLineOption& demoOption = options[3];
    const QCommandLineOption& openOption = options[4];
    const QCommandLineOption& quitOption = options[5];
    const QCommandLineOption& pdfOption = options[6];
    const QCommandLineOption& mailOption = options[7];
    const QCommandLineOption& classOption = options[8];

    if (!parser.parse(arguments)) {
        fail(wrongUse(parser, texts, arguments));
        std::fprintf(stderr, "Upute: veskora --help\n");
        return 2;
    }
    if (parser.isSet(helpOption)) {
        std::fputs(helpText(texts).toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("veskora %s\n", VESKORA_VERSION);
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    const bool workdirGiven = parser.isSet(workdirOption);
    if (args.isEmpty()) {
        const QString workdir = workdirGiven ? parser.value(workdirOption) : QDir::currentPath();
        if (!QFileInfo(workdir).isDir()) {
            fail(QStringLiteral("radna mapa %1 ne postoji").arg(workdir));
            return 2;
        }
        Application qapp(argc, argv);
        return runWindows({workdir, workdirGiven, userDemoFolder(),
                           platform::makeSystemPlatform()->specialFolder(int(platform::Folder::Documents))},
                          parser.isSet(quitOption));
    }
    std::unique_ptr<QCoreApplication> qapp;
    if (parser.isSet(openOption)) {  // the written file is opened as the program's buttons open it
        qapp = std::make_unique<Application>(argc, argv);
        setUpAppearance();
    } else if (args.first() == QLatin1String("init") || args.first() == QLatin1String("registration")) {
        // init (the form's second page) and registration (the form) draw pages, which needs fonts:
        // a Gui application, on the offscreen platform where no other is asked for.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qapp = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        qapp = std::make_unique<QCoreApplication>(argc, argv);
    }
    CommandOptions commandOptions;
    commandOptions.demo = parser.isSet(demoOption);
    commandOptions.open = parser.isSet(openOption);
    commandOptions.mail = parser.isSet(mailOption);
    commandOptions.pdf = parser.value(pdfOption);
    commandOptions.cls = parser.value(classOption);
    return runCommand(workdirGiven ? parser.value(workdirOption) : QDir::currentPath(), args, commandOptions);
}

}  // namespace shell
