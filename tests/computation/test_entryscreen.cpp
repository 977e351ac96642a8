// The practice-days entry screen as the user meets it: opened from the main menu's steps,
// typed into with the keyboard, its buttons clicked and its dialogs answered; then the rows of
// promet are checked.
#include <gtest/gtest.h>

#include "damage.h"
#include "testfolder.h"
#include "typing.h"

#include "app/screenkit.h"

#include "computation/entrygrid.h"
#include "computation/entrymodel.h"
#include "computation/entryscreen.h"
#include "computation/marklist.h"
#include "computation/restore.h"
#include "shell/menusteps.h"
#include "shell/screens.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using testing_support::TestFolder;
using namespace computation;

namespace {

// The cov1 and cov2 tables are the two pupil registers: the first period takes its names from
// cov1, the second from cov2. The constants starting with f are field names; fRazred is used on
// promet, on the registers and on the class list alike.
const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");
const QString fScov = QStringLiteral("scov");
const QString fSvp = QStringLiteral("svp");
const QString fSobr = QStringLiteral("sobr");
const QString fRazred = QStringLiteral("razred");

// For texts with letters outside ASCII, such as "Babić": the literal's bytes are read as UTF-8.
QString s(const char* text) { return QString::fromUtf8(text); }

// The fixture drives a real EntryScreen over the tables of a test folder. Only the pupil list, the
// class list and the print are replaced, by the functions from dialogs(); questions and messages
// go to f.ui(), where a test queues answers and reads what was said. The mark lists and the
// restore dialog are the real ones and are answered through whenShown().
struct EntryScreenTest : ::testing::Test {
    TestFolder f;
    // What the screens keep for the run, shared by every screen a test opens.
    std::shared_ptr<computation::EntryScreenState> entryScreens =
        std::make_shared<computation::EntryScreenState>();
    // Empty until open() runs. A test that opens twice gets a second screen here, built over the
    // same tables and the same entryScreens.
    std::unique_ptr<EntryScreen> screen;
    QObject guard;  // parent of the timers that answer dialogs

    // What the other screens' dialogs answer, and what they were given.
    std::deque<std::optional<pupils::Pick>> picks;
    // These keep what the latest pupil list was given: the kind of list, the code to start on and
    // the rows offered. Each new call overwrites them.
    int pickKind = 0;
    QString pickStart;
    std::vector<app::ChoiceRow> pickRows;
    std::deque<std::optional<pupils::Choice>> classChoices;
    std::vector<QStringList> classRows;
    QString classStart;
    std::vector<app::Half> printed;
    std::function<void()> duringPrint;

    // The folder has to be started before a test adds pupils or rows, and the messages are cleared
    // so that a check on f.ui() sees only what the test itself caused.
    void SetUp() override
    {
        f.start();
        f.ui().clear();  // what start-up said about the fresh folder
    }
    // The screen holds functions that write into members declared after it, such as printed and
    // pickRows. Those members would be destroyed before the screen if it were left to the
    // destructor, so it goes here, while the whole fixture still stands.
    void TearDown() override { screen.reset(); }

    // Builds the links handed to the screen. Each replacement notes what it was given and then
    // answers from the front of its queue, so a test queues one answer per expected call, in the
    // order of the calls.
    EntryScreenLinks dialogs()
    {
        EntryScreenLinks d;
        // The state is shared and not made anew, which is how a view option chosen on one screen
        // is still there on the next one.
        d.state = entryScreens;
        d.pickPupil = [this](app::App&, QWidget*, int listKind, std::vector<app::ChoiceRow>& arcov,
                             const QString& scov) {
            pickKind = listKind;
            pickStart = scov;
            pickRows = arcov;
            // With nothing queued the answer stays empty, the same as a queued std::nullopt: the
            // list was left without a choice.
            std::optional<pupils::Pick> answer;
            if (!picks.empty()) {
                answer = picks.front();
                picks.pop_front();
            }
            return answer;
        };
        d.pickClass = [this](app::App&, QWidget*, int, const std::vector<QStringList>& rows,
                             const QString& highlight) {
            classRows = rows;
            classStart = highlight;
            std::optional<pupils::Choice> answer;
            if (!classChoices.empty()) {
                answer = classChoices.front();
                classChoices.pop_front();
            }
            return answer;
        };
        // The half is noted first and the hook runs afterwards, inside the screen's own call. A
        // test can thereby move promet's order and row while the screen waits for the print to
        // end.
        d.print = [this](app::App&, QWidget*, app::Half half) {
            printed.push_back(half);
            if (duringPrint)
                duringPrint();
        };
        return d;
    }

    void open(app::Half half = app::Half::First)
    {
        // The preparation comes before the constructor, as in the main menu test below, and gets
        // the same state object as the screen.
        shell::prepareComputation(f.app(), half, *entryScreens);
        // The new screen is built before the assignment destroys the one held until now, so for a
        // moment both exist when a test opens a second time.
        screen = std::make_unique<EntryScreen>(f.app(), half, dialogs());
        screen->show();
        screen->activateWindow();
        // Keys go to the widget with the focus, which needs an active window. A failed ASSERT
        // leaves only this helper; the test that called open() carries on after it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }

    store::Table& promet() { return f.table(QStringLiteral("promet")); }
    EntryGrid* grid() { return screen->grid(); }
    EntryModel* model() { return screen->model(); }
    // While a cell is edited this is the cell's editor, otherwise usually the grid. The grid is
    // also the fallback when no widget has the focus.
    QWidget* focus() { return QApplication::focusWidget() ? QApplication::focusWidget() : grid(); }

    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), k, m); }
    // Key by key into whatever has the focus: the first key opens the cell's editor.
    void type(const QString& text)
    {
        // The focus is asked for again at each character, because the first one moves it from the
        // grid into the editor it opens. With "12" the grid gets the 1 and the editor the 2.
        for (QChar c : text)
            testing_support::type(focus(), QString(c));
    }
    // Finds the button by its caption and clicks it with the mouse. If the click opens a modal
    // dialog, this returns only after the dialog is gone, so the answer has to be arranged
    // beforehand.
    void click(const QString& caption)
    {
        QPushButton* b = screen->button(caption);
        ASSERT_NE(b, nullptr) << caption.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void clickCell(int row, int column)
    {
        // visualRect() is given in the viewport's coordinates, which is why the click goes to the
        // viewport and not to the grid itself.
        const QRect r = grid()->visualRect(model()->index(row, column));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // With no current cell, as in an empty grid, the row and the column are both -1.
    int currentRow() { return grid()->currentIndex().row(); }
    int currentColumn() { return grid()->currentIndex().column(); }
    // Row numbers in the grid change with the order and with added rows, while the record number
    // stays with its row. Tests therefore keep record numbers and look the grid row up with
    // rowOf() when they need it.
    int currentRecno() { return model()->recnoAt(currentRow()); }
    QString cell(int row, int column) { return model()->index(row, column).data().toString(); }
    // Reads the table and not the grid, so it shows what was really written.
    QString field(int recno, const QString& name) { return promet().row(recno).text(name); }
    // The month is the calendar month, 1 to 12, in both periods; dayField() turns it into the name
    // of the field.
    int days(int recno, int month) { return promet().row(recno).integer(dayField(month)); }
    // Appends straight to the table, past the screen, and gives back the new record number. Rows
    // made before open() are there when the screen first reads the period.
    int row(const QVariantMap& values) { return promet().append(values); }
    // A row with a code and a kind but no class and no days. The period code is 0108 for January
    // to August and 0912 for September to December.
    int codeRow(const QString& code, const QString& sobr = QStringLiteral("0108"))
    {
        return row({{fSobr, sobr}, {fScov, code}, {fSvp, QStringLiteral("20")}});
    }

    // Answers the dialog named name as soon as it is the window the user works in.
    void whenShown(const QString& name, std::function<void(QWidget*)> act)
    {
        // A modal dialog runs its own event loop inside the click that opens it, so code after the
        // click cannot reach it. A timer still fires in that loop, and for this reason whenShown()
        // must be called before the click.
        auto* timer = new QTimer(&guard);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, name, act] {
            QWidget* w = QApplication::activeModalWidget();
            // All four conditions are needed: the dialog must be the modal one, carry the expected
            // name, be visible and have become active, since keys sent earlier would miss the
            // focus. Until then the timer simply tries again.
            if (w && w->objectName() == name && w->isVisible() && w->isActiveWindow()) {
                // Stopped before act runs, because act may open a further dialog with its own
                // event loop, where a timer still running would call act a second time.
                timer->stop();
                // Deleted later and not at once, as the function now running belongs to this
                // timer's connection.
                timer->deleteLater();
                act(w);
            }
        });
        // Looks every 5 milliseconds. If the dialog never appears, act never runs, so tests start
        // their result variables at values such as -1 or an empty text that the checks then
        // reject.
        timer->start(5);
    }
    // Unticks the rows of a mark list whose text contains one of the given texts, with the keyboard.
    static void untick(QWidget* dialog, const QStringList& texts)
    {
        // The dialog must be a MarkListDialog, since the result of the cast is used unchecked.
        auto* list = qobject_cast<MarkListDialog*>(dialog);
        QTableView* g = list->grid();
        g->setFocus();
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            const QString text = g->model()->index(r, MarkListModel::Text).data().toString();
            // A part of the text is enough: "Horvat" finds "(1.A) 1         Ana Horvat". Each
            // matching row is handled, so the text given should fit only the rows meant.
            if (std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return text.contains(t); })) {
                g->setCurrentIndex(g->model()->index(r, MarkListModel::Mark));
                // Space is pressed once without looking at the tick first, so the row has to be
                // ticked beforehand, as the rows are when these lists open.
                QTest::keyClick(g, Qt::Key_Space);
            }
        }
    }
    // The record numbers of the rows with this code that are not deleted, in ascending order and
    // from both periods.
    std::vector<int> liveRows(const QString& code)
    {
        std::vector<int> out;
        // Record numbers start at 1 and the last one equals countAll(). Deleted rows keep their
        // numbers and lie in that range, hence the check on each row.
        for (int r = 1; r <= promet().countAll(); ++r)
            if (!promet().row(r).deleted() && field(r, fScov) == code)
                out.push_back(r);
        return out;
    }
};

