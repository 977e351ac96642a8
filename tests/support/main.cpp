// The main of the rules' test programs: a GUI application object without windows (offscreen in
// ctest) around GoogleTest. Gui, as the rules use it: the colours and the painter of the printed
// form; no widget, so nothing lands in the screens' last net.
#include "app/viewer.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app::setViewerPause([](int) {});  // opening a viewer never waits in the tests
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
