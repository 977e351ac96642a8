#pragma once
// Everything that waits for the user's answer goes through this interface: message boxes,
// questions, the confirmation dialog stopu, file, folder, colour and printer choosers, and the
// short status flashes. The program shows Qt dialogs (QtInteraction); the tests answer from a
// script and read what was asked (ScriptedInteraction). Screens never call QMessageBox directly.

#include <QColor>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace app {

enum class Icon { None, Stop, Exclamation, Question, Information };

class Interaction {
public:
    virtual ~Interaction() = default;

    // A message box with one OK button. timeoutMs > 0 closes it by itself after that time.
    virtual void message(const QString& text, const QString& title = {}, Icon icon = Icon::None,
                         int timeoutMs = 0) = 0;
    // A yes/no question with "No" pre-selected; true for yes.
    virtual bool question(const QString& text, const QString& title = {}, Icon icon = Icon::Question) = 0;
    // The confirmation dialog stopu: true when the user chose "Da", false for "X".
    virtual bool stopu(const QString& question) = 0;
    // One question with a button for each option; the index of the option chosen, -1 when the
    // dialog was closed without a choice.
    virtual int choose(const QString& text, const QString& title, const QStringList& options) = 0;
    // File, folder, colour and printer choosers; empty (or nullopt) when cancelled.
    virtual QString openFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    // The same chooser with its own file-name prompt and confirm button; where the chooser cannot
    // take them, the plain one.
    virtual QString openFileLabelled(const QString& caption, const QString& /*prompt*/,
                                     const QString& /*button*/, const QString& folder, const QString& filter)
    {
        return openFile(caption, folder, filter);
    }
    virtual QString saveFile(const QString& caption, const QString& path, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& folder) = 0;
    virtual std::optional<QColor> chooseColour(const QColor& initial) = 0;
    // The printer dialog sets up printer; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer) = 0;
    // A short text that shows for ms milliseconds ("Gotovo"); with ms <= 0, until a key or a click.
    virtual void flash(const QString& text, int ms) = 0;
    // The diagnostic text of Ctrl+F11: shown for ms milliseconds or until a key is pressed; that
    // key closes it and goes no further, so the screen below never sees it.
    virtual void diagnostic(const QString& text, int ms) { flash(text, ms); }
};

// What a scripted test saw asked.
struct Asked {
    QString kind;  // "message", "question", "stopu", "choose", "openFile", "saveFile", "folder", "colour",
                   // "printer", "flash", "diagnostic"
    QString text;
    QString title;
    Icon icon = Icon::None;
    int timeoutMs = 0;
};

// The tests' user: answers are taken in order from the queue; with none left, questions get "no",
// stopu gets "X" and choosers are cancelled.
class ScriptedInteraction : public Interaction {
public:
    // "yes"/"no" for questions, "Da"/"X" for stopu, an option's caption, a path, a colour name; for
    // the printer dialog a printer's name, or a path ending in ".pdf" that the printer writes to.
    std::deque<QString> answers;
    std::vector<Asked> asked;

    // Sets up the printer from the answer taken for the printer dialog (the test support makes an
    // answer ending in ".pdf" a PDF file), so the double itself needs no printing library.
    std::function<void(QPrinter&, const QString& answer)> setUpPrinter;

    void answer(const QString& a) { answers.push_back(a); }
    // The texts of every message shown so far, in order.
    QStringList messages() const;
    const Asked* last(const QString& kind) const;
    void clear() { asked.clear(); }

    void message(const QString& text, const QString& title, Icon icon, int timeoutMs) override;
    bool question(const QString& text, const QString& title, Icon icon) override;
    bool stopu(const QString& question) override;
    int choose(const QString& text, const QString& title, const QStringList& options) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    // Recorded as an "openFile" whose text is folder|filter|prompt|button.
    QString openFileLabelled(const QString& caption, const QString& prompt, const QString& button,
                             const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;
    bool choosePrinter(QPrinter& printer) override;
    void flash(const QString& text, int ms) override;
    void diagnostic(const QString& text, int ms) override;

private:
    QString take();
};

// The program's user: Qt dialogs over the active window.
class QtInteraction : public Interaction {
public:
    void message(const QString& text, const QString& title, Icon icon, int timeoutMs) override;
    bool question(const QString& text, const QString& title, Icon icon) override;
    bool stopu(const QString& question) override;
    int choose(const QString& text, const QString& title, const QStringList& options) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString openFileLabelled(const QString& caption, const QString& prompt, const QString& button,
                             const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;
    bool choosePrinter(QPrinter& printer) override;
    void flash(const QString& text, int ms) override;
    void diagnostic(const QString& text, int ms) override;

    // The background colour of stopu: boja1 as it is now, asked each time the dialog opens.
    std::function<QColor()> stopuBackground = [] { return QColor(0, 192, 128); };
};

// The widget that dialogs take as parent: the active modal screen, else the active window.
QWidget* dialogParent();

}  // namespace app
