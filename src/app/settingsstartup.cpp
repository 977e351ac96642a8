// The settings part of start-up: defaults, the settings file and its safety copy, the office
// programs, the values forced at every start and the colours.

#include "app/app.h"
#include "app/configuration.h"
#include "app/settings.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace app {
namespace {

// Where the programs that show the printouts are looked for. On Windows: each path under the
// installed-programs folder and then under "C:\PROGRAM FILES"; elsewhere: the named programs on
// the search path, in order.
struct OfficeProgram {
    const char* setting;
    QStringList windowsPaths;
    QStringList programs;
};

QStringList officePaths(const QString& program)
{
    static const char* const folders[] = {
        "\\Microsoft Office\\Office10\\",
        "\\Microsoft Office\\Office11\\",
        "\\Microsoft Office\\Office12\\",
        "\\Microsoft Office\\Office14\\",
        "\\Microsoft Office 14\\ClientX64\\Root\\Office14\\",
        "\\Microsoft Office\\Office15\\",
        "\\Microsoft Office 15\\ClientX64\\Root\\Office15\\",
        "\\Microsoft Office\\Office16\\",
        "\\Microsoft Office 16\\ClientX64\\Root\\Office16\\",
        "\\Microsoft Office\\Office17\\",
        "\\Microsoft Office 17\\ClientX64\\Root\\Office17\\",
        "\\Microsoft Office\\Office18\\",
        "\\Microsoft Office 18\\ClientX64\\Root\\Office18\\",
    };
    QStringList paths;
    for (const char* folder : folders)
        paths << QString::fromLatin1(folder) + program;
    return paths;
}

const std::vector<OfficeProgram>& officePrograms()
{
    static const std::vector<OfficeProgram> list{
        {"korputtp",
         officePaths(QStringLiteral("winword.exe")),
         {QStringLiteral("lowriter"), QStringLiteral("libreoffice"), QStringLiteral("soffice")}},
        {"korputtk",
         officePaths(QStringLiteral("excel.exe")),
         {QStringLiteral("localc"), QStringLiteral("libreoffice"), QStringLiteral("soffice")}},
        {"korputfirefox",
         {QStringLiteral("\\Mozilla Firefox\\firefox.exe")},
         {QStringLiteral("firefox"), QStringLiteral("firefox-esr")}},
    };
    return list;
}

bool namesExistingFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// A folder and a path of the candidate list joined, in the system's own separators.
QString candidate(const QString& folder, const QString& path)
{
    QString joined = folder + path;
    return QDir::toNativeSeparators(joined.replace(QLatin1Char('\\'), QLatin1Char('/')));
}

bool schoolNameMissing(const Settings& settings)
{
    QString name = settings.text(QStringLiteral("korime1"));
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name.trimmed().isEmpty() || name == QLatin1String("bezimena");
}

// korime2 is the address as printed: the two parts joined when the second part is filled in.
void composeAddress(Settings& s)
{
    if (s.text(QStringLiteral("korime2a")).trimmed().isEmpty())
        s.set(QStringLiteral("korime2a"), s.text(QStringLiteral("korime2")));
    const QString second = s.text(QStringLiteral("korime2b")).trimmed();
    if (!second.isEmpty())
        s.set(QStringLiteral("korime2"),
              s.text(QStringLiteral("korime2a")).trimmed() + QLatin1Char(' ') + second);
}

// Runs one file operation; a missing or unreadable file is told by its sentence.
void reported(App& app, const std::function<void()>& work)
{
    try {
        work();
    } catch (const SettingsError& e) {
        app.refuse(e.message());
    }
}

}  // namespace

void findOfficePrograms(Settings& settings, const platform::Platform& os)
{
    for (const OfficeProgram& program : officePrograms()) {
        const QString name = QString::fromLatin1(program.setting);
        QString current = settings.text(name);
        if (os.isWindows()) {
            QStringList folders;
            const QString installed = os.specialFolder(platform::Folder::ProgramFiles);
            if (!installed.isEmpty())
                folders << installed;
            folders << QStringLiteral("C:\\PROGRAM FILES");
            // The first existing candidate sticks; with none, the setting ends on the last one.
            for (const QString& path : program.windowsPaths)
                for (const QString& folder : folders)
                    if (!namesExistingFile(current))
                        current = candidate(folder, path);
        } else if (!namesExistingFile(current)) {
            // Nothing found leaves the setting as it was, for the user to fill in.
            for (const QString& executable : program.programs) {
                const QString found = os.findProgram(executable);
                if (!found.isEmpty()) {
                    current = found;
                    break;
                }
            }
        }
        settings.set(name, current);
    }
}

void loadSettingsAtStartup(App& app)
{
    Settings& s = app.settings;
    s.setDefaults();
    s.set(QStringLiteral("kordattp"), app.today());

    reported(app, [&] { s.load(app.path(settingsFile())); });

    // The safety copy: restored over the settings when they lack the school name, otherwise
    // renewed from them. A missing safety copy is no error.
    if (schoolNameMissing(s)) {
        if (QFileInfo::exists(app.path(safetyCopyFile())))
            reported(app, [&] { s.load(app.path(safetyCopyFile())); });
    } else {
        reported(app, [&] { s.save(app.path(safetyCopyFile())); });
    }

    const QStringList locked = s.lockedPasswords();
    const QString keyProblem = s.lockedPasswordsKeyProblem();
    if (!locked.isEmpty() && !keyProblem.isEmpty())
        app.refuse(
            QStringLiteral("Lozinke %1 u datoteci postavki ne mogu se pročitati: %2 Upišite ih ponovo u "
                           "postavkama ili vratite ključ.")
                .arg(locked.join(QStringLiteral(", ")), keyProblem));
    else if (!locked.isEmpty())
        app.refuse(
            QStringLiteral("Lozinke %1 u datoteci postavki zaštićene su na drugom računalu ili za drugog "
                           "korisnika i ne mogu se pročitati; upišite ih ponovo u postavkama.")
                .arg(locked.join(QStringLiteral(", "))));

    app.step(QStringLiteral("otvaranje.1"));
    findOfficePrograms(s, app.os());

    app.step(QStringLiteral("otvaranje.2"));
    s.set(QStringLiteral("korosnovica2"), 3321.96);  // the minimum monthly basis in force
    composeAddress(s);
    fillMinistryParticulars(s);
    reported(app, [&] { s.loadColours(app.path(coloursFile())); });

    if (s.number(QStringLiteral("korazpgroup")) == 0)
        s.set(QStringLiteral("korazpgroup"), 3);
    const double order = s.number(QStringLiteral("korporkom"));
    if (order != 1 && order != 2)
        s.set(QStringLiteral("korporkom"), 1);
}

}  // namespace app
