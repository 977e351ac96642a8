#pragma once
// The running program with windows: the hidden main window, the main menu, the keys that act in
// every screen (Alt+F4, Ctrl+F11) and the close path, which runs once however the program ends.

#include "shell/screens.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QMainWindow;

namespace app {
class App;
}

namespace shell {

class MainMenu;

class Program : public QObject {
    Q_OBJECT
public:
    Program(app::App& app, Screens screens);
    ~Program() override;

    // Shows the main window and the main menu over it; start-up has run before.
    void show();
    MainMenu* menu() const { return menu_; }
    QMainWindow* mainWindow() const { return main_.get(); }

    // The close path: the listing, the exit backup, then the end of every event loop. Runs once.
    void closeProgram();
    int closePathRuns() const { return runs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    app::App& app;
    Screens screens;
    std::unique_ptr<QMainWindow> main_;
    QPointer<MainMenu> menu_;
    int runs = 0;
};

}  // namespace shell
