// The command line as a school's IT person uses it: the program run with no display at all, its
// exit codes and its Croatian texts; and a start from a menu entry that finds the remembered folder.

#include <gtest/gtest.h>

#include "runveskora.h"
#include "shell/workfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using Outcome = testing_support::ProgramOutcome;

// No display of any kind: a window system asked for would end the program with an error.
Outcome veskora(const QStringList& arguments, const QString& cwd, const QProcessEnvironment& extra = {})
{
    testing_support::RunOptions options;
    options.workdir = cwd;
    options.unset << QStringLiteral("QT_QPA_PLATFORM");
    options.environment = extra;
    return testing_support::runVeskora(arguments, options);
}

TEST(CommandLine, HelpVersionAndWrongUseNeedNoDisplay)
{
    QTemporaryDir tmp;
    struct Case {
        QStringList arguments;
        int code;
        const char* out;  // a pattern the standard output must match
        const char* err;  // and the standard error
    };
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, "^Upotreba: veskora .*--workdir MAPA .*Izlazni kod", "^$"},
        {{QStringLiteral("-h")}, 0, "^Upotreba: veskora", "^$"},
        {{QStringLiteral("--version")}, 0, "^veskora \\d+\\.\\d+\\n$", "^$"},
        {{QStringLiteral("-v")}, 0, "^veskora \\d+\\.\\d+\\n$", "^$"},
        {{QStringLiteral("--bogus")}, 2, "^$", "nepoznata opcija --bogus"},
        {{QStringLiteral("report"), QStringLiteral("-x")}, 2, "^$", "nepoznata opcija -x"},
        {{QStringLiteral("--workdir")}, 2, "^$", "opciji --workdir nedostaje vrijednost"},
        {{QStringLiteral("frob")}, 2, "^$", "nepoznata naredba frob"},
        {{QStringLiteral("init")}, 2, "^$", "upotreba: veskora init MAPA"},
        {{QStringLiteral("--workdir"), tmp.filePath(QStringLiteral("nema")), QStringLiteral("report")},
         1,
         "^$",
         "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome o = veskora(c.arguments, tmp.path());
        EXPECT_EQ(o.code, c.code) << o.err.toStdString();
        const auto dotAll = QRegularExpression::DotMatchesEverythingOption;
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.out), dotAll).match(o.out).hasMatch())
            << o.out.toStdString();
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.err), dotAll).match(o.err).hasMatch())
            << o.err.toStdString();
    }

    // Qt's own English texts never show: the help is Croatian throughout.
    const Outcome help = veskora({QStringLiteral("--help")}, tmp.path());
    for (const char* english : {"Usage", "Options", "Arguments", "Displays", "help on commandline"})
        EXPECT_FALSE(help.out.contains(QString::fromLatin1(english))) << english;
}

TEST(CommandLine, InitMakesAFolderThatStartsFromTheMenuEntryWithoutAQuestion)
{
    QTemporaryDir tmp;
    const QString school = tmp.filePath(QStringLiteral("skola"));
    const Outcome init = veskora({QStringLiteral("init"), school}, tmp.path());
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    for (const char* file : {"veskora.db", "korisnik.mem", "boja.mem", "nsl2mjv", "stil.css", "listfile.txt"})
        EXPECT_TRUE(QFile::exists(QDir(school).filePath(QString::fromLatin1(file)))) << file;

    // The remembered folder, as the first start leaves it; the menu entry starts in the home folder.
    const QString config = tmp.filePath(QStringLiteral("config"));
    {
        QSettings remembered(config + QStringLiteral("/veskora/veskora.conf"), QSettings::IniFormat);
        remembered.setValue(QStringLiteral("radnaMapa"), school);
    }
    QDir().mkpath(tmp.filePath(QStringLiteral("home")));
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("VESKORA_KEY_DIR"), tmp.filePath(QStringLiteral("key")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Qt's own options of the window system are no wrong use.
    const Outcome started = veskora(
        {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--quit-after-start")},
        tmp.filePath(QStringLiteral("home")), env);
    EXPECT_EQ(started.code, 0) << started.err.toStdString();
    EXPECT_TRUE(QDir(tmp.filePath(QStringLiteral("home"))).isEmpty());

    // Without a school to find, a check of the folder has nobody to ask: it says why and fails.
    QFile::remove(config + QStringLiteral("/veskora/veskora.conf"));
    const Outcome lost =
        veskora({QStringLiteral("--quit-after-start")}, tmp.filePath(QStringLiteral("home")), env);
    EXPECT_EQ(lost.code, 1);
    EXPECT_TRUE(lost.err.contains(QStringLiteral("nema podataka programa Veskora")))
        << lost.err.toStdString();
    EXPECT_TRUE(QDir(tmp.filePath(QStringLiteral("home"))).isEmpty());
}

}  // namespace
