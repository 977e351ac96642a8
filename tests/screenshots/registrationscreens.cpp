// Pictures of the registration screens on the demo school, for looking at by eye. Taken by
// `make screenshots` (a virtual display, the pictures in screenshots/), not by ctest.

#include <gtest/gtest.h>

#include "testfolder.h"

#include "registration/formscreen.h"
#include "registration/registrationscreen.h"

#include <QDir>
#include <QTabWidget>
#include <QTest>

namespace {

TEST(Screenshots, BothPagesOfKcovAndTheFormScreenOnTheDemoSchool)
{
    const QString folder = testing_support::screenshotFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "VESKORA_SCREENSHOTS is not set";
    testing_support::TestFolder f(true);
    f.start();
    registration::RegistrationScreen kcov(f.app(), app::Half::First, 11);
    kcov.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&kcov));
    for (int i = 0; i < kcov.pages()->count(); ++i) {
        kcov.pages()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QString file = QDir(folder).filePath(QStringLiteral("kcov_%1.png").arg(i + 1));
        EXPECT_TRUE(kcov.grab().save(file)) << file.toStdString();
    }
    registration::FormScreen kt1(f.app(), app::Half::First);
    kt1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&kt1));
    const QString file = QDir(folder).filePath(QStringLiteral("kt1.png"));
    EXPECT_TRUE(kt1.grab().save(file)) << file.toStdString();
}

}  // namespace
