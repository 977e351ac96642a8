/*
 * Stands in for the user when commands run without windows, and prepares the App they work on.
 * Messages and questions all pass through message, which counts them and writes them to stderr;
 * results go to stdout through printLine, so the two can be separated. File, folder, colour and
 * printer choosers return a cancelled answer and write nothing. startWithoutWindows checks the
 * folder, builds the App with this console user and runs the start-up, and either returns an App
 * with an open database or throws.
 */
#include "shell/consoleinteraction.h"

#include "app/app.h"
#include "platform/console.h"
#include "platform/refusal.h"
#include "shell/startup.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace shell {

void printLine(const QString& text) { platform::writeConsole(platform::ConsoleStream::Output, text + u'\n'); }

void printWritten(const QString& path, bool open, const std::function<void()>& opening)
{
    printLine(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    // Calling an empty std::function would throw, so a missing opening is skipped even when open
    // is set.
    if (open && opening)
        opening();
}

void printError(const QString& text)
{
    platform::writeConsole(platform::ConsoleStream::Error, QStringLiteral("veskora: ") + text + u'\n');
}

void ConsoleInteraction::message(const QString& text, const QString& title, app::Icon, int)
{
    // Questions, stopu and choose come through here too, so each of them counts once.
    ++shown_;
    // Every line already begins with the program's name; a box titled with it ("veskora",
    // "Veskora: radna mapa") says it once.
    const bool bare = title.isEmpty() || title.startsWith(QLatin1String("veskora"), Qt::CaseInsensitive);
    printError(bare ? text : title + QStringLiteral(": ") + text);
}

bool ConsoleInteraction::question(const QString& text, const QString& title, app::Icon icon)
{
    // The answer given is written after the question, so the output shows what was decided.
    message(text + QStringLiteral(" (ne)"), title, icon, 0);
    return false;
}

bool ConsoleInteraction::stopu(const QString& question)
{
    message(question + QStringLiteral(" (X)"), QString(), app::Icon::Question, 0);
    return false;
}

int ConsoleInteraction::choose(const QString& text, const QString& title, const QStringList&)
{
    // No option has the index -1, so the caller can tell this from a choice.
    message(text, title, app::Icon::Question, 0);
    return -1;
}

QString ConsoleInteraction::openFile(const QString&, const QString&, const QString&) { return {}; }
QString ConsoleInteraction::saveFile(const QString&, const QString&, const QString&) { return {}; }
QString ConsoleInteraction::chooseFolder(const QString&, const QString&) { return {}; }
std::optional<QColor> ConsoleInteraction::chooseColour(const QColor&) { return std::nullopt; }
bool ConsoleInteraction::choosePrinter(QPrinter&) { return false; }
void ConsoleInteraction::flash(const QString&, int) {}

std::unique_ptr<app::App> startWithoutWindows(const QString& workdir)
{
    // toStdString encodes as UTF-8, and runComputationCommand decodes what() the same way, so
    // Croatian letters in folder names survive.
    const auto refuse = [](const QString& text) { throw std::runtime_error(text.toStdString()); };
    if (!QFileInfo(workdir).isDir())
        refuse(QStringLiteral("radna mapa %1 ne postoji").arg(QDir::toNativeSeparators(workdir)));
    // Both checks come before the App is built, so a mistyped folder is refused without any
    // start-up on it.
    if (!QFileInfo::exists(QDir(workdir).filePath(store::Store::databaseName())))
        refuse(QStringLiteral("%1 nije radna mapa programa (nema datoteke %2)")
                   .arg(QDir::toNativeSeparators(workdir), store::Store::databaseName()));
    auto a = std::make_unique<app::App>(workdir, platform::makeSystemPlatform(),
                                        std::make_unique<ConsoleInteraction>());
    startUp(*a);
    // Start-up has said why the database did not open; no command can work without it.
    if (!a->store.databaseOpen())
        platform::refuse(QStringLiteral("Naredba nije izvršena jer se baza podataka ne može otvoriti."));
    return a;
}

}  // namespace shell
