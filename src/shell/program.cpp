#include "shell/program.h"

#include "app/app.h"
#include "shell/mainmenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QWindow>

namespace shell {

Program::Program(app::App& a, Screens s) : app(a), screens(std::move(s))
{
    main_ = std::make_unique<QMainWindow>();
    main_->setWindowTitle(QStringLiteral("MORVELA dohodak"));
    main_->setMenuBar(nullptr);
    main_->setStatusBar(nullptr);
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { closeProgram(); });
    app.os().whenAskedToEnd([this] { closeProgram(); });
}

Program::~Program()
{
    qApp->removeEventFilter(this);
    delete menu_;
}

void Program::show()
{
    menu_ = new MainMenu(app, screens, main_.get());
    connect(menu_, &MainMenu::closeRequested, this, &Program::closeProgram);
    menu_->show();
}

void Program::closeProgram()
{
    if (runs > 0)
        return;
    ++runs;
    app.closing = true;
    if (!app.settings.text(QStringLiteral("korime1")).isEmpty())
        app.step(QStringLiteral("DESTROY.listing."),
                 [&] { app.settings.writeListing(app.path(app::listingFile())); });
    app.step(QStringLiteral("DESTROY.azp.start."));
    if (screens.exitBackup)
        app.step(QStringLiteral("DESTROY.azp.start."), [&] { screens.exitBackup(app, main_.get()); });
    app.step(QStringLiteral("DESTROY.azp.end."));
    // Every screen's event loop ends; the tables close when the App goes.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->hide();
    QCoreApplication::exit(0);
}

namespace {

// A screen that offers no close box (stopu, the stick screens) gets a close request from the
// window system only by the keyboard (Alt+F4, which a window manager keeps for itself and turns
// into that request) or by the window manager's own menu; a close box cannot be told apart from
// the key, so a screen that has one just closes.
bool closeRequestOfTheKey(QObject* watched, const QEvent* event)
{
    // The window system's request reaches the screen's window first, as a spontaneous event.
    if (event->type() != QEvent::Close || !event->spontaneous() || !watched->isWindowType())
        return false;
    for (QWidget* screen : QApplication::topLevelWidgets()) {
        if (screen->windowHandle() != watched)
            continue;
        const Qt::WindowFlags flags = screen->windowFlags();
        return flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowCloseButtonHint);
    }
    return false;
}

}  // namespace

bool Program::eventFilter(QObject* watched, QEvent* event)
{
    if (closeRequestOfTheKey(watched, event)) {
        event->ignore();
        closeProgram();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto mods = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
        if (key->key() == Qt::Key_F4 && mods == Qt::AltModifier) {
            closeProgram();
            return true;
        }
        if (key->key() == Qt::Key_F11 && mods == Qt::ControlModifier) {
            app.ui().diagnostic(app.diagnosticText(), 2000);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace shell
