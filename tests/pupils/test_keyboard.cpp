// The screens as a keyboard user meets them: which half of the year a twin screen works on, the
// way out of a grid to the buttons, and a focus that shows on whatever colours the school chose.
#include <gtest/gtest.h>

#include "testfolder.h"

#include "app/focusstyle.h"
#include "app/programicon.h"
#include "computation/entryscreen.h"
#include "pupils/pupilform.h"
#include "pupils/pupillist.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace {

// Opens the pupil list, the entry screen and the edit form for either half of the year and checks
// them from the keyboard: the label that tells the halves apart, and the way Tab and Ctrl+Tab
// move. The fixture starts a test folder first, and twins() builds the screens on its application,
// so they live only as long as the test body. The last two tests need no folder. One grabs two
// buttons and compares pixels inside their left edge, the other compares the program icon with an
// icon built from the picture files.
struct Keyboard : ::testing::Test {
    testing_support::TestFolder f{true};
    void SetUp() override { f.start(); }

    // The screens that come in twins, for one half of the year.
    std::vector<std::unique_ptr<QDialog>> twins(app::Half half)
    {
        // The order is the same for both halves, so index i means the same kind of screen in two
        // vectors.
        std::vector<std::unique_ptr<QDialog>> out;
        out.push_back(std::make_unique<pupils::PupilList>(f.app(), half));
        out.push_back(std::make_unique<computation::EntryScreen>(f.app(), half));
        store::Table& reg = f.table(app::halfYear(half).registerName);
        // The edit form needs a row to work on, so the register is moved to its first one before
        // entryOf() and recno() read it.
        reg.first();
        out.push_back(std::make_unique<pupils::PupilForm>(f.app(), half, pupils::FormKind::Edit,
                                                          pupils::entryOf(reg, reg.recno()), reg.recno()));
        return out;
    }
};

TEST_F(Keyboard, TwinScreensSayWhichHalfOfTheYearTheyWorkOnUnderTheSameCaption)
{
    // Both sets stay open together so that the loop can compare them pair by pair.
    auto first = twins(app::Half::First);
    auto second = twins(app::Half::Second);
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i]->objectName().toStdString());
        EXPECT_EQ(first[i]->windowTitle(), second[i]->windowTitle()) << "the captions stay as they are";
        const auto* one = first[i]->findChild<QLabel*>(QStringLiteral("razdoblje"));
        const auto* two = second[i]->findChild<QLabel*>(QStringLiteral("razdoblje"));
        // An assertion, because the next lines dereference both labels.
        ASSERT_TRUE(one && two);
        // Only the beginning is compared; what follows the months may change freely.
        EXPECT_TRUE(one->text().startsWith(QStringLiteral("1-8 mj."))) << one->text().toStdString();
        EXPECT_TRUE(two->text().startsWith(QStringLiteral("9-12 mj."))) << two->text().toStdString();
    }
}

TEST_F(Keyboard, CtrlTabLeavesTheGridForTheButtonsAndShiftTabComesBack)
{
    for (auto& screen : twins(app::Half::First)) {
        auto* grid = screen->findChild<QAbstractItemView*>();
        if (!grid)
            continue;  // the pupil form has no grid
        SCOPED_TRACE(screen->objectName().toStdString());
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // QApplication::focusWidget() reports the focus of the active window, so the screen has to
        // be active before the checks below mean anything.
        QApplication::setActiveWindow(screen.get());
        grid->setFocus();
        // Starts in column 1 of the first row, with columns to its right for Tab to go to.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QTest::keyClick(grid, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), grid) << "Tab moves between the cells";
        // Greater than 1 rather than equal to 2, so a grid may skip columns that take no input.
        EXPECT_GT(grid->currentIndex().column(), 1);

        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        QWidget* reached = QApplication::focusWidget();
        ASSERT_NE(reached, nullptr);
        EXPECT_NE(reached, grid);
        // A cell editor or the viewport belongs to the grid, so landing there would not count as
        // having left it.
        EXPECT_FALSE(grid->isAncestorOf(reached));
        EXPECT_EQ(reached->window(), screen.get());
        // From there Shift+Tab leads back into the grid as in any dialog.
        QTest::keyClick(reached, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(QApplication::focusWidget() == grid || grid->isAncestorOf(QApplication::focusWidget()))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        // Hidden before the next screen opens, so that the two do not compete for activation.
        screen->hide();
    }
}

TEST(FocusFrame, ShowsAsBlackAndWhiteOnEveryBackground)
{
    // A widget does not own the style set on it. Declared outside the loop, the style outlives the
    // buttons of each round.
    app::FocusStyle style;
    // Black and white would swallow a frame of their own colour, and mid grey one made by
    // inverting: 128 becomes 127.
    for (const QColor& theme : {QColor(0, 192, 128), QColor(Qt::black), QColor(Qt::white), QColor(0, 0, 160),
                                QColor(255, 198, 226), QColor(128, 128, 128)}) {
        SCOPED_TRACE(theme.name().toStdString());
        QWidget window;
        QPalette palette = window.palette();
        for (auto role : {QPalette::Window, QPalette::Button})
            palette.setColor(role, theme);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto* focused = new QPushButton(QStringLiteral("novi"), &window);
        auto* other = new QPushButton(QStringLiteral("traži"), &window);
        // Moved below the first button so that neither covers the other; the window's height of 80
        // holds both.
        other->move(0, 40);
        for (QPushButton* b : {focused, other})
            b->setStyle(&style);
        window.resize(200, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        // Focus is given as by the Tab key, because drawing may depend on whether the keyboard or
        // the mouse brought it.
        focused->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QImage on = focused->grab().toImage();
        const QImage off = other->grab().toImage();
        // Half the height keeps the samples away from the corners; columns 1 and 2 must be the
        // black and the white line.
        const int y = on.height() / 2;
        EXPECT_EQ(on.pixelColor(1, y), QColor(Qt::black));
        EXPECT_EQ(on.pixelColor(2, y), QColor(Qt::white));
        EXPECT_NE(off.pixelColor(1, y), QColor(Qt::black)) << "only the focused button has the frame";
    }
}

TEST(ProgramIcon, EverySizeIsThereAsItsPictureShowsIt)
{
    const QIcon icon = app::programIcon();
    // The reference icon is put together here from the picture files, so the program's icon is
    // held against the pictures themselves.
    QIcon pictures;
    for (int size : {16, 32, 48, 64, 128, 256})
        pictures.addFile(QStringLiteral(":/icons/veskora-%1.png").arg(size), QSize(size, size));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        EXPECT_FALSE(icon.pixmap(size).toImage().isNull()) << size;
        EXPECT_EQ(icon.pixmap(size).toImage(), pictures.pixmap(size).toImage()) << size;
    }
    // Sizes between the pictures, asked for and painted, come out as the pictures' icon makes them.
    EXPECT_EQ(icon.actualSize(QSize(40, 40)), pictures.actualSize(QSize(40, 40)));
    // A new QImage holds undefined pixels, so both are filled before painting; otherwise the
    // comparison could fail on leftovers.
    QImage painted(40, 40, QImage::Format_ARGB32_Premultiplied), expected(painted);
    painted.fill(Qt::transparent);
    expected.fill(Qt::transparent);
    {
        // The inner block ends both painters before the images are compared.
        QPainter p(&painted);
        icon.paint(&p, painted.rect());
        QPainter q(&expected);
        pictures.paint(&q, expected.rect());
    }
    EXPECT_EQ(painted, expected);
}

}  // namespace