// Follows one row from blank to filled: code, class, then days month by month, with the table, the
// cell texts and the total labels compared on the way. A typed count reaches the totals only when
// the cursor moves to another cell.
TEST_F(EntryScreenTest, TypingACodeAndDaysInThePeriodsFirstRowShowsTheTotals)
{
    open();
    // Watches the model's signals and indexes through the whole test and ends the program at the
    // first breach of the item model rules, such as rows changing without notice.
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model()->rowCount(), 1) << "an empty period opens with one blank row";
    // Taken while the row is blank; the later checks on the table all go through this number.
    const int recno = model()->recnoAt(0);
    EXPECT_EQ(currentColumn(), int(EntryModel::Code));
    EXPECT_EQ(screen->periodTotal()->text(), QStringLiteral("0"));

    type(QStringLiteral("55"));
    key(Qt::Key_Tab);  // to the class
    EXPECT_EQ(field(recno, fScov), QStringLiteral("55"));
    EXPECT_EQ(field(recno, fSvp), QStringLiteral("20")) << "a code left in the cell gives the row its kind";
    EXPECT_EQ(cell(0, EntryModel::Name), QStringLiteral("55"))
        << "a code the register lacks stands as the name";
    EXPECT_TRUE(f.ui().asked.empty()) << "a code typed into an empty cell is taken without a question";

    type(QStringLiteral("1.A"));
    key(Qt::Key_Tab);  // past the name to January
    // Tab skips the name column, which comes from the register and is not typed.
    EXPECT_EQ(currentColumn(), model()->columnOf(1));
    type(QStringLiteral("12"));
    EXPECT_EQ(screen->monthTotal(1)->text(), QStringLiteral("0")) << "the totals wait for the move";
    key(Qt::Key_Return);
    EXPECT_EQ(days(recno, 1), 12);
    EXPECT_EQ(screen->monthTotal(1)->text(), QStringLiteral("12"));
    // Only the 7 gets through, so February holds 7. In March "123" stops after two digits and
    // leaves 12.
    type(QStringLiteral("a7x"));  // letters do not get into a day cell
    key(Qt::Key_Return);
    type(QStringLiteral("123"));  // two digits at most
    key(Qt::Key_Return);
    EXPECT_EQ(days(recno, 2), 7);
    EXPECT_EQ(days(recno, 3), 12);
    EXPECT_EQ(field(recno, fRazred), QStringLiteral("1.A"));
    EXPECT_EQ(screen->monthTotal(2)->text(), QStringLiteral("7"));
    EXPECT_EQ(screen->monthTotal(3)->text(), QStringLiteral("12"));
    // January 12, February 7 and March 12 make 31. With a single row in the period, the row's
    // total and the period's total are the same.
    EXPECT_EQ(screen->periodTotal()->text(), QStringLiteral("31"));
    EXPECT_EQ(cell(0, model()->totalColumn()), QStringLiteral("31"));
    EXPECT_EQ(cell(0, model()->columnOf(4)), QString()) << "no days: a blank cell";

    // Over a typed count: the cell's old digits give way to the new ones.
    clickCell(0, model()->columnOf(1));
    // Typing over a cell replaces its content: January goes from 12 to 3, not to 123.
    type(QStringLiteral("3"));
    // There is no row above, so the current cell does not change. The edit is written to the table
    // all the same, but with no move the period total still shows 31.
    key(Qt::Key_Up);  // on the first row: the cell stays, and so do the totals
    EXPECT_EQ(days(recno, 1), 3);
    EXPECT_EQ(screen->periodTotal()->text(), QStringLiteral("31"));
    key(Qt::Key_Right);
    EXPECT_EQ(days(recno, 1), 3);
    // Now the cursor has moved and the totals are taken again: 3 + 7 + 12 = 22.
    EXPECT_EQ(screen->periodTotal()->text(), QStringLiteral("22"));
    EXPECT_EQ(promet().row(recno).integer(QStringLiteral("dana9")), 0) << "months of the other period stay 0";
}

