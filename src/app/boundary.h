#pragma once
// The program's one error boundary, for everything that Qt calls: a signal's slot, an event
// handler, a model's setData, a delegate, a timer. Each runs as one step of App::step, so an
// error of the store or of a file becomes reportError's message and the program goes on; nothing
// escapes into Qt's event loop. The application object's last net (shell::Application) only
// catches what a new handler forgot.
//
//     connect(button, &QPushButton::clicked, this, app::guarded(app, "COV1.novi.", [this] { ... }));
//     QTimer::singleShot(0, this, app::guarded(app, "COV1.activate.", [this] { ... }));

#include "app/app.h"

#include <QString>
#include <concepts>
#include <utility>

namespace app {

// work wrapped in the boundary, as a callable for connect and QTimer. It takes the signal's
// arguments that work takes (none, or the first ones), as a slot does.
template <typename Work>
auto guarded(App& app, QString label, Work work)
{
    return [&app, label = std::move(label), work = std::move(work) ]<typename... Args>(
        Args && ... args) requires std::invocable<const Work&, Args...>
    {
        app.step(label, [&] { work(std::forward<Args>(args)...); });
    };
}

template <typename Work>
auto guarded(App& app, const char* label, Work work)
{
    return guarded(app, QString::fromLatin1(label), std::move(work));
}

// The result of work run inside the boundary, or fallback when it failed (and was reported):
// for setData, for a delegate, for an event filter that must answer.
template <typename Work, typename Result = std::invoke_result_t<Work&>>
Result guardedValue(App& app, const QString& label, Result fallback, Work&& work)
{
    Result result = fallback;
    if (!app.step(label, [&] { result = work(); }))
        return fallback;
    return result;
}

}  // namespace app
