#include "app/viewer.h"

#include "app/app.h"
#include "platform/platform.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace app {
namespace {

ViewerPause& pauseHook()
{
    static ViewerPause hook;
    return hook;
}

// Waits while the window keeps painting, but takes no clicks or keys meanwhile, so a print
// button cannot start a second print during the pause.
void waitWithoutInput(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

void setViewerPause(ViewerPause pause) { pauseHook() = std::move(pause); }

QString viewerPathSetting(Viewer choice)
{
    switch (choice) {
    case Viewer::Word:
        return QStringLiteral("korputtp");
    case Viewer::Excel:
        return QStringLiteral("korputtk");
    case Viewer::KMeleon:
        return QStringLiteral("korputkmeleon");
    case Viewer::Firefox:
        return QStringLiteral("korputfirefox");
    default:
        return {};
    }
}

void openInViewer(App& app, Viewer choice)
{
    // korexcel names the file inside the working folder, perhaps in a period folder; a full path
    // (as this function leaves it) stays as it is.
    QString name = app.settings.text(QStringLiteral("korexcel")).trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString fullPath =
        QDir::toNativeSeparators(QDir::cleanPath(QDir(app.workdir).absoluteFilePath(name)));

    const QString setting = viewerPathSetting(choice);
    if (!setting.isEmpty()) {
        const QString program = app.settings.text(setting).trimmed();
        // A program that cannot be started gives way to the associated one as a missing one does,
        // so the user is never left without the page.
        if (!program.isEmpty() && QFileInfo(program).isFile() && app.os().startDetached(program, {fullPath}))
            return;
    }

    constexpr int pauseMs = 1000;
    if (pauseHook())
        pauseHook()(pauseMs);
    else
        waitWithoutInput(pauseMs);
    app.settings.set(QStringLiteral("korexcel"), fullPath);
    if (app.os().openWithAssociated(fullPath, true))
        return;
    // Nothing on this computer opens the page: the user learns where it is instead of finding nothing.
    const QString folder = QDir::toNativeSeparators(QFileInfo(fullPath).absolutePath());
    if (!app.ui().question(
            QStringLiteral("Stranica je zapisana u datoteku\n%1\nali je nijedan program na ovom računalu "
                           "ne može otvoriti (nema preglednika ni programa za tu vrstu datoteka).\n\n"
                           "Otvoriti mapu u kojoj je datoteka?")
                .arg(fullPath),
            QStringLiteral("veskora"), Icon::Exclamation))
        return;
    if (!app.os().openWithAssociated(folder, false))
        app.ui().message(
            QStringLiteral("Ni mapa %1 se ne može otvoriti. Otvorite je upraviteljem datoteka i u njoj "
                           "datoteku %2.")
                .arg(folder, QFileInfo(fullPath).fileName()),
            QStringLiteral("veskora"), Icon::Exclamation);
}

bool windowIsOpen(const platform::Platform& os, const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QString& title : os.windowTitles())
        if (title.left(79).contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

QString specialFolderPath(const platform::Platform& os, platform::Folder folder, bool create)
{
    return os.specialFolder(folder, create).trimmed();
}

}  // namespace app
