// The stick screen and the backup button as a user meets them: from the settings screen's pages
// "veze" and "zaštita podataka", offscreen, with clicks.

#include <gtest/gtest.h>

#include "testfolder.h"
#include "typing.h"

#include "app/screenkit.h"

#include "backup/procedures.h"
#include "backup/stickscreen.h"
#include "settings/settingsscreen.h"
#include "shell/mainmenu.h"
#include "shell/program.h"
#include "shell/screens.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testing_support::TestFolder;

namespace {

struct Screens : ::testing::Test {
    TestFolder f;
    QTemporaryDir stick;
    void SetUp() override
    {
        f.start();
        // Drops what was recorded during the start, so that a test can compare the whole list of
        // messages.
        f.ui().clear();
        // With the home folder one level above, the stick holds the working folder by its relative
        // path: home /tmp/x and folder /tmp/x/skola give skola/veskora.db on the stick, not the
        // whole path.
        f.os().home = QFileInfo(f.dir()).absolutePath();  // the working folder is home/skola
        f.os().drives.push_back({stick.path(), QStringLiteral("STICK"), true});
    }
};

TEST_F(Screens, StickCopyFromThePageVezeClosesTheSettingsScreenAfter)
{
    settings::SettingsLinks links;
    // Only this link is set. The load link stays empty, and its button has to be disabled for that
    // reason.
    links.stickCopy = backup::openStickCopy;
    settings::SettingsScreen screen(f.app(), links);
    screen.show();
    screen.pages()->setCurrentWidget(screen.findChild<QWidget*>(QStringLiteral("veze")));
    QPushButton* copy = app::buttonByCaption(&screen, QStringLiteral("kopiranje podataka NA memory stick"));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->isEnabled());
    EXPECT_FALSE(app::buttonByCaption(&screen, QStringLiteral("učitavanje podataka SA memory sticka"))
                     ->isEnabled());  // no link given

    // The dialog is gone once the click below returns, so its state is kept out here. sawCloseBox
    // starts as true so that the check fails if the lambda never gets to look.
    QString caption, listed, progress;
    bool sawCloseBox = true;
    // Has to be queued before the click: the click does not return while the modal stick screen is
    // open, and it is that screen's own event loop which runs this lambda. Capturing by reference
    // works because the lambda runs while this function is still waiting in the click.
    QTimer::singleShot(0, [&] {
        auto* kstick = qobject_cast<backup::StickScreen*>(QApplication::activeModalWidget());
        ASSERT_TRUE(kstick);
        caption = kstick->windowTitle();
        sawCloseBox = kstick->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        listed = kstick->findChild<QComboBox*>(QStringLiteral("korstick"))->currentText();
        QTest::mouseClick(app::buttonByCaption(kstick, QStringLiteral("Dalje")), Qt::LeftButton);
        // Read straight after the click on "Dalje", so the copy has to be finished when that click
        // returns, and before "X" closes the screen.
        progress = kstick->progressText();
        QTest::mouseClick(app::buttonByCaption(kstick, QStringLiteral("X")), Qt::LeftButton);
    });
    // Returns only after the lambda has closed the stick screen, so the checks below see the
    // finished state.
    QTest::mouseClick(copy, Qt::LeftButton);

    EXPECT_EQ(caption, QStringLiteral("SNIMANJE NA STICK"));
    EXPECT_FALSE(sawCloseBox);
    EXPECT_EQ(listed, stick.path());  // the only removable medium, chosen in place of "E"
    EXPECT_EQ(f.app().settings.text(QStringLiteral("korstick")), stick.path());
    EXPECT_EQ(progress, QStringLiteral("gotovo"));
    EXPECT_TRUE(QFile::exists(QDir(stick.path()).filePath(QStringLiteral("skola/veskora.db"))));
    EXPECT_EQ(f.ui().messages().last(), QStringLiteral("GOTOVO"));
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.result(), QDialog::Rejected);  // closed without its save
    // The tables have to be open after the copy, or the program could not go on working with them.
    EXPECT_TRUE(f.app().store.isOpen(QStringLiteral("cov1")));
}