// After each kind of change the labels are compared with totals taken afresh from the table, so a
// change that forgets to refresh the labels shows up at the step that caused it.
TEST_F(EntryScreenTest, TotalsShownAgreeWithTheRowsThroughTypingDeletingAndRestoring)
{
    // The row with code n gets 10 times n days in month n and n days in August. The months 1 to 4
    // thus start at 10, 20, 30 and 40, August at 1 + 2 + 3 + 4 = 10, and the period at 110.
    for (int code = 1; code <= 4; ++code)
        promet().replace(codeRow(QString::number(code)),
                         {{dayField(code), 10 * code}, {QStringLiteral("dana8"), code}});
    // A row of the other period with the same code 1. Its 30 days must not appear in any total of
    // this screen.
    row({{fSobr, QStringLiteral("0912")}, {fScov, QStringLiteral("1")}, {QStringLiteral("dana9"), 30}});
    open();
    // The text passed in names the step in a failure message, since the same checks run many
    // times.
    auto agree = [&](const char* when) {
        const Totals t = periodTotals(promet(), app::halfYear(app::Half::First));
        for (int m = 1; m <= 8; ++m)
            EXPECT_EQ(screen->monthTotal(m)->text(), QString::number(t.month[size_t(m)]))
                << when << ", month " << m;
        EXPECT_EQ(screen->periodTotal()->text(), QString::number(t.period)) << when;
    };
    agree("opened");
    // A one-digit count, a two-digit one, an emptied cell, the largest two-digit count and a
    // second visit to the first row.
    const QString counts[] = {QStringLiteral("7"), QStringLiteral("12"), QString(), QStringLiteral("99"),
                              QStringLiteral("3")};
    int n = 0;
    for (const QString& c : counts) {
        // The steps spread over the grid: rows 0, 1, 2, 3 and 0 again, with the months 1, 4, 7, 2
        // and 5. For n = 3 that is row 3 and month 1 + 9 % 8 = 2.
        clickCell(n % 4, model()->columnOf(1 + (n * 3) % 8));
        if (c.isEmpty())
            key(Qt::Key_Backspace);  // clears the cell: 0 days
        else
            type(c);
        // Takes turns between Down and Enter, so that both ways of leaving a cell are seen to
        // refresh the totals.
        key(n % 2 ? Qt::Key_Return : Qt::Key_Down);
        agree("typed");
        ++n;
    }
    type(QStringLiteral("5"));  // typed and left in the cell: the totals follow at the next move
    key(Qt::Key_Left);
    agree("left with an arrow");

    // The answer is queued before the click because the question is asked and answered within it.
    f.ui().answer(QStringLiteral("Da"));
    click(QStringLiteral("briši"));
    agree("deleted");
    // Restores the row offered first, which puts its days back into the totals, and then closes
    // the dialog.
    whenShown(QStringLiteral("povratak"), [](QWidget* d) {
        app::buttonByCaption(d, QStringLiteral("povratak"))->click();
        app::buttonByCaption(d, QStringLiteral("X"))->click();
    });
    click(QStringLiteral("povratak brisanih"));
    agree("restored");
    click(QStringLiteral("dno"));
    key(Qt::Key_Down);  // a new row
    // The new row need not be the last one in the grid, as the order decides its place. It is the
    // current one, so its row number is taken from the cursor.
    clickCell(currentRow(), model()->columnOf(6));
    type(QStringLiteral("8"));
    key(Qt::Key_Return);
    agree("a new row");
}

// Down on the last row and Enter in the last month of the last row both add a row to the period.
// The row gets its period code as it becomes current, while code and codepro stay empty.
TEST_F(EntryScreenTest, MovingBelowTheLastRowAppendsARowOfThePeriod)
{
    codeRow(QStringLiteral("1"));
    open();
    ASSERT_EQ(model()->rowCount(), 1);
    key(Qt::Key_Down);
    ASSERT_EQ(model()->rowCount(), 2);
    const int added = currentRecno();
    // With two rows, 1 - currentRow() is the other one: 1 if the new row stands at 0, and 0 if it
    // stands at 1. The check holds wherever the order puts the new row.
    EXPECT_NE(added, model()->recnoAt(1 - currentRow())) << "the new row is current";
    EXPECT_EQ(field(added, fSobr), QStringLiteral("0108"))
        << "the period code comes as the row becomes current";
    EXPECT_TRUE(field(added, fScov).isEmpty());
    EXPECT_TRUE(field(added, QStringLiteral("codepro")).isEmpty());
    EXPECT_EQ(model()->current(), added);

    // From the last month of the last row, Enter goes to the code cell of a new row.
    type(QStringLiteral("2"));
    // August is the last month of the first period, so Enter here has no further month to go to.
    clickCell(currentRow(), model()->columnOf(8));
    type(QStringLiteral("4"));
    key(Qt::Key_Return);
    EXPECT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(currentColumn(), int(EntryModel::Code));
    EXPECT_EQ(days(added, 8), 4);
}

// Replacing a code that is already there brings up a question with the old and the new code. A
// "no" puts the old code back, a "yes" keeps the new one, and the way the cell is left makes no
// difference.
TEST_F(EntryScreenTest, ChangingTheCodeOfARowAsksFirst)
{
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), s("Babić"));
    const int recno = codeRow(QStringLiteral("1"));
    open();
    EXPECT_EQ(cell(0, EntryModel::Name), QStringLiteral("Ana Horvat"));

    // The question comes up inside the key press that leaves the cell, so the answer must be
    // waiting before it.
    f.ui().answer(QStringLiteral("no"));
    type(QStringLiteral("2"));
    key(Qt::Key_Tab);
    ASSERT_NE(f.ui().last(QStringLiteral("question")), nullptr);
    EXPECT_EQ(f.ui().last(QStringLiteral("question"))->text,
              QStringLiteral("Zaista želite zamijeniti 1 sa 2?"));
    EXPECT_EQ(f.ui().last(QStringLiteral("question"))->title, QString());
    EXPECT_EQ(f.ui().last(QStringLiteral("question"))->icon, app::Icon::Question);
    EXPECT_EQ(field(recno, fScov), QStringLiteral("1")) << "no: the old code is back";
    EXPECT_EQ(cell(0, EntryModel::Name), QStringLiteral("Ana Horvat"));

    f.ui().answer(QStringLiteral("yes"));
    // Back to the code cell, which Tab had left although the answer was "no".
    key(Qt::Key_Backtab);
    type(QStringLiteral("2"));
    key(Qt::Key_Down);  // leaving the cell by another way
    EXPECT_EQ(field(recno, fScov), QStringLiteral("2"));
    // Down on the only row has also added a blank row, which can come before this one in the
    // order; hence rowOf() and not 0.
    EXPECT_EQ(cell(model()->rowOf(recno), EntryModel::Name), s("Ivo Babić"));
}

// The screen never stays without a row after a deletion: when the last row of the period goes, a
// blank one takes its place and becomes current.
TEST_F(EntryScreenTest, DeletingTheOnlyRowLeavesAFreshBlankRow)
{
    const int only = codeRow(QStringLiteral("7"));
    // Days in the row make the check at the end mean something: the period total has to fall from
    // 5 to 0.
    promet().replace(only, {{QStringLiteral("dana1"), 5}});
    open();
    f.ui().answer(QStringLiteral("Da"));
    click(QStringLiteral("briši"));
    ASSERT_NE(f.ui().last(QStringLiteral("stopu")), nullptr);
    // The question names the pupil on its second line. No register holds the code 7, so the code
    // itself stands for the name.
    EXPECT_EQ(f.ui().last(QStringLiteral("stopu"))->text, s("Zaista želite poništiti obračun\n7?"));
    EXPECT_TRUE(promet().row(only).deleted());
    EXPECT_EQ(promet().row(only).date(QStringLiteral("datdel")), f.app().today());

    ASSERT_EQ(model()->rowCount(), 1);
    const int fresh = currentRecno();
    EXPECT_NE(fresh, only);
    EXPECT_EQ(field(fresh, fSobr), QStringLiteral("0108"));
    EXPECT_TRUE(field(fresh, fScov).isEmpty());
    // This blank row gets a codepro of ten characters, unlike a row added by moving down, whose
    // codepro is empty.
    EXPECT_EQ(field(fresh, QStringLiteral("codepro")).size(), 10);
    EXPECT_EQ(screen->periodTotal()->text(), QStringLiteral("0"));
}

