// Pictures of the pupil screens on the demo school, to be looked at by a person. Taken by
// `make screenshots` (a virtual display, the pictures in screenshots/), not by ctest.
#include <gtest/gtest.h>

#include "testfolder.h"

#include "pupils/pupilform.h"
#include "pupils/pupillist.h"

#include <QDir>
#include <QTest>

namespace {

TEST(Screenshots, PupilListsAndFormsOnTheDemoSchool)
{
    const QString folder = testing_support::screenshotFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "VESKORA_SCREENSHOTS is not set";
    testing_support::TestFolder f(true);
    f.start();
    for (app::Half half : app::bothHalves) {
        store::Table& reg = f.table(app::halfYear(half).registerName);
        reg.first();
        pupils::PupilList list(f.app(), half);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        QCoreApplication::processEvents();
        const QString file =
            QDir(folder).filePath(QStringLiteral("ucenici_%1.png").arg(app::halfYear(half).number));
        EXPECT_TRUE(list.grab().save(file)) << file.toStdString();
    }
    store::Table& reg = f.table(QStringLiteral("cov1"));
    reg.first();
    pupils::PupilForm edit(f.app(), app::Half::First, pupils::FormKind::Edit,
                           pupils::entryOf(reg, reg.recno()), reg.recno());
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    EXPECT_TRUE(edit.grab().save(QDir(folder).filePath(QStringLiteral("izmjena.png"))));
}

}  // namespace
