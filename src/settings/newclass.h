#pragma once
// The new-class dialogs: addClassDialog (from the class page) and addTypedClassDialog (from the pupil list).

class QWidget;
#include <QString>

namespace app {
class App;
}

namespace settings {

// addClassDialog: an empty text field, "Spremi" (Enter) adds one class record with the text as typed,
// without any check; "Izlaz" (Esc) or closing the window adds nothing. True when a class was added.
bool addClassDialog(app::App& app, QWidget* parent);

// addTypedClassDialog: the text field prefilled with the typed class; "OK" adds exactly one class record
// unless a class with the same trimmed upper-cased name exists ("Razred već postoji."), "X" adds
// nothing. True when a class was added; added then holds the class as it was stored.
bool addTypedClassDialog(app::App& app, QWidget* parent, const QString& typed, QString* added = nullptr);

}  // namespace settings
