#pragma once
// The user of the commands of the command line, and of a start with --quit-after-start: nobody is
// there to answer, so every message is written to stderr and answered by its default: every
// question "no", stopu "X", and every chooser is cancelled.

#include "app/interaction.h"

#include <functional>

namespace shell {

class ConsoleInteraction : public app::Interaction {
public:
    void message(const QString& text, const QString& title, app::Icon icon, int timeoutMs) override;
    bool question(const QString& text, const QString& title, app::Icon icon) override;
    bool stopu(const QString& question) override;
    int choose(const QString& text, const QString& title, const QStringList& options) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;
    bool choosePrinter(QPrinter& printer) override;
    void flash(const QString& text, int ms) override;

    // How many messages, questions and confirmations were written so far.
    int shown() const { return shown_; }

private:
    int shown_ = 0;
};

// A line of text on stderr, prefixed with the program's name.
void printError(const QString& text);
// A line of text on stdout, at once (the caller may be waiting for it).
void printLine(const QString& text);
// The tail of a command that wrote a file: its full path, a line on stdout; then, when the command
// line asked for it (--open), opening() opens it as the program's buttons do. A file without an
// opening is only printed.
void printWritten(const QString& path, bool open, const std::function<void()>& opening = {});

}  // namespace shell

#include <memory>

namespace app {
class App;
}

namespace shell {

// An App on the working folder with the console user and the system's platform, after the
// start-up sequence without windows. Throws std::runtime_error when the folder is no working
// folder (missing, or without its database).
std::unique_ptr<app::App> startWithoutWindows(const QString& workdir);

}  // namespace shell
