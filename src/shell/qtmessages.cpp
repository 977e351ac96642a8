/*
 * Stands between Qt and its previous message handler. filtered() drops one known warning and
 * passes the rest on, except between windowSystemStarting() and windowSystemStarted(), when
 * messages queue in held. A fatal one in that span ends the process; otherwise the queue is
 * replayed in order.
 */
#include "shell/qtmessages.h"

#include "shell/consoleinteraction.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <utility>

namespace shell {
namespace {

QtMessageHandler qtHandler = nullptr;
bool starting = false;
QList<std::pair<QtMsgType, QString>> held;

QString displayProblem()
{
    const QString x11 = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (x11.isEmpty() && wayland.isEmpty())
        return QStringLiteral("nije zadan nijedan zaslon (varijable DISPLAY i WAYLAND_DISPLAY su prazne)");
    return QStringLiteral("zaslon %1 nije dostupan").arg(x11.isEmpty() ? wayland : x11);
}

void filtered(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (!starting) {
        qtHandler(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        held.append({type, text});
        return;
    }
    // The earliest held message is told as the cause; the first line of the fatal text stands in
    // when nothing was held.
    QString cause = held.isEmpty() ? text.section(QLatin1Char('\n'), 0, 0) : held.first().second;
    printError(
        QStringLiteral("program s prozorima ne može se pokrenuti: %1. Pokrenite ga na radnoj površini; "
                       "naredbe bez --open rade i bez zaslona (upute: veskora --help). (%2)")
            .arg(displayProblem(), cause.trimmed()));
    std::_Exit(1);  // nothing of the school is open yet
}

}  // namespace

void filterQtMessages()
{
    // A second installation would return filtered itself as the previous handler, and passing a
    // message on would then recurse without end.
    if (!qtHandler)
        qtHandler = qInstallMessageHandler(filtered);
}

void windowSystemStarting() { starting = true; }

void windowSystemStarted()
{
    // Cleared before the replay, so a message raised meanwhile goes straight to qtHandler instead
    // of back into the queue.
    starting = false;
    const auto messages = std::exchange(held, {});
    for (const auto& [type, text] : messages)
        qtHandler(type, QMessageLogContext(), text);
}

}  // namespace shell