// Three rows whose classes put them in the order a, b, c. The cursor goes one row up after the
// question, even when the answer leaves the row in place, and keeps its column.
TEST_F(EntryScreenTest, DeletingGoesToTheRowBeforeWhateverTheAnswer)
{
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
               QStringLiteral("1.A"));
    const int a = row({{fSobr, QStringLiteral("0108")},
                       {fScov, QStringLiteral("1")},
                       {fRazred, QStringLiteral("1.A")},
                       {fSvp, QStringLiteral("20")}});
    const int b = row({{fSobr, QStringLiteral("0108")},
                       {fScov, QStringLiteral("2")},
                       {fRazred, QStringLiteral("1.B")},
                       {fSvp, QStringLiteral("20")}});
    const int c = row({{fSobr, QStringLiteral("0108")},
                       {fScov, QStringLiteral("3")},
                       {fRazred, QStringLiteral("1.C")},
                       {fSvp, QStringLiteral("20")}});
    open();
    clickCell(model()->rowOf(b), model()->columnOf(2));
    ASSERT_EQ(currentRecno(), b);

    // Nothing is queued in f.ui(), so the question gets the answer "X", which does not delete.
    click(QStringLiteral("briši"));  // the answer "X"
    EXPECT_FALSE(promet().row(b).deleted());
    EXPECT_EQ(currentRecno(), a) << "the row stays, the cursor moves up";
    EXPECT_EQ(currentColumn(), model()->columnOf(2));

    clickCell(model()->rowOf(c), EntryModel::Code);
    f.ui().answer(QStringLiteral("Da"));
    click(QStringLiteral("briši"));
    EXPECT_TRUE(promet().row(c).deleted());
    EXPECT_EQ(currentRecno(), b);
    EXPECT_EQ(model()->rowCount(), 2);

    // Row a is the first one, so there is no row above it to go to. Row b is then the first row
    // and also the only one left.
    clickCell(model()->rowOf(a), EntryModel::Code);
    f.ui().answer(QStringLiteral("Da"));
    click(QStringLiteral("briši"));
    EXPECT_TRUE(promet().row(a).deleted());
    EXPECT_EQ(currentRecno(), b) << "no row before: the first row of the period";
}

// Closing with X goes through the rows of the period: a row with a code but no kind gets the kind
// 20, a blank row is deleted with today's date, and the filter on promet is lifted.
TEST_F(EntryScreenTest, ClosingWithXCleansThePeriodUpAndClearsTheFilter)
{
    // Appended without svp, so the 20 found after closing can only come from the closing.
    const int typed = row({{fSobr, QStringLiteral("0108")}, {fScov, QStringLiteral("4")}});  // no kind yet
    const int other = row({{fSobr, QStringLiteral("0912")}});  // a blank row of the other period
    open();
    key(Qt::Key_Down);  // a blank row appended by the grid; by pupil it goes first
    ASSERT_EQ(model()->rowCount(), 2);
    const int blank = currentRecno();
    EXPECT_EQ(currentRow(), 0);
    // The blank row stands first by pupil, so Down leads to the typed row and adds nothing.
    key(Qt::Key_Down);
    EXPECT_EQ(currentRecno(), typed);

    // Sent to the screen itself, past the grid, since a dialog in Qt normally closes on Escape.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_TRUE(screen->isVisible()) << "Esc does not leave the screen";

    click(QStringLiteral("X"));
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(screen->result(), int(QDialog::Accepted));
    EXPECT_EQ(field(typed, fSvp), QStringLiteral("20"));
    EXPECT_FALSE(promet().row(typed).deleted());
    EXPECT_TRUE(promet().row(blank).deleted());
    EXPECT_EQ(promet().row(blank).date(QStringLiteral("datdel")), f.app().today());
    EXPECT_FALSE(promet().row(other).deleted()) << "the other period is left alone";
    EXPECT_FALSE(promet().hasFilter());
    // With the filter gone both periods are counted: the typed row and the blank row of the other
    // period. The deleted row is left out.
    EXPECT_EQ(promet().count(), 2);
}

// Five pupils in three classes. In 1.A the pupils 1 and 2 work and 3 does not, 2.B has the working
// pupil 4, and 3.C has only pupil 5, who does not work. A statuscov of false marks those who do
// not work.
struct AddingByClass : EntryScreenTest {
    void SetUp() override
    {
        // The base set-up starts the folder that addPupil() writes to, so it has to come first.
        EntryScreenTest::SetUp();
        f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
                   QStringLiteral("1.A"));
        f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), s("Babić"), QStringLiteral("1.A"));
        f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Eva"), QStringLiteral("Kos"),
                   QStringLiteral("1.A"), {{QStringLiteral("statuscov"), false}});
        f.addPupil(cov1, QStringLiteral("4"), QStringLiteral("Tin"), QStringLiteral("Lah"),
                   QStringLiteral("2.B"));
        f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("Una"), QStringLiteral("Mak"),
                   QStringLiteral("3.C"), {{QStringLiteral("statuscov"), false}});
    }
};

// The add runs through two dialogs, the classes in k2 and then their pupils in dodajvp2. Both must
// be answered inside the one click that starts it, so the answers are nested.
TEST_F(AddingByClass, AddsOneRowPerMarkedWorkingPupilOfTheMarkedClasses)
{
    open();
    const int blank = model()->recnoAt(0);
    QStringList classesOffered, pupilsListed;
    whenShown(QStringLiteral("k2"), [&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("izbor razreda"));
        auto* list = qobject_cast<MarkListDialog*>(d);
        for (int r = 0; r < list->grid()->model()->rowCount(); ++r)
            classesOffered << list->grid()->model()->index(r, MarkListModel::Text).data().toString();
        untick(d, {QStringLiteral("2.B")});
        // Arranged before "dalje" is clicked, as that click is what leads on to the pupil list.
        whenShown(QStringLiteral("dodajvp2"), [&](QWidget* p) {
            EXPECT_EQ(p->windowTitle(), s("izbor učenika"));
            auto* pupils = qobject_cast<MarkListDialog*>(p);
            for (int r = 0; r < pupils->grid()->model()->rowCount(); ++r)
                pupilsListed << pupils->grid()->model()->index(r, MarkListModel::Text).data().toString();
            untick(p, {QStringLiteral("Horvat")});
            app::buttonByCaption(p, QStringLiteral("Dalje"))->click();
        });
        app::buttonByCaption(d, QStringLiteral("dalje"))->click();
    });
    click(s("upiši"));

    EXPECT_EQ(classesOffered, (QStringList{QStringLiteral("1.A"), QStringLiteral("2.B")}))
        << "3.C has nobody working";
    // Only the ticked class 1.A is listed, by surname, so Babić comes before Horvat. Eva Kos is
    // missing because she does not work.
    EXPECT_EQ(pupilsListed, (QStringList{s("(1.A) 2         Ivo Babić"), s("(1.A) 1         Ana Horvat")}));
    EXPECT_EQ(liveRows(QStringLiteral("2")).size(), 1u);
    EXPECT_TRUE(liveRows(QStringLiteral("1")).empty()) << "unticked in the pupil list";
    EXPECT_TRUE(liveRows(QStringLiteral("4")).empty()) << "unticked in the class list";
    EXPECT_TRUE(promet().row(blank).deleted()) << "the blank row goes";
    EXPECT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(cell(0, EntryModel::Name), s("Ivo Babić"));
    EXPECT_EQ(cell(0, EntryModel::Class), QStringLiteral("1.A"));
    EXPECT_EQ(screen->status()->text(), QStringLiteral("upisano 20"));
    // The code of the added pupil becomes the program's current pupil, which the pupil list later
    // starts on.
    EXPECT_EQ(f.app().scov, QStringLiteral("2"));
    EXPECT_EQ(currentRow(), 0);
    // The add works with other tables too; afterwards promet has to be the selected one again.
    EXPECT_EQ(f.app().store.selectedName(), QStringLiteral("promet"));
}

