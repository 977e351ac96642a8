// The test programs' main: the program's application object (offscreen in ctest) around
// GoogleTest. An error that escapes every step of the screens and lands in the application's last
// net fails the test that was running.
#include "app/viewer.h"
#include "shell/application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::Application app(argc, argv);
    app.setOnCaught([](const QString& error) {
        ADD_FAILURE() << "an error escaped every step and reached the event loop: " << error.toStdString();
    });
    // The offscreen platform says this for every window it shows; nothing to act on.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            previous(type, context, text);
    });
    app::setViewerPause([](int) {});  // opening a viewer never waits in the tests
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
