// The command line as a school's IT person uses it: the program run with no display at all, its
// exit codes and its Croatian texts; and a start from a menu entry that finds the remembered folder.

#include <gtest/gtest.h>

#include "runveskora.h"
#include "shell/workfolder.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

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
        {{QStringLiteral("--version")}, 0, "^veskora \\d+\\.\\d+\\nLicencija: EUPL-1.2 ", "^$"},
        {{QStringLiteral("-v")}, 0, "^veskora \\d+\\.\\d+\\n", "^$"},
        // Every wrong use ends with where the right use is told.
        {{QStringLiteral("--bogus")},
         2,
         "^$",
         "^veskora: nepoznata opcija --bogus\\nUpute: veskora --help\\n$"},
        {{QStringLiteral("report"), QStringLiteral("-x")},
         2,
         "^$",
         "nepoznata opcija -x\\nUpute: veskora --help"},
        {{QStringLiteral("--workdir")}, 2, "^$", "opciji --workdir nedostaje vrijednost MAPA\\nUpute"},
        {{QStringLiteral("frob")}, 2, "^$", "^veskora: nepoznata naredba frob\\nUpute: veskora --help\\n$"},
        {{QStringLiteral("init")},
         2,
         "^$",
         "^veskora: upotreba: veskora init MAPA \\[--demo\\]\\nUpute: veskora --help"},
        {{QStringLiteral("stick"), QStringLiteral("copy")},
         2,
         "^$",
         "upotreba: veskora stick copy\\|load MAPA\\nUpute"},
        {{QStringLiteral("registration"), QStringLiteral("cov1")},
         2,
         "^$",
         "upotreba: veskora registration cov1\\|cov2 list\\|file\\|letter\\n +veskora registration "
         "cov1\\|cov2 form "
         "--pdf DATOTEKA\\nUpute"},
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
    // One word for a folder.
    for (const char* other : {"DIR", "FOLDER", "DIREKTORIJ"})
        EXPECT_FALSE(help.out.contains(QString::fromLatin1(other))) << other;
}

TEST(CommandLine, HelpIsOneColumnWithAGapOnEveryLine)
{
    QTemporaryDir tmp;
    const QString help = veskora({QStringLiteral("--help")}, tmp.path()).out;
    const QStringList lines = help.split(QLatin1Char('\n'));
    int entries = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        SCOPED_TRACE(line.toStdString());
        EXPECT_LE(line.size(), 79);
        if (!line.startsWith(QLatin1String("  ")) || line.at(2) == QLatin1Char(' '))
            continue;
        ++entries;
        // An entry: the command or option from column 2 and its description from column 30 after
        // at least two blanks; an entry too long for that stands alone and its description starts
        // in column 30 of the next line.
        if (line.left(30).endsWith(QLatin1String("  "))) {
            ASSERT_GT(line.size(), 30);
            EXPECT_NE(line.at(30), QLatin1Char(' ')) << "every description starts in one column";
        } else {
            EXPECT_FALSE(line.mid(2).contains(QLatin1String("  ")))
                << "the description runs into its command";
            ASSERT_LT(i + 1, lines.size());
            EXPECT_TRUE(lines[i + 1].startsWith(QString(30, QLatin1Char(' ')))
                        && lines[i + 1].at(30) != QLatin1Char(' '))
                << lines[i + 1].toStdString();
        }
    }
    EXPECT_EQ(entries, 20) << "eleven forms of commands and nine options:\n" << help.toStdString();
    for (const char* entry : {"  registration cov1|cov2 list|file|letter\n",
                              "  import-class cov1|cov2 DATOTEKA [--class RAZRED]\n",
                              "  migrate STARA NOVA          nova radna mapa NOVA",
                              "  --workdir MAPA              radna mapa škole"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(entry))) << entry;
}