// Adding a pupil who already has a row in the period deletes the old row and makes a fresh one
// without days. The restore dialog can bring the old row back, and the pupil then has both.
TEST_F(AddingByClass, AnOlderRowOfAnAddedPupilComesBackThroughTheRestoreDialog)
{
    const int old = row({{fSobr, QStringLiteral("0108")},
                         {fScov, QStringLiteral("2")},
                         {fSvp, QStringLiteral("20")},
                         {QStringLiteral("dana4"), 9}});
    open();
    whenShown(QStringLiteral("k2"), [&](QWidget* d) {
        untick(d, {QStringLiteral("2.B")});
        whenShown(QStringLiteral("dodajvp2"), [&](QWidget* p) {
            untick(p, {QStringLiteral("Horvat")});
            app::buttonByCaption(p, QStringLiteral("Dalje"))->click();
        });
        app::buttonByCaption(d, QStringLiteral("dalje"))->click();
    });
    click(s("upiši"));
    ASSERT_TRUE(promet().row(old).deleted());
    // The missing date sets a row replaced by an add apart from one deleted with the button, which
    // carries today's date.
    EXPECT_FALSE(promet().row(old).date(QStringLiteral("datdel")).isValid()) << "replaced without a date";
    ASSERT_EQ(liveRows(QStringLiteral("2")).size(), 1u);
    const int fresh = liveRows(QStringLiteral("2")).front();
    EXPECT_EQ(days(fresh, 4), 0);
    EXPECT_EQ(screen->periodTotal()->text(), QStringLiteral("0"));

    // Stays at -1 if the dialog never opens, so the check for 1 fails in that case as well.
    int offered = -1;
    QString shownName;
    whenShown(QStringLiteral("povratak"), [&](QWidget* d) {
        auto* dialog = qobject_cast<RestoreDialog*>(d);
        offered = dialog->grid()->model()->rowCount();
        shownName = dialog->grid()->model()->index(0, RestoreModel::Name).data().toString();
        app::buttonByCaption(d, QStringLiteral("povratak"))->click();
        EXPECT_EQ(dialog->grid()->model()->rowCount(), 0) << "the restored row leaves the list";
        app::buttonByCaption(d, QStringLiteral("X"))->click();
    });
    click(QStringLiteral("povratak brisanih"));
    EXPECT_EQ(offered, 1) << "the blank row deleted by the add is not restorable";
    EXPECT_EQ(shownName, s("Ivo Babić"));
    EXPECT_FALSE(promet().row(old).deleted());
    EXPECT_EQ(days(old, 4), 9);
    EXPECT_EQ(liveRows(QStringLiteral("2")).size(), 2u) << "the pupil has two rows";
    EXPECT_EQ(model()->rowCount(), 2);
    // The fresh row has no days and the restored one has 9 in April, so the period shows 0 + 9 =
    // 9.
    EXPECT_EQ(screen->periodTotal()->text(), QStringLiteral("9"));
    // Restoring needs the deleted rows in view. Afterwards they have to be hidden again and the
    // period's own filter back in place, or the grid would show rows that do not belong to it.
    EXPECT_FALSE(f.app().store.showDeleted());
    EXPECT_EQ(promet().filterText(), periodFilter(QStringLiteral("0108")).text);
}

// The blank rows are deleted between the two lists. Leaving the class list comes before that and
// changes nothing; leaving the pupil list comes after it, so the blank row is gone although nobody
// was added.
TEST_F(AddingByClass, CancellingTheClassChoiceChangesNothingAndThePupilChoiceDeletesBlankRows)
{
    open();
    const int blank = model()->recnoAt(0);
    whenShown(QStringLiteral("k2"), [](QWidget* d) { d->close(); });
    click(s("upiši"));
    EXPECT_FALSE(promet().row(blank).deleted());
    EXPECT_EQ(promet().count(), 1);

    whenShown(QStringLiteral("k2"), [&](QWidget* d) {
        whenShown(QStringLiteral("dodajvp2"),
                  [](QWidget* p) { app::buttonByCaption(p, QStringLiteral("X"))->click(); });
        app::buttonByCaption(d, QStringLiteral("dalje"))->click();
    });
    click(s("upiši"));
    EXPECT_TRUE(promet().row(blank).deleted());
    EXPECT_EQ(promet().count(), 0);
    // Here the grid really is empty, unlike after a deletion with the button, where a blank row is
    // put in.
    EXPECT_EQ(model()->rowCount(), 0);
    key(Qt::Key_Down);  // the user can still start a row
    EXPECT_EQ(model()->rowCount(), 1);
}

// The buttons that tick or clear all rows are tried on both lists. Going on with nobody ticked is
// not refused: it adds no row, but the blank one is still deleted.
TEST_F(AddingByClass, MarkListButtonsMarkAndClearEveryRow)
{
    open();
    int afterClear = -1, afterMark = -1;
    whenShown(QStringLiteral("k2"), [&](QWidget* d) {
        auto* list = qobject_cast<MarkListDialog*>(d);
        QAbstractItemModel* m = list->grid()->model();
        // Counts the ticks through the model's check state, the same value the grid draws.
        auto marked = [m] {
            int n = 0;
            for (int r = 0; r < m->rowCount(); ++r)
                n += m->index(r, MarkListModel::Mark).data(Qt::CheckStateRole).toInt() == Qt::Checked;
            return n;
        };
        // The cursor starts on the second row, so that its return to row 0 after "odznači sve" can
        // be seen.
        list->grid()->setCurrentIndex(m->index(1, 0));
        app::buttonByCaption(d, s("odznači sve"))->click();
        afterClear = marked();
        EXPECT_EQ(list->grid()->currentIndex().row(), 0);
        app::buttonByCaption(d, s("označi sve"))->click();
        afterMark = marked();
        whenShown(QStringLiteral("dodajvp2"), [](QWidget* p) {
            app::buttonByCaption(p, QStringLiteral("makni sve oznake"))->click();
            app::buttonByCaption(p, QStringLiteral("Dalje"))->click();
        });
        app::buttonByCaption(d, QStringLiteral("dalje"))->click();
    });
    click(s("upiši"));
    EXPECT_EQ(afterClear, 0);
    // Both classes with working pupils, 1.A and 2.B, are ticked again.
    EXPECT_EQ(afterMark, 2);
    EXPECT_EQ(promet().count(), 0) << "nobody marked: no rows, and the blank row is gone";
    EXPECT_EQ(screen->status()->text(), QStringLiteral("upisano 20"));
}

