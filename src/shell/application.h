#pragma once
// The application object of the program with windows. Its notify() is the last net under every
// event: an error that escaped the steps of the handlers (app/boundary.h) is caught here, shown
// by reportError of the App being watched, written to stderr, and the program goes on. It is a net
// for a handler that forgot its step, not a way of working: the tests fail when anything lands in
// it.

#include <QApplication>
#include <functional>
#include <utility>

namespace app {
class App;
}

namespace shell {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // The application object, when it is one of these; nullptr otherwise (the command line).
    static Application* instance();

    // The App whose user is told and whose trace is shown; nullptr for none.
    void watch(app::App* app) { watched = app; }
    app::App* watching() const { return watched; }

    // Called with the error text of everything the net catches, after it was shown (the tests
    // fail a test with it). Gives back the hook it replaces.
    std::function<void(const QString&)> setOnCaught(std::function<void(const QString&)> hook)
    {
        std::swap(onCaught, hook);
        return hook;
    }

    // How many errors the net has caught so far.
    int caught() const { return caughtCount; }

private:
    void report(const QString& error, const QObject* receiver);

    app::App* watched = nullptr;
    std::function<void(const QString&)> onCaught;
    int caughtCount = 0;
    bool reporting = false;
};

}  // namespace shell
