#pragma once
// The settings screen difo ("postavke"): eight pages of settings, each field bound to its setting.
// "X" (and Esc) saves every setting to the settings file and closes; closing the window in any
// other way saves nothing, the edits stay in memory until the next save.

#include <QDialog>
#include <QString>
#include <functional>

class QTabWidget;
namespace app { class App; }

namespace settings {

// What the screen's buttons start in other subsystems; the shell fills it. A button whose link is
// empty stays disabled. half: 1 for months 1 to 8 (cov1), 2 for months 9 to 12 (cov2).
struct SettingsLinks {
    // The registry import: the class import of the page "razredi" and the comparison of the page
    // "veze". The comparison tells status() the first characters of each line it reads (empty
    // when it is done) and how many lines are done of all.
    using ComparisonStatus = std::function<void(const QString& line, int done, int total)>;
    std::function<void(app::App&, int half)> importClass;
    std::function<void(app::App&, int half, const ComparisonStatus& status)> compareWithRegistry;
};

class SettingsScreen : public QDialog {
    Q_OBJECT
public:
    SettingsScreen(app::App& app, QWidget* parent = nullptr, const SettingsLinks& links = {});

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
void openSettingsScreen(app::App& app, QWidget* parent, const SettingsLinks& links = {});

}  // namespace settings