// A class typed in another letter case than the class list's takes the list's spelling, so the
// period's rows never hold one class twice; a class the list lacks is kept as typed.
TEST_F(EntryScreenTest, AClassTypedInLowerCaseTakesTheClassListsSpelling)
{
    f.table(QStringLiteral("razredi")).append({{fRazred, QStringLiteral("1.A")}});
    open();
    const int recno = model()->recnoAt(0);
    // The code is typed first because Tab leads from it to the class cell.
    type(QStringLiteral("55"));
    key(Qt::Key_Tab);
    type(QStringLiteral("1.a"));
    key(Qt::Key_Tab);
    EXPECT_EQ(field(recno, fRazred), QStringLiteral("1.A"));
    // Back to the class cell, past the name column, to type over the class just taken.
    key(Qt::Key_Backtab);
    type(QStringLiteral("9.x"));
    key(Qt::Key_Tab);
    EXPECT_EQ(field(recno, fRazred), QStringLiteral("9.x"));
}

// A tick the file refuses (the list's table dropped by another program while it is shown) is the
// error handler's message; the list stays up and goes on.
TEST_F(AddingByClass, ATickTheFileRefusesIsReportedAndTheListGoesOn)
{
    open();
    bool stillUp = false;
    whenShown(QStringLiteral("k2"), [&](QWidget* d) {
        // The table iisraz goes while the list is open, so the next tick has nowhere to be
        // written.
        testing_support::dropTable(f.dir(), QStringLiteral("iisraz"));
        untick(d, {QStringLiteral("1.A")});
        stillUp = d->isVisible();
        // Escape leaves this list, whereas the entry screen stays open on that key.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    click(s("upiši"));
    EXPECT_TRUE(stillUp);
    const QStringList told = f.ui().messages();
    // Only the start of the message is compared; the rest comes from the error itself.
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const QString& m) {
        return m.startsWith(QStringLiteral("PROMET.upiši."));
    })) << told.join(QStringLiteral(" | ")).toStdString();
}

// Without a working pupil there is no class to offer, so a message appears in place of the class
// list. The add ends before its clean-up, and the blank row is still there.
TEST_F(EntryScreenTest, AddingWithoutWorkingPupilsSaysSo)
{
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
               QStringLiteral("1.A"), {{QStringLiteral("statuscov"), false}});
    open();
    click(s("upiši"));
    ASSERT_NE(f.ui().last(QStringLiteral("message")), nullptr);
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->text, QStringLiteral("Nema upisanih razreda."));
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->title, QStringLiteral(" "));
    EXPECT_EQ(promet().count(), 1) << "nothing cleaned up";
}

// The register holds code 1 twice, so the pupil list offers it twice and both are left ticked. The
// add then reports that not all were moved, in a message and in the status line.
TEST_F(EntryScreenTest, AnIncompleteAddSaysNotAllWereMoved)
{
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
               QStringLiteral("1.A"));
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
               QStringLiteral("1.A"));  // one code twice
    open();
    whenShown(QStringLiteral("k2"), [&](QWidget* d) {
        whenShown(QStringLiteral("dodajvp2"),
                  [](QWidget* p) { app::buttonByCaption(p, QStringLiteral("Dalje"))->click(); });
        app::buttonByCaption(d, QStringLiteral("dalje"))->click();
    });
    click(s("upiši"));
    EXPECT_TRUE(f.ui().messages().contains(QStringLiteral("Nisu svi prebačeni")));
    EXPECT_EQ(screen->status()->text(), QStringLiteral("NISU SVI UPISANI 20"));
}

// Goes through the pupil list's outcomes on one row: a pupil put on a blank row without a
// question, a change refused, the list left without a choice, and a code the register lacks.
TEST_F(EntryScreenTest, PupilPickListPutsAPupilOnTheCurrentRow)
{
    // The setting decides how the rows of the list read: 1 puts the code first, 2 the name.
    f.app().settings.set(QStringLiteral("korporkom"), 1);
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
               QStringLiteral("1.A"));
    f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), s("Babić"), QStringLiteral("2.B"));
    f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Eva"), s("Čolić"), QStringLiteral("1.A"),
               {{QStringLiteral("pobrisan"), true}});
    f.addPupil(cov1, QStringLiteral("4"), QStringLiteral("Ema"), QStringLiteral("Cvek"),
               QStringLiteral("1.A"), {{QStringLiteral("statuscov"), false}});
    f.app().scov = QStringLiteral("4");
    open();
    const int blank = model()->recnoAt(0);
    // A name already in the row, which a pick must leave alone, since only code, kind and class
    // are taken over.
    promet().replace(blank, {{QStringLiteral("prezcov"), QStringLiteral("Stari")}});

    picks.push_back(pupils::Pick{QStringLiteral("2"), s("Ivo Babić")});
    click(s("izbor učenika"));
    EXPECT_EQ(pickKind, 26);
    EXPECT_EQ(pickStart, QStringLiteral("4"));
    std::vector<QString> texts;
    for (const auto& r : pickRows)
        texts.push_back(r.text);
    // The code is filled up to 10 characters and followed by a space and the name. The surnames
    // run Babić, Cvek, Horvat; the pupil marked pobrisan, Čolić, is missing.
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("2").leftJustified(10) + s(" Ivo Babić"),
                                           QStringLiteral("4").leftJustified(10) + s(" Ema Cvek"),
                                           QStringLiteral("1").leftJustified(10) + s(" Ana Horvat")}))
        << "by surname; pobrisan left out, a pupil who does not work kept";
    EXPECT_TRUE(f.ui().asked.empty()) << "a blank row asks nothing";
    EXPECT_EQ(field(blank, fScov), QStringLiteral("2"));
    EXPECT_EQ(field(blank, fSvp), QStringLiteral("20"));
    EXPECT_EQ(field(blank, fRazred), QStringLiteral("2.B"));
    EXPECT_EQ(field(blank, QStringLiteral("prezcov")), QStringLiteral("Stari")) << "the names are not copied";
    EXPECT_EQ(cell(model()->rowOf(blank), EntryModel::Name), s("Ivo Babić"));
    EXPECT_EQ(f.app().scov, QStringLiteral("2"));

    picks.push_back(pupils::Pick{QStringLiteral("1"), QStringLiteral("Ana Horvat")});
    f.ui().answer(QStringLiteral("no"));
    click(s("izbor učenika"));
    // The pick before made 2 the current pupil, so the list now starts there and no longer on 4.
    EXPECT_EQ(pickStart, QStringLiteral("2"));
    ASSERT_NE(f.ui().last(QStringLiteral("question")), nullptr);
    EXPECT_EQ(f.ui().last(QStringLiteral("question"))->text,
              QStringLiteral("Zaista želite zamijeniti 2 sa 1?"));
    EXPECT_EQ(field(blank, fScov), QStringLiteral("2")) << "no: unchanged";

    picks.push_back(std::nullopt);  // left with "X"
    f.ui().clear();
    click(s("izbor učenika"));
    EXPECT_TRUE(f.ui().asked.empty());
    EXPECT_EQ(field(blank, fScov), QStringLiteral("2"));

    // A code from outside the register is accepted after the "yes". There is no class to take
    // over, so the old 2.B is cleared and does not stay with the wrong pupil.
    picks.push_back(pupils::Pick{QStringLiteral("77"), QString()});  // not in the register
    f.ui().answer(QStringLiteral("yes"));
    click(s("izbor učenika"));
    EXPECT_EQ(field(blank, fScov), QStringLiteral("77"));
    EXPECT_TRUE(field(blank, fRazred).isEmpty());
    EXPECT_EQ(grid(), QApplication::focusWidget()) << "the focus back in the grid";

    // Changed while the screen is open: the setting is read each time the list is built. The name
    // is now filled up to 40 characters and the code follows.
    f.app().settings.set(QStringLiteral("korporkom"), 2);
    picks.push_back(std::nullopt);
    click(s("izbor učenika"));
    ASSERT_FALSE(pickRows.empty());
    EXPECT_EQ(pickRows.front().text,
              s("Ivo Babić").leftJustified(40, QLatin1Char(' ')) + QStringLiteral("2"));
    EXPECT_EQ(pickRows.front().code, QStringLiteral("2"));
}

