/*
 * Shows the main menu as a window of its own, with a column of buttons that lead to the program's
 * screens. A button runs its preparation steps, where it has them, then the callback from screens
 * if one is set, and finishes with activated(). That method hides the main window, repaints the
 * background and, on its first run, replaces the title. Activation and first showing lead to it
 * too, so it has to stay harmless when repeated. The app and screens references are kept, so both
 * must outlive the menu.
 */
#include "shell/mainmenu.h"
#include "app/screencolour.h"
#include "app/screenkit.h"

#include "app/app.h"
#include "shell/menusteps.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace shell {

QString menuCaption(const QString& workdir, const QString& current)
{
    // The name filter ignores letter case, so a case-sensitive file system can hold more than one
    // match. With none or several there is no single file to date, and the caption stays.
    const QFileInfoList found = QDir(workdir).entryInfoList({QStringLiteral("veskora.exe")}, QDir::Files);
    if (found.size() != 1)
        return current;
    // A file last changed on 5 March 2024 at 9:07:03 gives "VESKORA 05/03/2024 09:07:03".
    const QDateTime t = found.first().lastModified();
    return QStringLiteral("VESKORA ") + t.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
           + t.toString(QStringLiteral("hh:mm:ss"));
}

MainMenu::MainMenu(app::App& a, const Screens& s, QWidget* main)
    : QWidget(nullptr, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), app(a),
      screens(s), mainWindow(main)
{
    setObjectName(QStringLiteral("mainmenu"));
    setWindowTitle(QStringLiteral("vuvizar verzija 1,800"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->setSpacing(12);
    auto add = [&](const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setMinimumSize(260, 38);
        connect(b, &QPushButton::clicked, this, slot);
        layout->addWidget(b);
    };
    add(QStringLiteral("učenici (1-8 mj.)"), [this] { pupils(app::Half::First); });
    add(QStringLiteral("učenici (9-12 mj.)"), [this] { pupils(app::Half::Second); });
    add(QStringLiteral("obračun (1-8 mj.)"), [this] { computation(app::Half::First); });
    add(QStringLiteral("obračun (9-12 mj.)"), [this] { computation(app::Half::Second); });
    add(QStringLiteral("postavke"), [this] { settingsScreen(); });
    add(QStringLiteral("ispis obračuna"), [this] { report(); });
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QPushButton* MainMenu::button(const QString& caption) const { return app::buttonByCaption(this, caption); }

void MainMenu::changeEvent(QEvent* event)
{
    // The event comes when the window loses activation as well as when it gains it; only gaining
    // it may hide the main window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activated();
    QWidget::changeEvent(event);
}

void MainMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activated();  // first shown: also without a window manager that reports activation
}

void MainMenu::activated()
{
    if (mainWindow) {
        mainWindow->hide();
        mainWindow->setWindowState(Qt::WindowMinimized);
    }
    app::paintBackground(*this, app, QStringLiteral("boja1"));
    // The flag drops before the title is set, so later activations leave the title alone and do
    // not look for the program file again.
    if (firstActivation) {
        firstActivation = false;
        setWindowTitle(menuCaption(app.workdir, windowTitle()));
    }
}

void MainMenu::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closeRequested();
}

// A button's own steps and its screen run in the boundary; a step that fails is reported and the
// screen opens all the same, on what could be prepared.
void MainMenu::pupils(app::Half half)
{
    // Preparation and screen are separate steps: a failure in the first is dealt with there and
    // does not keep the second from running.
    app.step(QStringLiteral("MENI.ucenici."), [&] { preparePupilList(app, half); });
    if (screens.pupilList)
        app.step(QStringLiteral("MENI.ucenici.ekran."), [&] { screens.pupilList(app, this, half); });
    activated();
}

void MainMenu::computation(app::Half half)
{
    // The state is dereferenced even when no computation screen is set, so screens.entryScreens
    // must point to a state before this button is used.
    app.step(QStringLiteral("MENI.obracun."), [&] { prepareComputation(app, half, *screens.entryScreens); });
    if (screens.computation)
        app.step(QStringLiteral("MENI.obracun.ekran."), [&] { screens.computation(app, this, half); });
    activated();
}

void MainMenu::settingsScreen()
{
    app.step(QStringLiteral("MENI.postavke."), [&] { prepareSettings(app); });
    if (screens.settings)
        app.step(QStringLiteral("MENI.postavke.ekran."), [&] { screens.settings(app, this); });
    activated();
}

void MainMenu::report()
{
    if (screens.report)
        app.step(QStringLiteral("MENI.ispis.ekran."), [&] { screens.report(app, this); });
    activated();
}

}  // namespace shell
