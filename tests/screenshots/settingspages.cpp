// Pictures of every page of the settings screen on the demo school, for looking at by eye. Taken
// by `make screenshots` (a virtual display, the pictures in screenshots/), not by ctest.

#include <gtest/gtest.h>

#include "testfolder.h"

#include "settings/settingsscreen.h"

#include <QDir>
#include <QTabWidget>
#include <QTest>

namespace {

TEST(Screenshots, EveryPageOfTheSettingsScreenOnTheDemoSchool)
{
    const QString folder = testing_support::screenshotFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "VESKORA_SCREENSHOTS is not set";
    testing_support::TestFolder f(true);
    f.start();
    settings::SettingsScreen screen(f.app());
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    for (int i = 0; i < screen.pages()->count(); ++i) {
        screen.pages()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QString file = QDir(folder).filePath(QStringLiteral("postavke_%1.png").arg(i + 1));
        EXPECT_TRUE(screen.grab().save(file)) << file.toStdString();
    }
}

}  // namespace
