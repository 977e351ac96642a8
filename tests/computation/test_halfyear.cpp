// The half-year prints of both halves: the page ispisplace.html in the period's folder
// byte for byte, opened from the entry screen's state, which stands on the same row afterwards.

#include <gtest/gtest.h>

#include "schoolheader.h"
#include "testfolder.h"

#include "computation/entrygrid.h"
#include "computation/entrymodel.h"
#include "computation/entryscreen.h"
#include "computation/halfyearprint.h"
#include "computation/reportdialog.h"
#include "shell/menusteps.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using computation::PrintDialog;
using testing_support::readFile;
using testing_support::sameAsGolden;
using testing_support::TestFolder;

namespace {

// The pupil registers: fixture() pairs cov1 with the 0108 rows and cov2 with the 0912 rows. The
// same code can stand in both with a different class, as code 1 does (1.A and 2.A).
const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");

// Holds a fresh folder for each test, plus what printFromEntryScreen saw in the dialog, since the
// dialog is gone by the time the test checks it.
struct HalfYear : ::testing::Test {
    TestFolder f;
    void SetUp() override
    {
        f.start();
        // Comes after start so that nothing recorded while starting counts in the later checks on
        // messages and asked, which expect exact numbers.
        f.ui().clear();
        testing_support::setSchoolHeader(f.app().settings,
                                         {.name = QStringLiteral("Tehnička škola"),
                                          .address = QStringLiteral("Trg Ivana Meštrovića 1"),
                                          .place = QStringLiteral("Split"),
                                          .oib = QStringLiteral("09876543210")});
        f.app().settings.set(QStringLiteral("korpr_kispisplace"), 1);
    }
    store::Table& promet() { return f.table(QStringLiteral("promet")); }
    // A row as adding pupils makes it: the class and names copied beside the code.
    int row(const QString& period, const QString& code, const QString& cls, const QString& surname,
            const QString& first, std::initializer_list<std::pair<int, int>> days)
    {
        QVariantMap v{{QStringLiteral("sobr"), period},  {QStringLiteral("scov"), code},
                      {QStringLiteral("razred"), cls},   {QStringLiteral("prezcov"), surname},
                      {QStringLiteral("imecov"), first}, {QStringLiteral("svp"), QStringLiteral("20")}};
        // Turns each pair into a field name, so {2, 7} sets dana2 to 7. Months that are not listed
        // get no value at all rather than a zero.
        for (const auto& [month, n] : days)
            v[QStringLiteral("dana%1").arg(month)] = n;
        return promet().append(v);
    }
    void fixture()
    {
        // The spaces in " Ana" here and in "Babić " in cov2 are deliberate differences from the
        // copies in promet, and the ampersand in "Kos & Kosić" has a meaning of its own in HTML.
        f.addPupil(cov1, QStringLiteral("1"), QStringLiteral(" Ana"), QStringLiteral("Babić"),
                   QStringLiteral("1.A"));
        f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), QStringLiteral("Čulić"),
                   QStringLiteral("1.A"));
        f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Đurđa"), QStringLiteral("Kos & Kosić"),
                   QStringLiteral("1.B"));
        f.addPupil(cov2, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Babić "),
                   QStringLiteral("2.A"));
        f.addPupil(cov2, QStringLiteral("4"), QStringLiteral("Zoran"), QStringLiteral("Žic"),
                   QStringLiteral("2.A"));
        const int gone = f.addPupil(cov2, QStringLiteral("5"), QStringLiteral("Eva"), QStringLiteral("Erić"),
                                    QStringLiteral("2.B"));
        // Leaves code 5 without a live register record, although a promet row below still uses it
        // and carries copied names.
        f.table(cov2).remove(gone);

        // The order of these calls fixes the record numbers that the tests stand on: 1 to 6 are
        // the first half, 7 to 9 the second. The first half covers a pupil with two rows (10 + 7
        // and 2 days), one without days, a code missing from the register and a row with no pupil.
        // Its days add up to 46.
        row(QStringLiteral("0108"), QStringLiteral("1"), QStringLiteral("1.A"), QStringLiteral("Babić"),
            QStringLiteral("Ana"), {{1, 10}, {2, 7}});
        row(QStringLiteral("0108"), QStringLiteral("2"), QStringLiteral("1.A"), QStringLiteral("Čulić"),
            QStringLiteral("Ivo"), {});
        row(QStringLiteral("0108"), QStringLiteral("1"), QStringLiteral("1.A"), QStringLiteral("Babić"),
            QStringLiteral("Ana"), {{3, 2}});
        row(QStringLiteral("0108"), QStringLiteral("99"), QStringLiteral("1.B"), QString(), QString(),
            {{8, 5}});
        row(QStringLiteral("0108"), QStringLiteral("3"), QStringLiteral("1.B"), QStringLiteral("Kos & Kosić"),
            QStringLiteral("Đurđa"), {{2, 1}, {8, 20}});
        row(QStringLiteral("0108"), QString(), QString(), QString(), QString(), {{1, 1}});
        row(QStringLiteral("0912"), QStringLiteral("1"), QStringLiteral("2.A"), QStringLiteral("Babić"),
            QStringLiteral("Ana"), {{9, 22}, {12, 3}});
        row(QStringLiteral("0912"), QStringLiteral("4"), QStringLiteral("2.A"), QStringLiteral("Žic"),
            QStringLiteral("Zoran"), {{10, 1}});
        row(QStringLiteral("0912"), QStringLiteral("5"), QStringLiteral("2.B"), QStringLiteral("Erić"),
            QStringLiteral("Eva"), {{10, 4}});
    }
    // Opens the period as the main menu does, stands the entry screen on a row and prints.
    void printFromEntryScreen(app::Half half, int standOn)
    {
        shell::prepareComputation(f.app(), half);
        promet().go(standOn);
        // Read after the period is prepared, so it is the entry screen's own filter that has to
        // survive the print.
        filterBefore = promet().filterText();
        // Queued before the dialog opens, because the opening call does not return until the
        // dialog closes; the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle();
            if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("razdoblje")))
                halfShown = label->text();
            workbookButton = dialog->workbookButton() != nullptr;
            dialog->writeButton()->click();
            // The click has finished its work when it returns, so visibility now tells whether
            // writing closed the dialog. Rejecting one that is still open ends its loop, and the
            // test fails on closed instead of hanging.
            closed = !dialog->isVisible();
            if (!closed)
                dialog->reject();
        });
        computation::openHalfYearPrintDialog(f.app(), nullptr, half);
    }
    QString filterBefore, caption, halfShown;
    // The starting values are the opposite of what the tests expect, so checks on them fail if the
    // timer code never reached the dialog.
    bool workbookButton = true, closed = false;
};

