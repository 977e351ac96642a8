#pragma once
// The fields of the registration screens that are bound to settings: a change reaches the setting
// in memory as it is made.

#include <QString>
#include <QStringList>

class QBoxLayout;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QWidget;

namespace app {
class App;
}

namespace registration {

// A date field dd/mm/yyyy: a whole date or an empty field reaches the setting as it is typed; a
// date that is not whole yet leaves the setting as it was.
QLineEdit* boundDateField(app::App& app, const QString& setting, QWidget* owner);

// A text field of at most width characters.
QLineEdit* boundTextField(app::App& app, const QString& setting, int width, QWidget* owner);

}  // namespace registration
