#pragma once
// Fields of the settings screen bound to their settings: every edit changes the setting in memory
// at once, so every later step of the program sees it. Each field's object name is the name of its
// setting, so a page can be looked through by setting.

#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

namespace app {
class AmountField;
class App;
class Settings;
}  // namespace app

namespace settings {

// A text field of a text setting; maxLength 0 means no limit.
QLineEdit* boundText(app::Settings& settings, const QString& name, int maxLength, QWidget* parent);

// A masked entry (each character shows as "*"), selected on entry.
QLineEdit* boundSecret(app::Settings& settings, const QString& name, int maxLength, QWidget* parent);

// An amount with two decimals, a decimal comma and points between thousands, at most
// 9.999.999,99, selected on entry; typed as the amount field reads it.
app::AmountField* boundAmount(app::App& app, const QString& name, QWidget* parent);

// An option group: option i of captions sets the setting to i + 1.
QWidget* boundOptions(app::Settings& settings, const QString& name, const QStringList& captions,
                      QWidget* parent, bool vertical = false);

// A path field with the button "browse" beside it: the system's file chooser (any file) replaces
// the path; cancelling changes nothing.
QWidget* boundPath(app::App& app, const QString& name, QWidget* parent);

// A folder field with its "browse": the system's folder chooser replaces the folder.
QWidget* boundFolder(app::App& app, const QString& name, QWidget* parent);

// Selects the whole text of a line edit or spin box each time it gets the focus.
void selectOnEntry(QWidget* field);

}  // namespace settings
