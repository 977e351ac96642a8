// Pictures of the questions and messages as a user meets them over the screen that asked, and of
// the stick copy screen with its folder typed and the comparison's summary, on the demo school.
// Taken by `make screenshots` (a virtual display, the pictures in screenshots/), not by ctest.

#include <gtest/gtest.h>

#include "testfolder.h"

#include "app/environment.h"
#include "app/interaction.h"
#include "app/screenkit.h"
#include "backup/stickscreen.h"
#include "settings/settingsscreen.h"
#include "shell/screens.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// The whole virtual display, so that a box is seen where it stands.
void saveDisplay(const QString& file)
{
    QCoreApplication::processEvents();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(file)) << file.toStdString();
}

// Once the next modal box is up: its picture with the display, then its button.
void pictureThenAnswer(const QString& file, const QString& button)
{
    QTimer::singleShot(300, [file, button] {
        saveDisplay(file);
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr) << file.toStdString();
        if (QPushButton* b = app::buttonByCaption(box, button))
            b->click();
        else if (auto* d = qobject_cast<QDialog*>(box))
            d->accept();
    });
}

TEST(Screenshots, StickCopyWithItsFolderTypedAndTheBoxesOverIt)
{
    const QString folder = testing_support::screenshotFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "VESKORA_SCREENSHOTS is not set";
    testing_support::TestFolder f(true);
    f.start();
    f.os().drives.clear();  // no removable drive found: the folder is typed
    backup::StickScreen kstick(f.app(), backup::StickDirection::ToStick);
    kstick.move(60, 60);  // away from the middle, where a box without its screen would stand
    kstick.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&kstick));
    kstick.findChild<QComboBox*>(QStringLiteral("korstick"))
        ->setEditText(QStringLiteral("/media/tajnistvo/STICK"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(kstick.grab().save(QDir(folder).filePath(QStringLiteral("kstick_mapa.png"))));

    app::QtInteraction ui;
    ui.stopuBackground = [&f] { return app::colourOf(f.app().settings.number(QStringLiteral("boja1"))); };
    pictureThenAnswer(QDir(folder).filePath(QStringLiteral("stopu_nad_kstick.png")), QStringLiteral("X"));
    ui.stopu(QStringLiteral("Na STICKU postoji kopija programa. Ako izaberete DA, kopija na sticku bit će "
                            "izbrisana."));
    pictureThenAnswer(QDir(folder).filePath(QStringLiteral("gotovo_nad_kstick.png")), QStringLiteral("OK"));
    ui.message(QStringLiteral("GOTOVO"), f.app().settings.text(QStringLiteral("korime1")),
               app::Icon::Information, 0);
}

TEST(Screenshots, TheComparisonEndsWithItsSummary)
{
    const QString folder = testing_support::screenshotFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "VESKORA_SCREENSHOTS is not set";
    testing_support::TestFolder f(true);
    f.start();
    const QString file = f.path(QStringLiteral("e-matica.csv"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("Izvjestaj\r\nGroup1,Razred\r\n901,3,b,,Eva,Kos,,12345678903\r\n902,3,b,,Ivo,Kos\r\n");
    out.close();
    f.ui().answer(file);
    settings::SettingsScreen screen(f.app(), shell::settingsLinks());
    screen.pages()->setCurrentWidget(screen.findChild<QWidget*>(QStringLiteral("veze")));
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("compare1")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.grab().save(QDir(folder).filePath(QStringLiteral("usporedba_sazetak.png"))));
}

}  // namespace
