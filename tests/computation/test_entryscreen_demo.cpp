// The entry screen of both periods on the demo school: what the user sees when it opens. With
// VESKORA_SCREENSHOTS set to a folder, each screen is also saved there as a picture
// (entryscreen_0108.png, entryscreen_0912.png), for a look under a real display.
#include <gtest/gtest.h>

#include "testfolder.h"

#include "computation/entrygrid.h"
#include "computation/entrymodel.h"
#include "computation/entryscreen.h"
#include "shell/menusteps.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using testing_support::TestFolder;
using namespace computation;

namespace {

// The sobr text only names things here, the test instance and the picture file, while half drives
// the program. Months are the expected headers in column order, so they must follow the half's
// calendar order.
struct DemoCase {
    app::Half half;
    const char* sobr;
    QStringList months;
};

// Runs its body once per DemoCase, so both halves go through the same checks with their own
// months.
class EntryScreenOnTheDemoSchool : public ::testing::TestWithParam<DemoCase> {};

TEST_P(EntryScreenOnTheDemoSchool, ShowsThePeriodsRowsMonthsAndTotals)
{
    const DemoCase c = GetParam();
    TestFolder f(true);
    f.start();
    shell::prepareComputation(f.app(), c.half);
    EntryScreen screen(f.app(), c.half, {});
    screen.show();
    // The geometry checks further down compare real pixel positions, so the window must be on
    // screen, and the short wait lets pending layout events run before anything is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    QTest::qWait(50);

    EXPECT_EQ(screen.windowTitle(), QStringLiteral("obračun"));
    EXPECT_TRUE(screen.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(screen.windowFlags() & Qt::WindowCloseButtonHint);

    EntryModel* model = screen.model();
    QStringList headers;
    for (int col = 0; col < model->columnCount(); ++col)
        headers << model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    // Three fixed columns, then the months, then the period total: 3 + 8 + 1 = 12 columns for the
    // first half and 3 + 4 + 1 = 8 for the second.
    EXPECT_EQ(headers, QStringList({QStringLiteral("šifra"), QStringLiteral("razred"),
                                    QStringLiteral("ime i prezime")})
                           + c.months + QStringList{QStringLiteral("ukupno")});

    store::Table& promet = f.table(QStringLiteral("promet"));
    ASSERT_EQ(model->rowCount(), promet.count());
    // Guards the sums below: with no rows, comparing 0 with 0 would pass without proving anything.
    ASSERT_GT(model->rowCount(), 20);
    int total = 0;
    // Expected sums come straight from the table and not from the model, so a wrong figure in the
    // model cannot confirm itself. The period total is built from the same month sums.
    for (int month = app::halfYear(c.half).firstMonth; month <= app::halfYear(c.half).lastMonth; ++month) {
        const int sum = int(promet.sum(dayField(month)));
        EXPECT_EQ(screen.monthTotal(month)->text(), QString::number(sum)) << month;
        total += sum;
    }
    EXPECT_EQ(screen.periodTotal()->text(), QString::number(total));
    // The rows come by pupil: class first; the names from the register.
    const QModelIndex first = model->index(0, EntryModel::Name);
    const int recno = model->recnoAt(0);
    EXPECT_EQ(first.data().toString(),
              pupilDisplayName(f.app(), c.half, promet.row(recno).text(QStringLiteral("scov"))).trimmed());
    // Compares only the two ends of the list, as text; the order of the rows between them is not
    // checked.
    EXPECT_LE(promet.row(model->recnoAt(0)).text(QStringLiteral("razred")),
              promet.row(model->recnoAt(model->rowCount() - 1)).text(QStringLiteral("razred")));

    // Each total stands under its column.
    const int lastMonth = app::halfYear(c.half).lastMonth;
    // The last month is the telling one, because a width error in any column to its left shifts it
    // too. The column position is relative to the viewport, so it is mapped into the screen's
    // coordinates before it is compared with the label's.
    QLabel* label = screen.monthTotal(lastMonth);
    const int columnX =
        screen.grid()
            ->viewport()
            ->mapTo(&screen, QPoint(screen.grid()->columnViewportPosition(model->columnOf(lastMonth)), 0))
            .x();
    EXPECT_EQ(label->mapTo(&screen, QPoint(0, 0)).x(), columnX);
    EXPECT_EQ(label->width(), screen.grid()->columnWidth(model->columnOf(lastMonth)));

    const QString folder = testing_support::screenshotFolder();
    if (!folder.isEmpty()) {
        const QString file =
            QDir(folder).filePath(QStringLiteral("entryscreen_%1.png").arg(QString::fromLatin1(c.sobr)));
        EXPECT_TRUE(screen.grab().save(file)) << file.toStdString();
    }
    screen.button(QStringLiteral("X"))->click();
}

INSTANTIATE_TEST_SUITE_P(BothPeriods, EntryScreenOnTheDemoSchool,
                         ::testing::Values(DemoCase{app::Half::First,
                                                    "0108",
                                                    {QStringLiteral("siječanj"), QStringLiteral("veljača"),
                                                     QStringLiteral("ožujak"), QStringLiteral("travanj"),
                                                     QStringLiteral("svibanj"), QStringLiteral("lipanj"),
                                                     QStringLiteral("srpanj"), QStringLiteral("kolovoz")}},
                                           DemoCase{app::Half::Second,
                                                    "0912",
                                                    {QStringLiteral("rujan"), QStringLiteral("listopad"),
                                                     QStringLiteral("studeni"), QStringLiteral("prosinac")}}),
                         [](const ::testing::TestParamInfo<DemoCase>& p) {
                             // Becomes the suffix of the test name, so it must be unique among the
                             // cases and hold only characters GoogleTest accepts there, such as
                             // the digits of 0108.
                             return std::string(p.param.sobr);
                         });

}  // namespace
