// The main of the screen tests' programs: the program's application object (offscreen in ctest)
// around GoogleTest. An error that escapes every step of the screens and lands in the application's
// last net fails the test that was running; the net watches the App of the newest test folder.
#include "testfolder.h"

#include "app/interaction.h"
#include "app/viewer.h"
#include "shell/application.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace {

// The printer dialog's answer: a path ending in ".pdf" is a PDF file, anything else a printer.
void setUpPrinter(QPrinter& printer, const QString& answer)
{
    if (answer.endsWith(QLatin1String(".pdf"))) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer);
    } else {
        printer.setPrinterName(answer);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::Application app(argc, argv);
    app.setOnCaught([](const QString& error) {
        ADD_FAILURE() << "an error escaped every step and reached the event loop: " << error.toStdString();
    });
    testing_support::setAppHooks({.made =
                                      [&app](app::App& made, app::ScriptedInteraction& ui) {
                                          ui.setUpPrinter = setUpPrinter;
                                          app.watch(&made);
                                      },
                                  .gone =
                                      [&app](app::App& gone) {
                                          if (app.watching() == &gone)
                                              app.watch(nullptr);
                                      }});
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