// The class picked goes into the current row of promet only. Leaving the list without a choice
// keeps the class as it is.
TEST_F(EntryScreenTest, ClassChangeTouchesTheRowOnly)
{
    // Put in as 2.B and then 1.A, so the sorted list offered below shows that the order does not
    // come from the table.
    f.table(QStringLiteral("razredi")).append({{fRazred, QStringLiteral("2.B")}});
    f.table(QStringLiteral("razredi")).append({{fRazred, QStringLiteral("1.A")}});
    const int pupil = f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
                                 QStringLiteral("1.A"));
    const int recno = row({{fSobr, QStringLiteral("0108")},
                           {fScov, QStringLiteral("1")},
                           {fRazred, QStringLiteral("1.A")},
                           {fSvp, QStringLiteral("20")}});
    open();
    classChoices.push_back(pupils::Choice{QStringLiteral("2.B"), QStringLiteral("2.B")});
    click(QStringLiteral("promjena razreda"));
    // The list opens on the class the row has at the moment.
    EXPECT_EQ(classStart, QStringLiteral("1.A"));
    EXPECT_EQ(classRows, (std::vector<QStringList>{{QStringLiteral("1.A"), QStringLiteral("1.A")},
                                                   {QStringLiteral("2.B"), QStringLiteral("2.B")}}));
    EXPECT_EQ(field(recno, fRazred), QStringLiteral("2.B"));
    EXPECT_EQ(f.table(cov1).row(pupil).text(fRazred), QStringLiteral("1.A"))
        << "the register keeps its class";

    classChoices.push_back(std::nullopt);
    click(QStringLiteral("promjena razreda"));
    EXPECT_EQ(field(recno, fRazred), QStringLiteral("2.B"));
}

// Two different cases: with no deleted row there is only a message, while a deleted blank row is
// enough to open the dialog, although the dialog does not list it.
TEST_F(EntryScreenTest, RestoreSaysSoWhenNothingIsDeletedAndOffersNoBlankRows)
{
    codeRow(QStringLiteral("1"));
    open();
    click(QStringLiteral("povratak brisanih"));
    const app::Asked* said = f.ui().last(QStringLiteral("message"));
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->text, QStringLiteral("Nema pobrisanih."));
    EXPECT_EQ(said->title, QStringLiteral("daziv"));
    EXPECT_EQ(said->icon, app::Icon::Information);

    key(Qt::Key_Down);  // a blank row, deleted with today's date when the screen closes
    click(QStringLiteral("X"));
    // A second screen on the same tables. Closing the first one has deleted the blank row, so
    // promet now holds a deleted row of this period.
    open();
    f.ui().clear();
    int offered = -1;
    whenShown(QStringLiteral("povratak"), [&](QWidget* d) {
        offered = qobject_cast<RestoreDialog*>(d)->grid()->model()->rowCount();
        app::buttonByCaption(d, QStringLiteral("povratak"))->click();  // on an empty list: nothing happens
        app::buttonByCaption(d, QStringLiteral("X"))->click();
    });
    click(QStringLiteral("povratak brisanih"));
    EXPECT_EQ(offered, 0) << "the dialog opens on an empty list";
    EXPECT_TRUE(f.ui().messages().isEmpty());
    EXPECT_EQ(promet().count(), 1);
}

// A code can be corrected in the restore dialog before the row comes back. The name follows the
// new code, and the rest of the row, its days and even its deletion date, stays as it was.
TEST_F(EntryScreenTest, TheRestoreDialogCorrectsACodeAndBringsTheRowBackAsItWas)
{
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    // Code 9 is in no register, so the dialog first shows "9" as the name.
    const int wrong = row({{fSobr, QStringLiteral("0108")},
                           {fScov, QStringLiteral("9")},
                           {fSvp, QStringLiteral("20")},
                           {QStringLiteral("dana5"), 6}});
    promet().remove(wrong, QDate(2026, 11, 30));
    codeRow(QStringLiteral("1"));
    open();
    QStringList names;
    whenShown(QStringLiteral("povratak"), [&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("povratak brisanih"));
        QTableView* g = qobject_cast<RestoreDialog*>(d)->grid();
        names << g->model()->index(0, RestoreModel::Name).data().toString();
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, RestoreModel::Code));
        // F2 opens the cell's editor, which then has the focus and gets the next keys. Backspace
        // removes the one character "9" and "1" takes its place.
        QTest::keyClick(g, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QStringLiteral("1"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the list's editor hands its text over after the key
        names << g->model()->index(0, RestoreModel::Name).data().toString();
        app::buttonByCaption(d, QStringLiteral("povratak"))->click();
        app::buttonByCaption(d, QStringLiteral("X"))->click();
    });
    click(QStringLiteral("povratak brisanih"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("9"), QStringLiteral("Ana Horvat")}));
    EXPECT_FALSE(promet().row(wrong).deleted());
    EXPECT_EQ(field(wrong, fScov), QStringLiteral("1"));
    EXPECT_EQ(promet().row(wrong).date(QStringLiteral("datdel")), QDate(2026, 11, 30))
        << "the deletion date stays";
    EXPECT_EQ(days(wrong, 5), 6);
    // The corrected row and the one that was already there: the same pupil twice in one period is
    // allowed here.
    EXPECT_EQ(model()->rowCount(), 2);
}

// Changing the view reorders the rows but keeps the current record, with the cursor back in the
// code cell.
TEST_F(EntryScreenTest, ViewOptionsKeepTheRowAndTopAndBottomGoThere)
{
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
               QStringLiteral("2.A"));
    f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), s("Babić"), QStringLiteral("1.A"));
    // Entered first but in the later class, so the two views give opposite orders: 1, 2 as entered
    // and 2, 1 by class.
    const int first = row({{fSobr, QStringLiteral("0108")},
                           {fScov, QStringLiteral("1")},
                           {fRazred, QStringLiteral("2.A")},
                           {fSvp, QStringLiteral("20")}});
    const int second = row({{fSobr, QStringLiteral("0108")},
                            {fScov, QStringLiteral("2")},
                            {fRazred, QStringLiteral("1.A")},
                            {fSvp, QStringLiteral("20")}});
    open();
    EXPECT_EQ(model()->recnoAt(0), second) << "pregled: by pupil, class first";
    clickCell(model()->rowOf(first), model()->columnOf(3));

    click(QStringLiteral("unos"));
    EXPECT_EQ(entryScreens->prometorder, app::EntryView::AsEntered);
    EXPECT_TRUE(screen->button(QStringLiteral("unos"))->isChecked());
    EXPECT_EQ(model()->recnoAt(0), first) << "unos: as entered";
    EXPECT_EQ(currentRecno(), first);
    EXPECT_EQ(currentColumn(), int(EntryModel::Code)) << "the focus in the code cell";

    // In this view the rows stand as entered, so the bottom is the second record and the top the
    // first.
    click(QStringLiteral("dno"));
    EXPECT_EQ(currentRecno(), second);
    click(QStringLiteral("vrh"));
    EXPECT_EQ(currentRecno(), first);
    EXPECT_EQ(grid(), QApplication::focusWidget());

    click(QStringLiteral("pregled"));
    EXPECT_EQ(entryScreens->prometorder, app::EntryView::Overview);
    EXPECT_EQ(model()->recnoAt(0), second);
    EXPECT_EQ(currentRecno(), first);

    // The option is shared by both screens for the rest of the run.
    click(QStringLiteral("unos"));
    click(QStringLiteral("X"));
    open(app::Half::Second);
    EXPECT_TRUE(screen->button(QStringLiteral("unos"))->isChecked());
    // An empty order is the order of entry, so the second screen did not only tick the button but
    // also reads its rows that way.
    EXPECT_EQ(promet().order(), QString());
}

