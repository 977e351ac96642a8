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
    // The confirmation dialog: the answer is "Da" or "X".
    virtual QString stopu(const QString& question) = 0;
    // File, folder, colour and printer choosers; empty (or nullopt) when cancelled.
    virtual QString openFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    // The same chooser with its own file-name prompt and confirm button; where the chooser cannot
    // take them, the plain one.
    virtual QString openFileLabelled(const QString& caption, const QString& /*prompt*/, const QString& /*button*/,
                                     const QString& folder, const QString& filter)
    {
        return openFile(caption, folder, filter);
    }
    virtual QString saveFile(const QString& caption, const QString& path, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& folder) = 0;
    virtual std::optional<QColor> chooseColour(const QColor& initial) = 0;
    virtual QString choosePrinter() = 0;
    // A short text that shows for ms milliseconds ("Gotovo"), or until a key for the diagnostic.
    virtual void flash(const QString& text, int ms) = 0;
};

// What a scripted test saw asked.
struct Asked {
    QString kind;  // "message", "question", "stopu", "openFile", "saveFile", "folder", "colour", "printer", "flash"
    QString text;
    QString title;
    Icon icon = Icon::None;
    int timeoutMs = 0;
};

// The tests' user: answers are taken in order from the queue; with none left, questions get "no",
// stopu gets "X" and choosers are cancelled.
class ScriptedInteraction : public Interaction {
public:
    std::deque<QString> answers;  // "yes"/"no" for questions, "Da"/"X" for stopu, a path, a colour name
    std::vector<Asked> asked;

    void answer(const QString& a) { answers.push_back(a); }
    // The texts of every message shown so far, in order.
    QStringList messages() const;
    const Asked* last(const QString& kind) const;
    void clear() { asked.clear(); }

    void message(const QString& text, const QString& title, Icon icon, int timeoutMs) override;
    bool question(const QString& text, const QString& title, Icon icon) override;
    QString stopu(const QString& question) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    // Recorded as an "openFile" whose text is folder|filter|prompt|button.
    QString openFileLabelled(const QString& caption, const QString& prompt, const QString& button,
                             const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;
    QString choosePrinter() override;
    void flash(const QString& text, int ms) override;

private:
    QString take();
};

// The program's user: Qt dialogs over the active window.
class QtInteraction : public Interaction {
public:
    void message(const QString& text, const QString& title, Icon icon, int timeoutMs) override;
    bool question(const QString& text, const QString& title, Icon icon) override;
    QString stopu(const QString& question) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString openFileLabelled(const QString& caption, const QString& prompt, const QString& button,
                             const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;
    QString choosePrinter() override;
    void flash(const QString& text, int ms) override;

    // The background colour of stopu: boja1 as it is now, asked each time the dialog opens.
    std::function<QColor()> stopuBackground = [] { return QColor(0, 192, 128); };
};

// The widget that dialogs take as parent: the active modal screen, else the active window.
QWidget* dialogParent();

}  // namespace app