TEST_F(HalfYear, FirstHalfFromTheEntryScreen)
{
    fixture();
    // Record 3 is the second row of pupil 1, neither first nor last, so a table left at either end
    // after printing would be noticed.
    printFromEntryScreen(app::Half::First, 3);

    EXPECT_EQ(caption, QStringLiteral("ispis"));
    EXPECT_TRUE(halfShown.startsWith(QStringLiteral("1-8 mj."))) << halfShown.toStdString();
    EXPECT_FALSE(workbookButton);
    EXPECT_TRUE(closed);
    const QString page = f.path(QStringLiteral("0108/ispisplace.html"));
    EXPECT_TRUE(sameAsGolden(page, QStringLiteral("computation/golden/ispisplace_0108.html")));
    // Exactly one program is started, and it is the page's own path in the platform's separators.
    ASSERT_EQ(f.os().calls.size(), 1u);
    EXPECT_EQ(f.os().calls[0].program, QDir::toNativeSeparators(page));
    EXPECT_EQ(f.app().settings.text(QStringLiteral("korexcel")), QDir::toNativeSeparators(page));
    // The entry screen stands where it stood, in the order pozicija, with its filter.
    EXPECT_EQ(promet().recno(), 3);
    EXPECT_EQ(promet().order(), QStringLiteral("pozicija"));
    EXPECT_EQ(promet().filterText(), filterBefore);
    EXPECT_FALSE(QFile::exists(f.path(QStringLiteral("ispis.html"))));
    EXPECT_TRUE(f.ui().asked.empty());
}

TEST_F(HalfYear, SecondHalfWithSurnamesFirst)
{
    fixture();
    f.app().settings.set(QStringLiteral("korimpr"), 2);
    // Record 8 is the middle one of the three 0912 rows.
    printFromEntryScreen(app::Half::Second, 8);
    EXPECT_EQ(caption, QStringLiteral("ispis")) << "the twins keep one caption";
    EXPECT_TRUE(halfShown.startsWith(QStringLiteral("9-12 mj."))) << halfShown.toStdString();
    EXPECT_TRUE(sameAsGolden(f.path(QStringLiteral("0912/ispisplace.html")),
                             QStringLiteral("computation/golden/ispisplace_0912.html")));
    EXPECT_EQ(promet().recno(), 8);
    // Printing one half must not create a page in the other half's folder.
    EXPECT_FALSE(QFile::exists(f.path(QStringLiteral("0108/ispisplace.html"))));
}

