#pragma once
// The print dialog of the computation (caption "ispis"): the one of the yearly report, with
// "piši" and "popuni excel obrazac", and the one of each half-year print, with "piši" only. Both carry the
// five line styles bound to korcrte and the five viewers bound to korpr_kispisplace; a choice reaches the
// setting as soon as it is clicked.

#include "app/halfyear.h"
#include <QDialog>
#include <functional>
#include <optional>

class QButtonGroup;
class QPushButton;

namespace app {
class App;
}

namespace computation {

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(PrintDialog&)> write;     // "piši"
        std::function<void(PrintDialog&)> workbook;  // "popuni excel obrazac"; none: no such button
        std::optional<app::Half> half;  // the half-year prints, named on the dialog; none for the whole year
    };

    PrintDialog(app::App& app, Actions actions, QWidget* parent = nullptr);

    QPushButton* writeButton() const { return write_; }
    QPushButton* workbookButton() const { return workbook_; }  // null without a workbook action
    QButtonGroup* lineStyles() const { return lineStyles_; }
    QButtonGroup* viewers() const { return viewers_; }

private:
    void run(const std::function<void(PrintDialog&)>& action);

    app::App& app;
    Actions actions;
    QPushButton* write_ = nullptr;
    QPushButton* workbook_ = nullptr;
    QButtonGroup* lineStyles_ = nullptr;
    QButtonGroup* viewers_ = nullptr;
    bool running = false;
};

// The yearly report's print dialog, opened by the main menu's "ispis obračuna".
void openYearlyReportDialog(app::App& app, QWidget* parent);

// The half-year print's dialog of the half's period ("0108" or "0912"); the entry screen
// calls it from "ispis obračuna" and stands on the same row afterwards.
void openHalfYearPrintDialog(app::App& app, QWidget* parent, app::Half half);

}  // namespace computation
