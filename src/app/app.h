#pragma once
// The running program's shared state: the working folder, the open tables, the settings, the
// user-interaction seam, the operating system, the clock and the shared named values that the
// screens hand each other. One App exists per run; screens get it by reference.

#include "app/choices.h"
#include "app/collation.h"
#include "app/halfyear.h"
#include "app/interaction.h"
#include "app/settings.h"
#include "platform/platform.h"
#include "store/store.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace app {

// One row of a pupil choice list: display text, pupil code, collation key.
struct ChoiceRow {
    QString text;
    QString code;
    QString key;
    bool operator==(const ChoiceRow&) const = default;
};

// The display text of a pupil in a choice list: by code "<code> <first name> <surname>" with the
// code at its full width of 10, by name the first name and surname in 40 characters followed by
// the code.
QString choiceRowText(const QString& code, const QString& firstName, const QString& surname, bool byName);

// True for a store error that names the state of the folder (missing, damaged, full, locked,
// read-only), false for a fault of the program.
bool isExpected(const store::StoreError& e);

class App {
public:
    App(const QString& workdir, std::unique_ptr<platform::Platform> os, std::unique_ptr<Interaction> ui);
    ~App();

    // --- the parts
    QString workdir;
    store::Store store;
    Settings settings;
    Collation yu;
    Interaction& ui() { return *ui_; }
    platform::Platform& os() { return *os_; }

    // A file of the working folder.
    QString path(const QString& file) const;

    // The clock; tests fix it.
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
    std::function<QDateTime()> clock;

    // --- the shared named values
    QString lcdesktop, lcmydoc;  // the user's desktop and documents folders
    QString scov;                // the pupil last handled: the pupil pick lists start at it

    // --- the error handler
    // Shows the error with the trace text, the selected table, its record and filter. code 11 is
    // the invalid-argument form. Never ends the program.
    void reportError(const QString& error, int code = 0);
    // An expected refusal: its sentence alone, in a box with the exclamation icon and no title.
    void refuse(const QString& sentence);
    // The text reportError shows (for the message box and the tests).
    QString errorReportText(const QString& error, int code) const;
    // The first line of reportError and of the diagnostic key: procedura, table, record number.
    QString traceLine() const;
    // The diagnostic text of Ctrl+F11.
    QString diagnosticText() const;

    // Runs one named step of an operation: sets procedura, and an exception becomes a message,
    // after which the caller goes on with its next step: a refusal (platform::Refusal, a store
    // error that names the folder's state) its sentence alone, any other error reportError's
    // message with the trace. True when the step ran through.
    bool step(const QString& label, const std::function<void()>& work);
    // Begins a step whose work follows in the caller, where an error goes on to the step around it:
    // procedura takes the label, so that the message names where the error came from.
    void step(const QString& label) { procedura_ = label; }
    // The trace text: the label of the step that began last.
    const QString& procedura() const { return procedura_; }

    // Opening all tables as at start-up, with the register order and the renumbering of promet.
    void reopenTables();

    // Builds the pupil choice list from a register in the form korporkom asks for (1 code, 2 name).
    std::vector<ChoiceRow> choiceRows(const QString& registerName, bool skipRemoved = false) const;

    // True once the close path has run; set by the shell.
    bool closing = false;

private:
    QString procedura_;
    std::unique_ptr<platform::Platform> os_;
    std::unique_ptr<Interaction> ui_;
};

}  // namespace app