TEST_F(HalfYear, NothingPrintedShowsAPeriodTotalOfZeroAndReusesTheFolder)
{
    // One row without days: it gets no line on the page, and only the totals line remains.
    row(QStringLiteral("0912"), QStringLiteral("1"), QStringLiteral("2.A"), QString(), QString(), {});
    QDir().mkpath(f.path(QStringLiteral("0912")));
    QFile keep(f.path(QStringLiteral("0912/druga.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("ostaje");
    keep.close();
    QFile old(f.path(QStringLiteral("0912/ispisplace.html")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Far longer than the new page, so if the file were overwritten without being cut, a tail of x
    // would remain and the check for "xxx" would find it.
    old.write(QByteArray(50000, 'x'));
    old.close();

    const QString page = computation::writeHalfYearPrint(f.app(), app::Half::Second);
    EXPECT_EQ(page, f.path(QStringLiteral("0912/ispisplace.html")));
    const QByteArray bytes = readFile(page);
    EXPECT_FALSE(bytes.contains("xxx"));
    // The body opens directly with the totals: one cell over the three pupil columns, four empty
    // cells for months 9 to 12, then the period total, which shows 0 instead of staying blank.
    EXPECT_TRUE(bytes.contains("\r\n<tbody>\r\n<tr><td colspan=3> </td><td></td><td></td><td></td><td></td>"
                               "<td align=right><b>0</b></td></tr>\r\n</tbody>"));
    EXPECT_EQ(readFile(keep.fileName()), QByteArray("ostaje"));
}

// An expected refusal: the sentence alone, without the trace of the error handler.
TEST_F(HalfYear, FolderThatCannotBeMadeIsRefusedWithItsSentence)
{
    fixture();
    // A plain file with the folder's name takes its place, so the folder cannot be created.
    QFile blocker(f.path(QStringLiteral("0108")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    printFromEntryScreen(app::Half::First, 5);
    ASSERT_EQ(f.ui().messages().size(), 1);
    EXPECT_TRUE(f.ui().messages()[0].startsWith(QStringLiteral("Ne mogu napraviti mapu")))
        << f.ui().messages()[0].toStdString();
    EXPECT_TRUE(f.os().calls.empty());
    EXPECT_EQ(promet().recno(), 5);
    // The dialog closes after a refused print too, not only after a good one.
    EXPECT_TRUE(closed);
}

TEST_F(HalfYear, PageThatCannotBeWrittenLeavesTheEntryScreenOnItsRow)
{
    fixture();
    // Makes a folder where the page should go. The period folder then exists, so the failure comes
    // later than in the test above, when the page itself is opened for writing.
    QDir().mkpath(f.path(QStringLiteral("0108/ispisplace.html")));
    shell::prepareComputation(f.app(), app::Half::First);
    promet().go(6);
    // Called without the dialog, so the exception reaches the test. Row and order must be restored
    // on this path as well.
    EXPECT_THROW(computation::writeHalfYearPrint(f.app(), app::Half::First), std::runtime_error);
    EXPECT_EQ(promet().recno(), 6);
    EXPECT_EQ(promet().order(), QStringLiteral("pozicija"));
}

TEST_F(HalfYear, EntryScreenButtonPrintsAndTheScreenStaysOnItsRow)
{
    fixture();
    shell::prepareComputation(f.app(), app::Half::First);
    computation::EntryScreen screen(f.app(), app::Half::First);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    const int standOn = 5;
    // Record numbers are not view rows, because the screen sorts its rows, so the record is
    // translated first.
    const int row = screen.model()->rowOf(standOn);
    ASSERT_GE(row, 0);
    // Column 2 rather than 0, so that a selection reset to the first column would show.
    screen.grid()->setCurrentIndex(screen.model()->index(row, 2));
    const QString orderBefore = promet().order();

    // Nothing here rejects the dialog, so the write has to close it or the mouse click below would
    // not return.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the print dialog is not open";
        dialog->writeButton()->click();
    });
    QTest::mouseClick(screen.button(QStringLiteral("ispis obračuna")), Qt::LeftButton);

    // The same golden page as in the first test, though the table stands on another row: the
    // position must not affect the print.
    EXPECT_TRUE(sameAsGolden(f.path(QStringLiteral("0108/ispisplace.html")),
                             QStringLiteral("computation/golden/ispisplace_0108.html")));
    // Compared by record number, which stays valid even if the model is loaded again after the
    // print.
    EXPECT_EQ(screen.model()->recnoAt(screen.grid()->currentIndex().row()), standOn);
    EXPECT_EQ(screen.grid()->currentIndex().column(), 2);
    EXPECT_EQ(promet().recno(), standOn);
    EXPECT_EQ(promet().order(), orderBefore) << "the screen sets its own view order again";
    ASSERT_EQ(f.os().calls.size(), 1u);
    EXPECT_TRUE(f.ui().asked.empty());
}

}  // namespace
