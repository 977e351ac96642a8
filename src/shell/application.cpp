/*
 * Wraps the delivery of events in a catch-all, so that an exception from a handler does not end
 * the event loop. Each caught error is counted and written out, then shown through the watched App
 * if there is one, and last handed to the hook.
 */
#include "shell/application.h"

#include "app/app.h"
#include "shell/consoleinteraction.h"

#include <exception>

namespace shell {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application::~Application() = default;

// The class has no Q_OBJECT, so qobject_cast cannot be used here.
Application* Application::instance() { return dynamic_cast<Application*>(QCoreApplication::instance()); }

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()), receiver);
    } catch (...) {
        report(QStringLiteral("Nepoznata greška."), receiver);
    }
    return false;
}

void Application::report(const QString& error, const QObject* receiver)
{
    ++caughtCount;
    const QString where = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString();
    const QString trace = watched ? watched->traceLine() : QString();
    printError(QStringLiteral("greška izvan koraka (%1, %2): %3").arg(trace, where, error));
    // The message box of reportError runs events of its own; an error under it is only written.
    if (watched && !reporting) {
        reporting = true;
        // An exception from reportError must not leave this function: it would escape notify and
        // keep the flag set.
        try {
            watched->reportError(error);
        } catch (...) {
        }
        reporting = false;
    }
    if (onCaught)
        onCaught(error);
}

}  // namespace shell
