/*
 * Answers the program's questions from a script instead of a user: each call is recorded in asked
 * and, where a reply is due, takes the next one from the queue answers. Replies are used strictly
 * in the order of the requests, so a script needs one for each question, choice, file, folder,
 * colour and printer, and none for messages, flashes and diagnostics. When the queue is empty the
 * reply is an empty text, which counts as no or as cancelled.
 */
#include "app/interaction.h"

namespace app {

QString ScriptedInteraction::take()
{
    if (answers.empty())
        return {};
    QString a = answers.front();
    answers.pop_front();
    return a;
}

QStringList ScriptedInteraction::messages() const
{
    QStringList out;
    for (const auto& a : asked)
        if (a.kind == QLatin1String("message"))
            out << a.text;
    return out;
}

const Asked* ScriptedInteraction::last(const QString& kind) const
{
    // Searched from the newest entry back. The result points into asked, so use it before anything
    // more is recorded.
    for (auto it = asked.rbegin(); it != asked.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

void ScriptedInteraction::message(const QString& text, const QString& title, Icon icon, int timeoutMs)
{
    asked.push_back({QStringLiteral("message"), text, title, icon, timeoutMs});
}

bool ScriptedInteraction::question(const QString& text, const QString& title, Icon icon)
{
    asked.push_back({QStringLiteral("question"), text, title, icon, 0});
    return take() == QLatin1String("yes");
}

bool ScriptedInteraction::stopu(const QString& question)
{
    asked.push_back({QStringLiteral("stopu"), question, QStringLiteral("?"), Icon::None, 0});
    // The agreeing reply here is Da; the yes that question expects would count as a refusal.
    return take() == QLatin1String("Da");
}

int ScriptedInteraction::choose(const QString& text, const QString& title, const QStringList& options)
{
    asked.push_back({QStringLiteral("choose"), text + QLatin1Char('|') + options.join(QLatin1Char('|')),
                     title, Icon::Question, 0});
    // The reply is the text of an option, not its number: with options A, B and C, the reply B
    // gives 1 and a text that is not among them gives -1.
    return int(options.indexOf(take()));
}

QString ScriptedInteraction::openFile(const QString& caption, const QString& folder, const QString& filter)
{
    asked.push_back({QStringLiteral("openFile"), folder + QLatin1Char('|') + filter, caption, Icon::None, 0});
    return take();
}

QString ScriptedInteraction::openFileLabelled(const QString& caption, const QString& prompt,
                                              const QString& button, const QString& folder,
                                              const QString& filter)
{
    const QString text = QStringList{folder, filter, prompt, button}.join(QLatin1Char('|'));
    // Recorded under the same kind as openFile, so last finds whichever of the two came later.
    asked.push_back({QStringLiteral("openFile"), text, caption, Icon::None, 0});
    return take();
}

QString ScriptedInteraction::saveFile(const QString& caption, const QString& path, const QString& filter)
{
    asked.push_back({QStringLiteral("saveFile"), path + QLatin1Char('|') + filter, caption, Icon::None, 0});
    return take();
}

QString ScriptedInteraction::chooseFolder(const QString& caption, const QString& folder)
{
    asked.push_back({QStringLiteral("folder"), folder, caption, Icon::None, 0});
    return take();
}

std::optional<QColor> ScriptedInteraction::chooseColour(const QColor& initial)
{
    asked.push_back({QStringLiteral("colour"), initial.name(), {}, Icon::None, 0});
    const QString a = take();
    if (a.isEmpty())
        return std::nullopt;
    return QColor(a);
}

bool ScriptedInteraction::choosePrinter(QPrinter& printer)
{
    asked.push_back({QStringLiteral("printer"), {}, {}, Icon::None, 0});
    const QString a = take();
    if (a.isEmpty())
        return false;
    // Without a setUpPrinter hook the printer stays as it is, and the choice still counts as made.
    if (setUpPrinter)
        setUpPrinter(printer, a);
    return true;
}

void ScriptedInteraction::flash(const QString& text, int ms)
{
    asked.push_back({QStringLiteral("flash"), text, {}, Icon::None, ms});
}

void ScriptedInteraction::diagnostic(const QString& text, int ms)
{
    asked.push_back({QStringLiteral("diagnostic"), text, {}, Icon::None, ms});
}

}  // namespace app
