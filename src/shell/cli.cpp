#include "shell/cli.h"

#include "app/app.h"
#include "app/environment.h"
#include "shell/computationcommands.h"
#include "shell/program.h"
#include "shell/mainmenu.h"
#include "shell/registrycommands.h"
#include "shell/startup.h"
#include "shell/workfolder.h"

#include <QApplication>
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
    auto ui = std::make_unique<app::QtInteraction>();
    app::QtInteraction* qtUi = ui.get();
    app::App a(workdir, platform::makeSystemPlatform(), std::move(ui));
    qtUi->stopuBackground = [&a] { return app::colourOf(a.settings.number(QStringLiteral("boja1"))); };
    startUp(a);
    Program program(a, programScreens());
    program.show();
    if (quitAfterStart)  // for timing the start-up: end as soon as the menu has been shown
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    const int rc = QApplication::exec();
    program.closeProgram();
    return rc;
}

}  // namespace

int run(int argc, char** argv)
{
    bool windows = argc < 2 || argv[1][0] == '-';
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--open")
            windows = true;
    std::unique_ptr<QCoreApplication> qapp;
    if (windows)
        qapp = std::make_unique<QApplication>(argc, argv);
    else
        qapp = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veskora"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Veskora: učenici na praksi i osnovice za osiguranje."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("naredba"), QStringLiteral("init DIR [--demo] | report | period 0108|0912 | workbook DATOTEKA | import-class cov1|cov2 DATOTEKA [--class RAZRED] | compare cov1|cov2 DATOTEKA"));
    QCommandLineOption workdirOption(QStringLiteral("workdir"), QStringLiteral("Radna mapa (zadano: tekuća mapa)."),
                                     QStringLiteral("DIR"));
    QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("S init: dodaje oglednu školu."));
    QCommandLineOption openOption(QStringLiteral("open"), QStringLiteral("Otvara napisanu datoteku."));
    QCommandLineOption quitOption(QStringLiteral("quit-after-start"),
                                  QStringLiteral("Završava čim se pokaže glavni izbornik (provjera mape i mjerenje)."));
    parser.addOptions({workdirOption, demoOption, openOption, quitOption});
    QCommandLineOption classOption(QStringLiteral("class"), QStringLiteral("S import-class: razred novih učenika."),
                                   QStringLiteral("RAZRED"));
    parser.addOption(classOption);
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
    if (isRegistryCommand(command))
        return runRegistryCommand(workdir, args, parser.value(classOption));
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
