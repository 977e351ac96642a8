#pragma once
// The stick screens: the copy to the stick ("SNIMANJE NA STICK", the stick chosen from the list of
// removable media, or its folder typed when none is found) and the load from it ("UČITAVANJE SA
// STICKA", the stick's folder typed). Both bound to korstick, with a progress text and the buttons "Dalje"
// (run) and "X" (close, nothing done).

#include <QDialog>

class QLabel;
namespace app {
class App;
}

namespace backup {

enum class StickDirection { ToStick, FromStick };

class StickScreen : public QDialog {
    Q_OBJECT
public:
    StickScreen(app::App& app, StickDirection direction, QWidget* parent = nullptr);

    // "Dalje": the copy or the load of the stick named by korstick.
    void runCopy();
    QString progressText() const;

private:
    app::App& app;
    StickDirection direction;
    QLabel* progress;
};

// The actions of the page "veze": the stick list, then the screen, modally.
void openStickCopy(app::App& app, QWidget* parent);
void openStickLoad(app::App& app, QWidget* parent);

}  // namespace backup