TEST(CommandLine, WithoutADisplayTheWindowsEndInCroatianWithExitCodeOne)
{
#ifdef _WIN32
    GTEST_SKIP() << "a Windows session always has its desktop: no display to be missing";
#endif
    QTemporaryDir tmp;
    const QString school = tmp.filePath(QStringLiteral("skola"));
    ASSERT_EQ(veskora({QStringLiteral("init"), school}, tmp.path()).code, 0);
    testing_support::RunOptions options;
    options.workdir = tmp.path();
    options.unset << QStringLiteral("QT_QPA_PLATFORM") << QStringLiteral("DISPLAY")
                  << QStringLiteral("WAYLAND_DISPLAY") << QStringLiteral("XDG_RUNTIME_DIR");
    options.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("config")));
    const QStringList runs[] = {
        {QStringLiteral("--workdir"), school},
        {QStringLiteral("--workdir"), school, QStringLiteral("report"), QStringLiteral("--open")},
    };
    for (const QStringList& arguments : runs) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome o = testing_support::runVeskora(arguments, options);
        EXPECT_EQ(o.code, 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("veskora: program s prozorima ne može se pokrenuti: nije "
                                                    "zadan nijedan zaslon")))
            << o.err.toStdString();
        EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << "one message: " << o.err.toStdString();
        EXPECT_FALSE(o.err.contains(QStringLiteral("This application failed"))) << o.err.toStdString();
    }
    // Where Qt falls back for the runtime folder by itself, nothing is said about it.
    const Outcome report =
        testing_support::runVeskora({QStringLiteral("--workdir"), school, QStringLiteral("report")}, options);
    EXPECT_EQ(report.code, 0) << report.err.toStdString();
    EXPECT_FALSE(report.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << report.err.toStdString();
}

// The per-user stores of the remembered working folder where the program keeps them, for a
// child started with environment(): the store of its own and the earlier version's veskora
// store. On Linux they are files below a configuration folder of the test's own
// (XDG_CONFIG_HOME); on Windows they are the user's registry keys, which the test shares with its
// children and with the other tests of the machine, so one test at a time holds them and they go
// when it ends.
class RememberedStores {
public:
    explicit RememberedStores(const QString& configFolder) : config_(configFolder)
    {
#ifdef _WIN32
        lock_.setStaleLockTime(0);
        lock_.lock();
        clear();
#endif
    }
    ~RememberedStores()
    {
#ifdef _WIN32
        clear();
#endif
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env;
#ifndef _WIN32
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_);
#endif
        return env;
    }
    std::unique_ptr<QSettings> store() const { return open(QStringLiteral("radnamapa")); }
    std::unique_ptr<QSettings> earlier() const { return open(QStringLiteral("veskora")); }

private:
    std::unique_ptr<QSettings> open(const QString& name) const
    {
#ifdef _WIN32
        return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\veskora\\") + name,
                                           QSettings::NativeFormat);
#else
        return std::make_unique<QSettings>(
            config_ + QStringLiteral("/veskora/") + name + QStringLiteral(".conf"), QSettings::IniFormat);
#endif
    }
#ifdef _WIN32
    void clear()
    {
        store()->clear();
        earlier()->clear();
    }
    QLockFile lock_{QDir::temp().filePath(QStringLiteral("veskora-remembered-folder.lock"))};
#endif
    QString config_;
};

const QString folderKey = QStringLiteral("radnaMapa");

