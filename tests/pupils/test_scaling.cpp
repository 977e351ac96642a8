// The screens on a strongly scaled display: Qt scaled twice (QT_SCALE_FACTOR=2) on a 1920 by
// 1080 screen leaves 960 by 540 to lay out in. Every button must lie within the screen, or a
// school with such a display cannot reach it. The scale must be set before the application
// starts, so the check runs in a child process of this test program.
#include <gtest/gtest.h>

#include "testfolder.h"

#include "computation/entrygrid.h"
#include "computation/entrymodel.h"
#include "computation/entryscreen.h"
#include "computation/restore.h"
#include "pupils/pupilform.h"
#include "pupils/pupillist.h"
#include "settings/settingsscreen.h"
#include "shell/mainmenu.h"
#include "shell/screens.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Which buttons of a shown window are not wholly on the screen, or not within their window.
QStringList outside(QWidget& window)
{
    const QRect screen = window.screen()->availableGeometry();
    const QRect frame(window.mapToGlobal(QPoint(0, 0)), window.size());
    QStringList out;
    if (!screen.contains(frame))
        out << QStringLiteral("the window %1 on the screen %2")
                   .arg(QStringLiteral("%1,%2 %3x%4")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height()),
                        QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&window) || b->window() != &window)
            continue;
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!screen.contains(r) || !frame.contains(r) || b->height() < b->fontMetrics().height())
            out << QStringLiteral("\"%1\" at %2,%3 %4x%5")
                       .arg(b->text())
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height());
    }
    return out;
}

void expectOnScreen(QWidget& window, const QString& picture)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QStringList off = outside(window);
    EXPECT_TRUE(off.isEmpty()) << picture.toStdString() << ": "
                               << off.join(QStringLiteral("; ")).toStdString();
    const QString folder = testing_support::screenshotFolder();
    if (!folder.isEmpty()) {
        EXPECT_TRUE(window.grab().save(QDir(folder).filePath(picture)));
    }
    window.hide();
}

// Run only as the child of the test below, on the scaled screen.
TEST(Scaling, DISABLED_ScreensAtDoubleScale)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "started without QT_SCALE_FACTOR=2";
    ASSERT_EQ(qApp->primaryScreen()->availableGeometry().size(), QSize(960, 540));
    testing_support::TestFolder f(true);
    f.start();
    for (app::Half half : app::bothHalves) {
        pupils::PupilList list(f.app(), half);
        expectOnScreen(list, QStringLiteral("ucenici_%1_2x.png").arg(app::halfYear(half).number));
    }
    computation::EntryScreen entry(f.app(), app::Half::First);
    expectOnScreen(entry, QStringLiteral("obracun_2x.png"));
    // The names stay readable; the grid scrolls sideways rather than squeeze them.
    EXPECT_GE(entry.grid()->columnWidth(computation::EntryModel::Name),
              entry.grid()->fontMetrics().averageCharWidth() * 20);
    computation::RestoreDialog restore(f.app(), app::halfYear(app::Half::First));
    expectOnScreen(restore, QStringLiteral("povratak_2x.png"));
    store::Table& reg = f.table(QStringLiteral("cov1"));
    reg.first();
    pupils::PupilForm form(f.app(), app::Half::First, pupils::FormKind::Edit,
                           pupils::entryOf(reg, reg.recno()), reg.recno());
    expectOnScreen(form, QStringLiteral("izmjena_2x.png"));
    QMainWindow hidden;
    shell::MainMenu menu(f.app(), shell::programScreens(), &hidden);
    expectOnScreen(menu, QStringLiteral("izbornik_2x.png"));
    settings::SettingsScreen settingsScreen(f.app());
    expectOnScreen(settingsScreen, QStringLiteral("postavke_2x.png"));
}

#ifdef _WIN32
// The folder Qt's offscreen platform reads its fonts from on Windows, where it asks no font of the
// system: the system's Fonts folder, or under Wine, which keeps its own fonts outside the prefix,
// the fonts of the machine it runs on. Without fonts every letter would be drawn as a wide box.
QString offscreenFontFolder()
{
    const QDir system(QDir(qEnvironmentVariable("WINDIR")).filePath(QStringLiteral("Fonts")));
    if (!system.entryList({QStringLiteral("*.ttf")}, QDir::Files).isEmpty())
        return system.path();
    return QStringLiteral("Z:/usr/share/fonts/truetype/dejavu");
}
#endif

TEST(Scaling, EveryButtonStaysOnTheScreenAtDoubleScale)
{
    QTemporaryDir tmp;
    const QString config = tmp.filePath(QStringLiteral("screen.json"));
    QFile json(config);
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080,
                   "logicalDpi": 96, "logicalBpp": 32, "dpr": 1}]})");
    json.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The file by a name relative to the child's folder: Qt splits a platform's options at every
    // colon, which would cut a path with a drive letter in two.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=screen.json"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    // Qt's messages (a fatal one above all) to the pipe read below; on Windows they would go to
    // the debugger's channel, as the pipe is no console.
    env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
#ifdef _WIN32
    env.insert(QStringLiteral("QT_QPA_FONTDIR"), offscreenFontFolder());
#endif
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(tmp.path());
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=Scaling.DISABLED_ScreensAtDoubleScale")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

}  // namespace