// No removable drive is found: the copy screen takes the stick's folder typed, as the load screen
// does, and copies there.
TEST_F(Screens, StickCopyTakesATypedFolderWhenNoRemovableDriveIsFound)
{
    // The drives are cleared before the screen is built, so that it finds none when it fills its
    // list.
    f.os().drives.clear();
    backup::StickScreen kstick(f.app(), backup::StickDirection::ToStick);
    kstick.show();
    auto* list = kstick.findChild<QComboBox*>(QStringLiteral("korstick"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->isEditable());
    EXPECT_EQ(f.app().settings.text(QStringLiteral("korstick")), QString());  // nothing to offer
    list->setFocus();
    // Typing alone has to store the folder in the settings; the check that follows comes before
    // "Dalje" is clicked.
    testing_support::type(list->lineEdit(), stick.path());
    EXPECT_EQ(f.app().settings.text(QStringLiteral("korstick")), stick.path());
    QTest::mouseClick(app::buttonByCaption(&kstick, QStringLiteral("Dalje")), Qt::LeftButton);
    EXPECT_EQ(kstick.progressText(), QStringLiteral("gotovo"));
    EXPECT_TRUE(QFile::exists(QDir(stick.path()).filePath(QStringLiteral("skola/veskora.db"))));
    EXPECT_EQ(f.ui().messages().last(), QStringLiteral("GOTOVO"));

    // With a drive found, the list offers the drives and nothing else.
    f.os().drives.push_back({stick.path(), QStringLiteral("STICK"), true});
    // Builds a second screen instead of looking at the first again, because that one was set up
    // while there was no drive.
    backup::StickScreen listed(f.app(), backup::StickDirection::ToStick);
    EXPECT_FALSE(listed.findChild<QComboBox*>(QStringLiteral("korstick"))->isEditable());
}

TEST_F(Screens, BackupNowCopiesTheArchiveToTheChosenFolder)
{
    QTemporaryDir target;
    f.app().settings.set(QStringLiteral("korputazp"), target.path());
    // Stands in for the real network and records uploads, so the test can show at the end that a
    // copy to a folder sends nothing. It is declared before the links and the screen because the
    // lambda holds a reference to it and it must outlive them.
    platform::RecordingNetwork network;
    settings::SettingsLinks links;
    links.backupNow = [&network](app::App& a, QWidget*) { backup::backupOnDemand(a, network, nullptr); };
    settings::SettingsScreen screen(f.app(), links);
    screen.show();
    screen.pages()->setCurrentWidget(screen.findChild<QWidget*>(QStringLiteral("zaštita podataka")));
    // The click writes the choice to the settings at once, without the screen being saved, and the
    // backup started from the same screen then uses it.
    screen.findChild<QRadioButton*>(QStringLiteral("korazpgroup_1"))->click();
    EXPECT_EQ(f.app().settings.integer(QStringLiteral("korazpgroup")), 1);
    QTest::mouseClick(app::buttonByCaption(&screen, QStringLiteral("napravi zaštitu podataka sada")),
                      Qt::LeftButton);

    // Compares the complete list and its order, so an extra message or question text recorded
    // among them would fail the test.
    EXPECT_EQ(f.ui().messages(),
              (QStringList{QStringLiteral("pripremam automatski backup"),
                           QStringLiteral("radim automatski backup..."), QStringLiteral("gotovo")}));
    // No school name is set in this test, so the backup puts "bezimena" in the settings and builds
    // the archive's name from it. The rest of the name is a fixed time, 2026-12-21 10:15:00, so
    // the exact name can be expected.
    EXPECT_EQ(f.app().settings.text(QStringLiteral("korime1")), QStringLiteral("bezimena"));
    EXPECT_EQ(QDir(target.path()).entryList({QStringLiteral("bezimena_vsk_20261221_101500.zip")}).size(), 1);
    // The archive stays in the working folder too; the target gets a copy, the original is not
    // moved.
    EXPECT_TRUE(QFile::exists(f.path(QStringLiteral("bezimena_vsk_20261221_101500.zip"))));
    EXPECT_TRUE(screen.isVisible());  // the backup leaves the screen open
    EXPECT_TRUE(network.uploads.empty());
}

TEST_F(Screens, EveryEndOfTheProgramAsksTheExitQuestion)
{
    // The program's own screens: the close path runs the exit backup, which asks even though
    // korzatvaranjeazp is off; "no" ends without an archive.
    f.app().settings.set(QStringLiteral("korzatvaranjeazp"), false);
    shell::Program program(f.app(), shell::programScreens());
    program.show();
    program.closeProgram();
    // Gives a pointer to the last question asked, which is null if there was none, so it is
    // asserted before its text and icon are read.
    const app::Asked* asked = f.ui().last(QStringLiteral("question"));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, backup::internetQuestion);
    EXPECT_EQ(asked->icon, app::Icon::Question);
    EXPECT_TRUE(QDir(f.dir()).entryList({QStringLiteral("*.zip")}).isEmpty());
    // Checks where the close path ended as well, since the question alone would not show that
    // closing went on after the answer.
    EXPECT_EQ(f.app().procedura(), QStringLiteral("DESTROY.azp.end."));
}

}  // namespace
