#pragma once
// The settings screen ("postavke"): eight pages of settings, each field bound to its setting.
// "X" (and Esc) saves every setting to the settings file and closes; closing the window in any
// other way saves nothing, the edits stay in memory until the next save.

#include "settings/settingslinks.h"

#include <QDialog>

class QTabWidget;
namespace app {
class App;
}

namespace settings {

class SettingsScreen : public QDialog {
    Q_OBJECT
public:
    SettingsScreen(app::App& app, QWidget* parent = nullptr);
    SettingsScreen(app::App& app, const SettingsLinks& links, QWidget* parent = nullptr);

    QTabWidget* pages() const { return tabs; }
    // "X": saves the settings and closes.
    void saveAndClose();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintBackground();

    app::App& app;
    SettingsLinks links;
    QTabWidget* tabs;
};

// Opens the screen modally over parent (the main menu's "postavke").
void openSettingsScreen(app::App& app, QWidget* parent);
void openSettingsScreen(app::App& app, const SettingsLinks& links, QWidget* parent);

}  // namespace settings
