#pragma once
// The form screen ("Tiskanica 5"): the values of the printed registration form, each bound to its
// setting, and "piši", which prints the form tiskanica5 for the marked pupils of the register on
// the printer the user picks, then puts the register's filter and marks back as they were.

#include "app/halfyear.h"
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace app {
class App;
}

namespace registration {

class FormScreen : public QDialog {
    Q_OBJECT
public:
    FormScreen(app::App& app, app::Half half, QWidget* parent = nullptr);

    QLineEdit* field(const QString& setting) const;
    QCheckBox* box(int number) const;  // 13.a.1 .. 13.a.12
    QPushButton* button(const QString& caption) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void print();

    app::App& app;
    app::Half half;
};

// Opens the form screen over the register of the half and returns when it closes.
void openFormScreen(app::App& app, QWidget* parent, app::Half half);

// The steps of "piši" without the screen: prints for the marked pupils (the current one marked
// when none is), with the filter put back and the current pupil marked when the filter shows no
// marked one. False when the printer dialog was cancelled.
bool printRegistrationForms(app::App& app, app::Half half);

}  // namespace registration