// The screen stays open during the print, which uses the same promet table. Afterwards the
// screen's order, row and column must all be as they were.
TEST_F(EntryScreenTest, PrintOpensTheHalfYearPrintAndTheScreenStaysOnItsRow)
{
    codeRow(QStringLiteral("1"));
    const int second = row({{fSobr, QStringLiteral("0108")},
                            {fScov, QStringLiteral("2")},
                            {fRazred, QStringLiteral("1.B")},
                            {fSvp, QStringLiteral("20")}});
    open();
    clickCell(model()->rowOf(second), model()->columnOf(2));
    duringPrint = [&] {
        // The print walks the rows in its own order and puts its order and row back as it found them.
        const int was = promet().recno();
        promet().setOrder(QStringLiteral("porecov"));
        promet().first();
        promet().setOrder(QStringLiteral("pozicija"));
        promet().go(was);
    };
    click(QStringLiteral("ispis obračuna"));
    EXPECT_EQ(printed, (std::vector<app::Half>{app::Half::First}));
    // The hook above ends with the order pozicija, so porecov can only be there because the screen
    // set it again after the print.
    EXPECT_EQ(promet().order(), QStringLiteral("porecov")) << "the screen's own order again";
    EXPECT_EQ(currentRecno(), second);
    EXPECT_EQ(currentColumn(), model()->columnOf(2));
}

// The current row is green in its name and month cells. In the other rows the class, the checked
// odd months and the total are shaded, the name and the checked even months are white, and the
// code cell has no colour of its own.
TEST_F(EntryScreenTest, CellColoursFollowTheCurrentRowAndTheShadedColumns)
{
    codeRow(QStringLiteral("1"));
    codeRow(QStringLiteral("2"));
    open();
    const QColor white(255, 255, 255), shade(255, 255, 178), current(222, 255, 222);
    auto colour = [&](int r, int c) { return model()->index(r, c).data(Qt::BackgroundRole).value<QColor>(); };
    // There are only two rows, so the one that is not current is 1 or 0, whichever row the cursor
    // starts on.
    const int other = currentRow() == 0 ? 1 : 0;
    EXPECT_EQ(colour(currentRow(), EntryModel::Name), current);
    EXPECT_EQ(colour(currentRow(), model()->columnOf(1)), current);
    EXPECT_FALSE(model()->index(other, EntryModel::Code).data(Qt::BackgroundRole).isValid())
        << "the code cell keeps the grid's colour";
    struct Case {
        int column;
        QColor colour;
    };
    const Case cases[] = {
        {EntryModel::Class, shade},    {EntryModel::Name, white},       {model()->columnOf(1), shade},
        {model()->columnOf(2), white}, {model()->columnOf(3), shade},   {model()->columnOf(7), shade},
        {model()->columnOf(8), white}, {model()->totalColumn(), shade},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colour(other, c.column), c.colour) << "column " << c.column;

    // Moves towards the other row, from whichever side the cursor is on, so no new row is added.
    key(other == 1 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(colour(other, EntryModel::Name), current) << "the marker follows the cursor";
}

// Code 8 stands in both registers under different names and has a row in each period. A mix-up of
// register, rows or months would show as the wrong name, the wrong record or a label that should
// not be there.
TEST_F(EntryScreenTest, TheSecondPeriodWorksOnItsOwnRowsAndMonths)
{
    f.addPupil(cov2, QStringLiteral("8"), QStringLiteral("Ida"), QStringLiteral("Lah"),
               QStringLiteral("3.A"));
    f.addPupil(cov1, QStringLiteral("8"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
               QStringLiteral("1.A"));
    codeRow(QStringLiteral("8"), QStringLiteral("0108"));
    const int mine = codeRow(QStringLiteral("8"), QStringLiteral("0912"));
    open(app::Half::Second);
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(model()->recnoAt(0), mine);
    EXPECT_EQ(cell(0, EntryModel::Name), QStringLiteral("Ida Lah")) << "the name from cov2";
    // Code, class and name, then the four months September to December, then the row's total.
    EXPECT_EQ(model()->columnCount(), 3 + 4 + 1);
    clickCell(0, model()->columnOf(11));
    type(QStringLiteral("20"));
    key(Qt::Key_Return);
    EXPECT_EQ(days(mine, 11), 20);
    EXPECT_EQ(screen->monthTotal(11)->text(), QStringLiteral("20"));
    // The second period has no label for January, so the screen answers with a null pointer and
    // not with an empty label.
    EXPECT_EQ(screen->monthTotal(1), nullptr);
    EXPECT_EQ(screen->objectName(), QStringLiteral("promet2"));
}

// The screen goes while a cell is still being edited (the program ends, the menu closes it): the
// typed days are written before the screen is taken apart, never by its remains.
TEST_F(EntryScreenTest, AScreenClosedWithACellOpenWritesTheEditFirst)
{
    f.addPupil(cov1, QStringLiteral("8"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
               QStringLiteral("1.A"));
    const int row = codeRow(QStringLiteral("8"), QStringLiteral("0108"));
    open(app::Half::First);
    clickCell(0, model()->columnOf(3));
    type(QStringLiteral("12"));
    const QWidget* editor = QApplication::focusWidget();
    // The focus must be on a widget inside the grid that is not the grid itself, which means an
    // open editor. Otherwise the 12 might already be written and the check at the end would prove
    // nothing.
    ASSERT_TRUE(editor && grid()->isAncestorOf(editor) && editor != grid()) << "the cell must still be open";
    // Destroys the screen outright, without the X button and its clean-up, so the edit has to be
    // written on this path as well.
    screen.reset();
    EXPECT_EQ(days(row, 3), 12);
}

TEST_F(EntryScreenTest, TheMainMenusComputationButtonsOpenTheScreenOfTheirPeriod)
{
    // The program's own links are used here and not those of dialogs(), so this covers the way
    // from the menu to the screen.
    const shell::Screens screens = shell::programScreens();
    ASSERT_TRUE(screens.computation);
    for (app::Half half : app::bothHalves) {
        shell::prepareComputation(f.app(), half, *entryScreens);
        QString opened;
        // The entry screen is itself a modal window with its own object name, promet1 or promet2,
        // so whenShown() can answer it like any dialog.
        whenShown(half == app::Half::Second ? QStringLiteral("promet2") : QStringLiteral("promet1"),
                  [&](QWidget* w) {
                      opened = w->objectName();
                      app::buttonByCaption(w, QStringLiteral("X"))->click();
                  });
        // Returns only when the screen has been closed, which the X clicked by the timer does. By
        // then opened holds the name of the window that appeared.
        screens.computation(f.app(), nullptr, half);
        EXPECT_EQ(opened, half == app::Half::Second ? QStringLiteral("promet2") : QStringLiteral("promet1"));
        EXPECT_FALSE(promet().hasFilter()) << "closed through X";
        EXPECT_EQ(promet().count(), 0) << "the blank row of the period deleted at closing";
    }
}

}  // namespace
