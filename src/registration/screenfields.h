#pragma once
// The fields of the registration screens that are bound to settings: a text reaches the setting in
// memory as it is typed, a date when its field is left.

#include <QString>
#include <QStringList>

class QBoxLayout;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QWidget;

namespace app {
class App;
class DateField;
}  // namespace app

namespace registration {

// A date field of a date setting: the date is read when the field is left, and only then reaches
// the setting; a date that does not exist is refused there and the setting keeps its date.
app::DateField* boundDateField(app::App& app, const QString& setting, QWidget* owner);

// A text field of at most width characters.
QLineEdit* boundTextField(app::App& app, const QString& setting, int width, QWidget* owner);

}  // namespace registration
