// Pictures of every page of the settings screen on the demo school, for looking at by eye. Runs
// only when VESKORA_SCREENSHOTS names a folder, e.g. under a virtual display:
//   VESKORA_SCREENSHOTS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a
//       build/tests/test_settings --gtest_filter=Screenshots.*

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