TEST(CommandLine, InitMakesAFolderThatStartsFromTheMenuEntryWithoutAQuestion)
{
    QTemporaryDir tmp;
    const QString school = tmp.filePath(QStringLiteral("skola"));
    const Outcome init = veskora({QStringLiteral("init"), school}, tmp.path());
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    for (const char* file : {"veskora.db", "korisnik.mem", "boja.mem", "nsl2mjv", "stil.css", "listfile.txt"})
        EXPECT_TRUE(QFile::exists(QDir(school).filePath(QString::fromLatin1(file)))) << file;

    // The remembered folder, as the first start of an earlier version left it: in the veskora
    // store of the user, beside what else is there. The menu entry starts in the home folder.
    const RememberedStores stores(tmp.filePath(QStringLiteral("config")));
    stores.earlier()->setValue(folderKey, school);
#ifdef _WIN32
    stores.earlier()->setValue(QStringLiteral("drugo"), QStringLiteral("ostaje"));
#else
    // On Linux that store is veskora.conf of the user's configuration folder, with a line of the
    // configuration written there by hand.
    const QString earlierFile = stores.earlier()->fileName();
    {
        QFile conf(earlierFile);
        ASSERT_TRUE(conf.open(QIODevice::Append));
        conf.write("\n# the county's backup service\nkorftpserver = ftp://backup.example.org/skole/\n");
    }
#endif
    QDir().mkpath(tmp.filePath(QStringLiteral("home")));
    QProcessEnvironment env = stores.environment();
    env.insert(QStringLiteral("VESKORA_KEY_DIR"), tmp.filePath(QStringLiteral("key")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Qt's own options of the window system are no wrong use.
    const Outcome started = veskora(
        {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--quit-after-start")},
        tmp.filePath(QStringLiteral("home")), env);
    EXPECT_EQ(started.code, 0) << started.err.toStdString();
    EXPECT_TRUE(QDir(tmp.filePath(QStringLiteral("home"))).isEmpty());
    // The folder moved to a store of its own; the earlier store keeps only what else was there.
    EXPECT_EQ(stores.store()->value(folderKey).toString(), QDir(school).absolutePath());
#ifdef _WIN32
    EXPECT_EQ(stores.earlier()->allKeys(), QStringList{QStringLiteral("drugo")});
#else
    QFile conf(earlierFile);
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_EQ(conf.readAll().trimmed(),
              QByteArray("# the county's backup service\nkorftpserver = ftp://backup.example.org/skole/"));
#endif

    // Without a school to find, a check of the folder has nobody to ask: it says why and fails.
    stores.store()->remove(folderKey);
    const Outcome lost =
        veskora({QStringLiteral("--quit-after-start")}, tmp.filePath(QStringLiteral("home")), env);
    EXPECT_EQ(lost.code, 1);
    EXPECT_TRUE(lost.err.contains(QStringLiteral("nema podataka programa Veskora")))
        << lost.err.toStdString();
    EXPECT_FALSE(lost.err.contains(QStringLiteral("veskora: veskora"), Qt::CaseInsensitive))
        << lost.err.toStdString();
    EXPECT_TRUE(QDir(tmp.filePath(QStringLiteral("home"))).isEmpty());
}

// An earlier store that held the folder alone is left with nothing: on Linux its file goes, on
// Windows its value.
TEST(CommandLine, AnEarlierStoreOfTheFolderAloneMovesAndItsFileGoes)
{
    QTemporaryDir tmp;
    const QString school = tmp.filePath(QStringLiteral("skola"));
    ASSERT_EQ(veskora({QStringLiteral("init"), school}, tmp.path()).code, 0);
    const RememberedStores stores(tmp.filePath(QStringLiteral("config")));
    stores.earlier()->setValue(folderKey, school);
    QDir().mkpath(tmp.filePath(QStringLiteral("home")));
    QProcessEnvironment env = stores.environment();
    env.insert(QStringLiteral("VESKORA_KEY_DIR"), tmp.filePath(QStringLiteral("key")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Outcome started =
        veskora({QStringLiteral("--quit-after-start")}, tmp.filePath(QStringLiteral("home")), env);
    EXPECT_EQ(started.code, 0) << started.err.toStdString();
#ifdef _WIN32
    EXPECT_EQ(stores.earlier()->allKeys(), QStringList()) << "nothing of the user's own was in it";
#else
    EXPECT_FALSE(QFile::exists(stores.earlier()->fileName())) << "nothing of the user's own was in it";
#endif
    EXPECT_EQ(stores.store()->value(folderKey).toString(), QDir(school).absolutePath());
}

}  // namespace
