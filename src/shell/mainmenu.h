#pragma once
// The main menu: six buttons, each running its own steps before it opens its screen.

#include "app/halfyear.h"
#include "shell/screens.h"

#include <QWidget>

class QPushButton;
namespace app {
class App;
}

namespace shell {

class MainMenu : public QWidget {
    Q_OBJECT
public:
    MainMenu(app::App& app, const Screens& screens, QWidget* mainWindow);

    QPushButton* button(const QString& caption) const;

signals:
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void activated();
    void pupils(app::Half half);
    void computation(app::Half half);
    void settingsScreen();
    void report();

    app::App& app;
    const Screens& screens;
    QWidget* mainWindow;
    bool firstActivation = true;
};

// The caption after the first activation: "VESKORA dd/mm/yyyy hh:mm:ss" of the program file
// veskora.exe in the working folder when exactly one is there, else the caption unchanged.
QString menuCaption(const QString& workdir, const QString& current);

}  // namespace shell
