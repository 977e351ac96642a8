// The pupil list as a user meets it: the real screen offscreen, keys typed and buttons clicked,
// then the tables checked.
#include <gtest/gtest.h>

#include "pupilscreens.h"

#include "app/environment.h"
#include "pupils/pupillist.h"
#include "pupils/pupilmodel.h"
#include "shell/mainmenu.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTableWidget>

using namespace pupils_test;
using pupils::PupilModel;
using testing_support::TestFolder;

namespace {

// The codes of the two registers overlap on purpose in this data, so each test has to say which
// table it reads. Opening with Half::First works on cov1 and with Half::Second on cov2. The column
// scov holds the pupil's code, also in promet and ljudivp, and selekt is the mark set from the
// first grid column.
const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");
const QString scov = QStringLiteral("scov");
const QString selekt = QStringLiteral("selekt");
// Expected row colours: pink for a marked pupil, green for the current row, pale yellow for the
// mark column of other rows and white for the rest. Pink wins over green when a pupil is both
// marked and current.
const QColor pink(255, 198, 226), green(222, 255, 222), white(255, 255, 255), paleYellow(255, 255, 222);

// Seeds two registers and their linked tables before each test but leaves the screen closed. A
// test first changes data, settings or links, then calls open(), and from there acts through mouse
// and keys and reads the tables back. The list is declared after the folder, so it is also
// destroyed before it.
struct PupilListTest : ::testing::Test {
    TestFolder f;
    std::unique_ptr<pupils::PupilList> list;
    // Record numbers in cov1, not pupil codes. They stay the same when the grid is sorted or
    // filtered or when a code is changed, so the tests identify pupils by them.
    int ana = 0, ivo = 0, luka = 0, mia = 0;

    void SetUp() override
    {
        // Must come first: the tables and the recorded user interface used below belong to the
        // started program.
        f.start();
        // Drops whatever starting the program recorded, so that tests can compare the messages and
        // questions exactly.
        f.ui().clear();
        for (const char* c : {"1.A", "2.B"})
            f.table(QStringLiteral("razredi")).append({{QStringLiteral("razred"), QString::fromLatin1(c)}});
        // With the codes 1 to 4 and two pupils in each class, code order is Ana, Ivo, Luka, Mia,
        // while order by class and surname is Ivo, Ana, Mia, Luka. The two orders differ in both
        // classes, so a wrong sort shows.
        ana = f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
                         QStringLiteral("1.A"));
        // Ivo is the one pupil of cov1 with statuscov false, so the filter for working pupils
        // leaves three rows: 1, 3 and 4.
        ivo = f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), QStringLiteral("Babić"),
                         QStringLiteral("1.A"), {{QStringLiteral("statuscov"), false}});
        luka = f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Luka"), QStringLiteral("Šarić"),
                          QStringLiteral("2.B"));
        mia = f.addPupil(cov1, QStringLiteral("4"), QStringLiteral("Mia"), QStringLiteral("Kovač"),
                         QStringLiteral("2.B"));
        // Same code and name as Luka in cov1, but in the other register. A change that spills over
        // from one register to the other shows up on this row, which is row 1 of cov2.
        f.addPupil(cov2, QStringLiteral("3"), QStringLiteral("Luka"), QStringLiteral("Šarić"),
                   QStringLiteral("3.B"));
        // Luka has rows in promet for two periods, which blocks his deletion and lets the code
        // change be checked in both. Mia gets a ljudivp row further down but no promet, so she can
        // be deleted.
        promet(QStringLiteral("0108"), QStringLiteral("3"));
        promet(QStringLiteral("0912"), QStringLiteral("3"));
        ljudivp(QStringLiteral("3"));
        ljudivp(QStringLiteral("4"));
        // The order is set before first(), because the first record depends on the order. Each
        // test therefore starts with Ana current.
        store::setRegisterOrder(reg(), store::RegisterOrder::ByCode, 1);
        reg().first();
    }
    // Closes the screen while the program and its tables still exist. Tests that need to check
    // what remains after closing call reset() themselves, and a second reset does nothing.
    void TearDown() override { list.reset(); }
    int promet(const QString& period, const QString& code)
    {
        return f.table(QStringLiteral("promet")).append({{QStringLiteral("sobr"), period}, {scov, code}});
    }
    int ljudivp(const QString& code)
    {
        return f.table(QStringLiteral("ljudivp"))
            .append({{scov, code}, {QStringLiteral("svp"), QStringLiteral("20")}});
    }
    store::Table& reg() { return f.table(cov1); }
    // Not called from SetUp, since several tests set the register's position, the settings or the
    // links beforehand. The wait for the active window is needed because typed keys go to widgets
    // that need the focus.
    void open(app::Half half = app::Half::First, pupils::PupilListLinks links = {})
    {
        list = std::make_unique<pupils::PupilList>(f.app(), half, std::move(links));
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    }
    QTableView* grid() { return list->grid(); }
    PupilModel* model() { return list->model(); }
    // Looks the row up from the record number on each call. Don't keep the index across a sort,
    // filter or reload; ask for it again.
    QModelIndex cell(int recno, int column) { return model()->index(model()->rowOf(recno), column); }
    void clickButton(const QString& caption)
    {
        // Finds the button by its present caption. The class buttons change theirs with the
        // current pupil, so a stale caption gives null and stops the helper here.
        QPushButton* b = list->button(caption);
        ASSERT_NE(b, nullptr) << caption.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Puts the cursor on a cell with a click, as the user does.
    void clickCell(int recno, int column)
    {
        const QModelIndex at = cell(recno, column);
        ASSERT_TRUE(at.isValid());
        // visualRect gives viewport coordinates, so a row scrolled out of sight would have its
        // centre outside the viewport and the click would miss it.
        grid()->scrollTo(at);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(at).center());
    }
    // The view commits an edit and drops its editor from the event loop.
    static void settle()
    {
        // The order matters: the first call handles the commit and the closing of the editor,
        // which posts its deletion. processEvents leaves deferred deletions pending here, so the
        // second call carries them out explicitly.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // F2 on the cell, the text typed over the old one, Enter. (A click on the current cell would
    // start the view's delayed editing, during which F2 does nothing.)
    void typeIntoCell(int recno, int column, const QString& text)
    {
        if (grid()->currentIndex() != cell(recno, column))
            clickCell(recno, column);
        QTest::keyClick(grid(), Qt::Key_F2);
        QLineEdit* editor = nullptr;
        // An editor that was closed earlier may still be a child of the viewport until it is
        // deleted, so the visible one is taken.
        for (QLineEdit* e : grid()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr) << "F2 opens the cell's editor";
        // The old text is removed first, otherwise the typed text could be added to it: typing 2.B
        // over 1.A must not give 1.A2.B.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        type(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    QColor background(int recno, int column)
    {
        // If the model returns no background, the result is an invalid colour, which equals none
        // of the four expected ones, so the comparison fails instead of passing by chance.
        return model()->data(cell(recno, column), Qt::BackgroundRole).value<QColor>();
    }
    QStringList gridCodes()
    {
        // Reads the codes in row order, so a single comparison checks both which pupils are shown
        // and how they are sorted.
        QStringList out;
        for (int r = 0; r < model()->rowCount(); ++r)
            out << model()->data(model()->index(r, PupilModel::Code), Qt::DisplayRole).toString();
        return out;
    }
    QStringList messages() { return f.ui().messages(); }
    // A click on the option's circle.
    void choose(const QString& caption)
    {
        QRadioButton* b = radio(caption);
        ASSERT_NE(b, nullptr);
        // A radio button reacts to clicks on its circle and label, not on the empty space to the
        // right. In a wide layout the centre of the widget could fall on that space, hence a point
        // near the left edge.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    QRadioButton* radio(const QString& caption)
    {
        for (QRadioButton* b : list->findChildren<QRadioButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
};

TEST_F(PupilListTest, OpensOnTheRegistersCurrentPupilWithItsColumnsAndCaption)
{
    // Set before opening, and to a pupil other than the first, so a list that simply started at
    // the top would fail.
    reg().go(luka);
    open();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("učenice i učenici"));
    QStringList headers;
    for (int c = 0; c < model()->columnCount(); ++c)
        headers << model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers,
              (QStringList{QStringLiteral("sel."), QStringLiteral("šifra"), QStringLiteral("ime"),
                           QStringLiteral("prezime"), QStringLiteral("razred"), QStringLiteral("radi?"),
                           QStringLiteral("datum rođenja"), QStringLiteral("oib")}));
    EXPECT_EQ(gridCodes(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                        QStringLiteral("4")}));
    EXPECT_EQ(model()->recnoAt(grid()->currentIndex().row()), luka);
    EXPECT_EQ(model()->current(), luka);
    // The button found by caption and the one found by object name must be the same widget: its
    // name is fixed while its caption carries the class of the current pupil, here Luka's 2.B.
    EXPECT_EQ(list->button(QStringLiteral("označi 2.B")),
              list->findChild<QPushButton*>(QStringLiteral("oznaciRazred")));
    EXPECT_NE(list->button(QStringLiteral("odznači 2.B")), nullptr);
    EXPECT_EQ(list->palette().color(QPalette::Window),
              app::colourOf(f.app().settings.number(QStringLiteral("boja1"))));
    EXPECT_FALSE(model()->flags(cell(ana, PupilModel::Code)) & Qt::ItemIsEditable)
        << "the code is not typed here";
}

TEST_F(PupilListTest, ModelKeepsTheContractOfAnItemModel)
{
    open();
    // The tester listens to the model's signals and checks its indexes and row counts during the
    // steps below: a cell edit, a reload and a filter that removes a row. In Warning mode it logs
    // a broken rule and lets the run go on.
    QAbstractItemModelTester tester(model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    typeIntoCell(ana, PupilModel::Name2, QStringLiteral("Horvatić"));
    model()->reload();
    choose(QStringLiteral("prikaži samo koje rade"));
    // Four pupils less Ivo, who does not work.
    EXPECT_EQ(model()->rowCount(), 3);
}

TEST_F(PupilListTest, NamesTypedIntoTheGridAreWrittenAtOnceAndFollowKorimpr)
{
    open();
    typeIntoCell(ana, PupilModel::Name1, QStringLiteral("Đurđica"));
    EXPECT_EQ(reg().row(ana).text(QStringLiteral("imecov")), QStringLiteral("Đurđica"));
    EXPECT_EQ(model()->data(cell(ana, PupilModel::Name1), Qt::DisplayRole).toString(),
              QStringLiteral("Đurđica"));

    // With korimpr at 2 the first name column shows the surname. The setting is changed behind the
    // open screen, so the screen has to be activated to pick it up.
    f.app().settings.set(QStringLiteral("korimpr"), 2);
    list->activated();  // as when the screen becomes active again
    EXPECT_EQ(model()->headerData(PupilModel::Name1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("prezime"));
    // The same column as in the first edit now writes prezcov. The first name is checked too,
    // because writing through the old mapping would put the surname there.
    typeIntoCell(ivo, PupilModel::Name1, QStringLiteral("Babić-Horvat"));
    EXPECT_EQ(reg().row(ivo).text(QStringLiteral("prezcov")), QStringLiteral("Babić-Horvat"));
    EXPECT_EQ(reg().row(ivo).text(QStringLiteral("imecov")), QStringLiteral("Ivo"));

    // The day comes first, so 3/9/08 is 3 September 2008. The impossible date that follows must
    // leave this value in place.
    typeIntoCell(ivo, PupilModel::Born, QStringLiteral("3/9/08"));
    EXPECT_EQ(reg().row(ivo).date(QStringLiteral("datrod")), QDate(2008, 9, 3));
    typeIntoCell(ivo, PupilModel::Born, QStringLiteral("31/02/2008"));
    EXPECT_EQ(reg().row(ivo).date(QStringLiteral("datrod")), QDate(2008, 9, 3))
        << "a date that does not exist is refused";
    // The whole list is compared, so this also shows that none of the earlier edits raised a
    // message.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Neispravan datum: 31/02/2008")});
    // Fifteen digits are typed and the first eleven are kept.
    typeIntoCell(ivo, PupilModel::Oib, QStringLiteral("123456789012345"));
    EXPECT_EQ(reg().row(ivo).text(QStringLiteral("oib")), QStringLiteral("12345678901"))
        << "the field holds 11";
}

TEST_F(PupilListTest, ADateCellTakesTheDigitsAloneAndWithSeparators)
{
    open();
    // Eight digits without separators are read as day, month and year: 05, 03, 2009. The cell then
    // shows them with slashes.
    typeIntoCell(ivo, PupilModel::Born, QStringLiteral("05032009"));
    EXPECT_EQ(reg().row(ivo).date(QStringLiteral("datrod")), QDate(2009, 3, 5));
    EXPECT_EQ(model()->data(cell(ivo, PupilModel::Born), Qt::DisplayRole).toString(),
              QStringLiteral("05/03/2009"));
    // Two-digit years fall into two centuries: 09 becomes 2009 here, while 98 below becomes 1998.
    typeIntoCell(ana, PupilModel::Born, QStringLiteral("5.3.09"));
    EXPECT_EQ(reg().row(ana).date(QStringLiteral("datrod")), QDate(2009, 3, 5));
    typeIntoCell(ana, PupilModel::Born, QStringLiteral("17.11.98"));
    EXPECT_EQ(reg().row(ana).date(QStringLiteral("datrod")), QDate(1998, 11, 17)) << "60 to 99 is 19yy";
    EXPECT_TRUE(messages().isEmpty());
    typeIntoCell(ivo, PupilModel::Born, QStringLiteral("31022009"));
    EXPECT_EQ(reg().row(ivo).date(QStringLiteral("datrod")), QDate(2009, 3, 5))
        << "no such day: the old date stays";
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Neispravan datum: 31022009")});
}

TEST_F(PupilListTest, TickingSelPaintsTheRowPinkAtOnceAndMovingTheCursorPaintsTheCurrentRow)
{
    open();
    // The click lands on the last column, away from the check box, so it moves the cursor without
    // marking the pupil. The green background below depends on that.
    clickCell(ivo, PupilModel::Oib);
    EXPECT_EQ(reg().recno(), ivo) << "the register follows the grid";
    EXPECT_EQ(model()->current(), ivo);
    EXPECT_EQ(background(ivo, PupilModel::Oib), green);
    EXPECT_EQ(background(ana, PupilModel::Sel), paleYellow);
    EXPECT_EQ(background(ana, PupilModel::Code), white);

    // Created after the cursor has moved, so it holds the signals caused by the tick and not those
    // of the earlier row change.
    QSignalSpy repaint(model(), &QAbstractItemModel::dataChanged);
    // A click on the check box of the cell, where the style draws it.
    QStyleOptionViewItem option;
    // Rebuilds the style option that the view would use, so that the style itself tells where the
    // box is drawn. The position differs between styles, and a click beside the box would not tick
    // it.
    option.initFrom(grid()->viewport());
    option.rect = grid()->visualRect(cell(ivo, PupilModel::Sel));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = grid()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid());
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(reg().row(ivo).flag(selekt));
    for (int c = 0; c < PupilModel::ColumnCount; ++c)
        EXPECT_EQ(background(ivo, c), pink) << "column " << c << ": selected wins over current";
    ASSERT_FALSE(repaint.isEmpty());
    // The first two arguments of dataChanged are the top left and bottom right index. The colour
    // depends on the mark, so a signal for the mark column alone would leave the other cells in
    // their old colour until something else repainted them.
    const QModelIndex from = repaint.last().at(0).toModelIndex(), to = repaint.last().at(1).toModelIndex();
    EXPECT_EQ(from.column(), 0);
    EXPECT_EQ(to.column(), PupilModel::ColumnCount - 1) << "the whole row is repainted";

    // Mia starts as working and ends as not working after one press of the space bar. If the click
    // had toggled the value as well, the key would have turned it back.
    clickCell(mia, PupilModel::Works);
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_FALSE(reg().row(mia).flag(QStringLiteral("statuscov")));
}

TEST_F(PupilListTest, MarkAllUnderTheWorkingFilterMarksOnlyTheWorkingPupils)
{
    // Eva does not work but is already marked. Ivo shows that marking skips hidden pupils, and Eva
    // shows that unmarking does too.
    const int resting =
        f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("Eva"), QStringLiteral("Ević"),
                   QStringLiteral("2.B"), {{QStringLiteral("statuscov"), false}, {selekt, true}});
    open();
    choose(QStringLiteral("prikaži samo koje rade"));
    // The choice is saved in the settings at once, where 2 stands for showing working pupils.
    EXPECT_EQ(f.app().settings.integer(QStringLiteral("korprikazcov")), 2);
    EXPECT_EQ(gridCodes(), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(reg().recno(), ana) << "the first visible pupil";

    // Moves away from the first row, so that the return to Ana after marking can be told from a
    // cursor that never moved.
    clickCell(mia, PupilModel::Code);
    clickButton(QStringLiteral("označi sve"));
    for (int r : {ana, luka, mia})
        EXPECT_TRUE(reg().row(r).flag(selekt));
    EXPECT_FALSE(reg().row(ivo).flag(selekt)) << "hidden by the filter";
    EXPECT_EQ(reg().recno(), ana);

    clickButton(QStringLiteral("odznači sve"));
    for (int r : {ana, luka, mia})
        EXPECT_FALSE(reg().row(r).flag(selekt));
    EXPECT_TRUE(reg().row(resting).flag(selekt)) << "a hidden pupil keeps its mark";

    choose(QStringLiteral("prikaži sve"));
    // The four pupils from SetUp and Eva.
    EXPECT_EQ(gridCodes().size(), 5);
}

TEST_F(PupilListTest, ClassButtonsNameTheClassUnderTheCursorAndMarkOnlyIt)
{
    open();
    clickCell(mia, PupilModel::Name1);
    EXPECT_EQ(list->currentClass(), QStringLiteral("2.B"));
    clickButton(QStringLiteral("označi 2.B"));
    EXPECT_TRUE(reg().row(luka).flag(selekt));
    EXPECT_TRUE(reg().row(mia).flag(selekt));
    EXPECT_FALSE(reg().row(ana).flag(selekt));
    // The cursor was on Mia. In code order Luka, with 3, comes before her 4, so he is the first of
    // class 2.B.
    EXPECT_EQ(reg().recno(), luka) << "the first pupil of the class";

    // Going to class 1.A and back makes the captions change twice. The next click then finds the
    // button by its new caption.
    clickCell(ana, PupilModel::Name1);
    EXPECT_NE(list->button(QStringLiteral("označi 1.A")), nullptr);
    clickCell(mia, PupilModel::Name1);
    clickButton(QStringLiteral("odznači 2.B"));
    EXPECT_FALSE(reg().row(luka).flag(selekt));
    EXPECT_FALSE(reg().row(mia).flag(selekt));
}

TEST_F(PupilListTest, OrderBoxKeepsTheSamePupilCurrent)
{
    open();
    clickCell(ivo, PupilModel::Code);
    QComboBox* order = list->orderBox();
    EXPECT_EQ(order->currentText(), QStringLiteral("redoslijed po šifri"));
    // Each key press selects the next entry and takes effect at once. The second entry sorts by
    // code downwards, and the third sorts by class.
    QTest::keyClick(order, Qt::Key_Down);
    EXPECT_EQ(f.app().settings.integer(QStringLiteral("korporedakcov")), 2);
    EXPECT_EQ(gridCodes(), (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"),
                                        QStringLiteral("1")}));
    QTest::keyClick(order, Qt::Key_Down);
    EXPECT_EQ(order->currentText(), QStringLiteral("redoslijed po razredu"));
    EXPECT_EQ(reg().order(), QStringLiteral("porecov"));
    EXPECT_EQ(reg().recno(), ivo);
    EXPECT_EQ(model()->recnoAt(grid()->currentIndex().row()), ivo);
    // Class 1.A comes first with Babić (2) before Horvat (1), then 2.B with Kovač (4) before Šarić
    // (3).
    EXPECT_EQ(gridCodes(), (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("4"),
                                        QStringLiteral("3")}))
        << "within a class by surname";

    // The other register is reordered only by its own list, though its box shows the choice.
    EXPECT_EQ(f.table(cov2).order(), QStringLiteral("scov"));
    // The first list is closed before the second opens. The choice lives in the settings, so the
    // new box shows it, while the order of cov2 itself stays by code.
    list.reset();
    open(app::Half::Second);
    EXPECT_EQ(list->orderBox()->currentText(), QStringLiteral("redoslijed po razredu"));
    EXPECT_EQ(f.table(cov2).order(), QStringLiteral("scov"));
}

TEST_F(PupilListTest, DeletingAPupilWithPracticeDaysIsRefusedAndOneWithoutGoesWithItsLinks)
{
    open();
    clickCell(luka, PupilModel::Code);
    // The answer is queued before the click, because the question is asked and answered inside it.
    f.ui().answer(QStringLiteral("Da"));
    clickButton(QStringLiteral("briši učenika"));
    ASSERT_NE(f.ui().last(QStringLiteral("stopu")), nullptr);
    EXPECT_EQ(f.ui().last(QStringLiteral("stopu"))->text,
              QStringLiteral("Zaista želite izbrisati Luka Šarić ?"));
    const app::Asked* refusal = f.ui().last(QStringLiteral("message"));
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->text, QStringLiteral("Luka Šarić ne može se pobrisati jer ima promet."));
    EXPECT_EQ(refusal->icon, app::Icon::Stop);
    EXPECT_EQ(refusal->timeoutMs, 1500);
    EXPECT_FALSE(reg().row(luka).deleted());
    EXPECT_EQ(reg().recno(), luka) << "the screen stays as it was";

    clickCell(mia, PupilModel::Code);
    // Empties the record, so that the refusal for Luka does not count in the check for messages
    // after Mia's deletion.
    f.ui().clear();
    f.ui().answer(QStringLiteral("X"));
    clickButton(QStringLiteral("briši učenika"));
    EXPECT_FALSE(reg().row(mia).deleted()) << "only Da deletes";

    f.ui().answer(QStringLiteral("Da"));
    clickButton(QStringLiteral("briši učenika"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reg().row(mia).deleted());
    // Compared with a fixed day, so the deletion date must come from the program's own date in the
    // test folder and not from the clock of the machine.
    EXPECT_EQ(reg().row(mia).date(QStringLiteral("datdel")), QDate(2026, 12, 21));
    store::Table& links = f.table(QStringLiteral("ljudivp"));
    EXPECT_EQ(
        links.count([](const store::Row& r) { return r.text(QStringLiteral("scov")) == QLatin1String("4"); }),
        0);
    // Mia's link is gone and Luka's is left, so the deletion removed rows by code and did not
    // empty the table.
    EXPECT_EQ(links.count(), 1);
    EXPECT_EQ(gridCodes(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(reg().recno(), luka) << "the cursor stays on the row where the pupil was, or the last one";
}

TEST_F(PupilListTest, DeleteSelectedAsksAboutEveryMarkedPupilAndTheCurrentOneFirstOfAll)
{
    open();
    clickCell(ana, PupilModel::Code);
    clickButton(QStringLiteral("briši označene"));
    ASSERT_EQ(f.ui().asked.size(), 1u) << "nothing marked: the current pupil is asked about";
    EXPECT_EQ(f.ui().asked[0].text, QStringLiteral("Zaista želite izbrisati Ana Horvat ?"));
    // With nothing marked, the command marks the current pupil and asks about that one. No answer
    // was queued, so nothing is deleted, but the mark stays and matters in the second part.
    EXPECT_TRUE(reg().row(ana).flag(selekt));
    EXPECT_FALSE(reg().row(ana).deleted());

    f.ui().clear();
    // Ana is still marked from the first round, so three pupils are asked about now.
    reg().replace(luka, {{selekt, true}});
    reg().replace(mia, {{selekt, true}});
    // The answers are used in the order of the questions: X keeps Ana, Da for Luka is met with a
    // refusal because of promet, and Da deletes Mia. The refusal is a message and uses up no
    // answer.
    for (const char* a : {"X", "Da", "Da"})
        f.ui().answer(QString::fromLatin1(a));
    clickButton(QStringLiteral("briši označene"));
    QStringList asked;
    for (const auto& a : f.ui().asked)
        asked << a.kind + QLatin1Char(':') + a.text;
    // Kind and text are joined to check the sequence as well: Luka's refusal comes before the
    // question about Mia, so one refusal does not end the run. Its wording differs by one word
    // from the refusal of the single delete.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("stopu:Zaista želite izbrisati Ana Horvat ?"),
                                  QStringLiteral("stopu:Zaista želite izbrisati Luka Šarić ?"),
                                  QStringLiteral("message:Luka Šarić ne može se izbrisati jer ima promet."),
                                  QStringLiteral("stopu:Zaista želite izbrisati Mia Kovač ?")}));
    EXPECT_FALSE(reg().row(ana).deleted());
    EXPECT_FALSE(reg().row(luka).deleted());
    EXPECT_TRUE(reg().row(mia).deleted());
    // Unlike the single delete, this command leaves the links in place, so Mia's row is still
    // counted beside Luka's.
    EXPECT_EQ(f.table(QStringLiteral("ljudivp")).count(), 2) << "the rows of ljudivp stay";
    EXPECT_EQ(gridCodes(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(PupilListTest, NewPupilGetsTheNextCodeAndADuplicateCodeIsRefused)
{
    open();
    clickCell(mia, PupilModel::Code);
    // Set up before the click, because the form is modal and the click does not return until it
    // closes. The lambda runs while the form is open, so checks on what the register does
    // meanwhile belong inside it.
    WhenModal form(QStringLiteral("novicov1"), [&](QDialog* d) {
        // The highest code in cov1 is 4, so 5 is offered.
        EXPECT_EQ(lineOf(d, scov)->text(), QStringLiteral("5"));
        EXPECT_EQ(reg().recno(), ana) << "the register stands on its first pupil";
        type(lineOf(d, QStringLiteral("imecov")), QStringLiteral("Željka"));
        type(lineOf(d, QStringLiteral("prezcov")), QStringLiteral("Čolić"));
        type(lineOf(d, QStringLiteral("razred")), QStringLiteral("2.B"));
        click(d, QStringLiteral("OK"));
    });
    clickButton(QStringLiteral("novi"));
    ASSERT_TRUE(form.ran());
    const int added = reg().findEqual(scov, QStringLiteral("5"));
    // A record number of 0 means nothing was found, so this must be checked before the row is
    // read.
    ASSERT_NE(added, 0);
    EXPECT_EQ(reg().row(added).text(QStringLiteral("prezcov")), QStringLiteral("Čolić"));
    EXPECT_EQ(reg().recno(), added);
    EXPECT_EQ(model()->recnoAt(grid()->currentIndex().row()), added) << "the new pupil is the current row";

    WhenModal again(QStringLiteral("novicov1"), [&](QDialog* d) {
        QLineEdit* code = lineOf(d, scov);
        code->clear();
        type(code, QStringLiteral("3"));
        // Enter leaves the field, which triggers the duplicate check. The code 3 belongs to Luka,
        // so the field is emptied and a message is shown.
        QTest::keyClick(code, Qt::Key_Return);  // leaving the field
        EXPECT_TRUE(code->text().isEmpty());
        // The name is filled in so that the empty code is what remains missing when OK is clicked.
        type(lineOf(d, QStringLiteral("imecov")), QStringLiteral("Dupla"));
        click(d, QStringLiteral("OK"));
    });
    clickButton(QStringLiteral("novi"));
    ASSERT_TRUE(again.ran());
    const app::Asked* m = f.ui().last(QStringLiteral("message"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->text, QStringLiteral("Šifra 3 već postoji."));
    EXPECT_EQ(m->title, QStringLiteral("Daziv"));
    // Four pupils from SetUp and Željka from the first form; the second form added none.
    EXPECT_EQ(reg().count(), 5) << "an emptied code stores nothing";
}

TEST_F(PupilListTest, CodeChangedOnTheEditScreenIsCarriedIntoPrometAndLjudivp)
{
    open();
    clickCell(luka, PupilModel::Code);
    WhenModal form(QStringLiteral("editcov1"), [&](QDialog* d) {
        QLineEdit* code = lineOf(d, scov);
        EXPECT_EQ(code->text(), QStringLiteral("3"));
        EXPECT_EQ(lineOf(d, QStringLiteral("prezcov"))->text(), QStringLiteral("Šarić"));
        // Selecting first makes the typed 30 replace the 3; otherwise the code could become 330.
        code->selectAll();
        type(code, QStringLiteral("30"));
        click(d, QStringLiteral("OK"));
    });
    clickButton(QStringLiteral("promjeni"));
    ASSERT_TRUE(form.ran());
    EXPECT_EQ(reg().row(luka).text(scov), QStringLiteral("30"));
    store::Table& promet = f.table(QStringLiteral("promet"));
    // Luka's two rows, one for each period, must both carry the new code. If one kept the old code
    // it would no longer belong to any pupil of cov1.
    EXPECT_EQ(promet.count(
                  [](const store::Row& r) { return r.text(QStringLiteral("scov")) == QLatin1String("30"); }),
              2)
        << "rows of both periods";
    EXPECT_EQ(f.table(QStringLiteral("ljudivp")).findEqual(scov, QStringLiteral("30")) != 0, true);
    EXPECT_EQ(f.table(cov2).row(1).text(scov), QStringLiteral("3")) << "the other register keeps its code";
    EXPECT_EQ(model()->data(cell(luka, PupilModel::Code), Qt::DisplayRole).toString(), QStringLiteral("30"));
    EXPECT_EQ(reg().recno(), luka);
}

TEST_F(PupilListTest, SearchByCodeAndByNameMovesTheCursor)
{
    pupils::PupilListLinks links;
    // A second owner of the search state, taken before the links go to the list, so the test can
    // read what the search dialog stored there.
    const std::shared_ptr<pupils::PupilListState> kept = links.state;
    open(app::Half::First, links);
    WhenModal byCode(QStringLiteral("trazicov"), [](QDialog* d) {
        type(lineOf(d, QStringLiteral("trazi01")), QStringLiteral("4"));
        click(d, QStringLiteral("OK"));
    });
    clickButton(QStringLiteral("traži"));
    ASSERT_TRUE(byCode.ran());
    EXPECT_EQ(reg().recno(), mia);
    EXPECT_EQ(model()->recnoAt(grid()->currentIndex().row()), mia);

    WhenModal byName(QStringLiteral("trazicov"), [](QDialog* d) {
        // The code field is emptied so that the search goes by name.
        lineOf(d, QStringLiteral("trazi01"))->clear();
        // Three small letters are enough to find Šarić, so the name search ignores case and takes
        // a partial name.
        type(lineOf(d, QStringLiteral("trazi02")), QStringLiteral("šar"));
        click(d, QStringLiteral("OK"));
    });
    clickButton(QStringLiteral("traži"));
    ASSERT_TRUE(byName.ran());
    EXPECT_EQ(reg().recno(), luka);
    EXPECT_EQ(list->currentClass(), QStringLiteral("2.B"));
    EXPECT_EQ(kept->trazi02, QStringLiteral("šar")) << "kept for the next search";
}

TEST_F(PupilListTest, ClassTypedIntoTheGridIsCheckedAgainstTheClassList)
{
    open();
    typeIntoCell(ana, PupilModel::Class, QStringLiteral("2.B"));
    EXPECT_EQ(reg().row(ana).text(QStringLiteral("razred")), QStringLiteral("2.B"));
    EXPECT_TRUE(f.ui().asked.empty()) << "a class of the list needs no question";

    // The class 8.Y is not in the list, so a question follows. The answer no must restore the
    // value from the previous edit, 2.B, and not the original 1.A.
    f.ui().answer(QStringLiteral("no"));
    typeIntoCell(ana, PupilModel::Class, QStringLiteral("8.Y"));
    ASSERT_NE(f.ui().last(QStringLiteral("question")), nullptr);
    EXPECT_EQ(f.ui().last(QStringLiteral("question"))->text,
              QStringLiteral("Nepoznat razred (8.Y). Želite li upisati novi razred?"));
    EXPECT_EQ(reg().row(ana).text(QStringLiteral("razred")), QStringLiteral("2.B"))
        << "the old value comes back";
    EXPECT_EQ(model()->data(cell(ana, PupilModel::Class), Qt::DisplayRole).toString(), QStringLiteral("2.B"));

    f.ui().answer(QStringLiteral("yes"));
    // Both the answer and the dialog handler have to be ready before the class is typed: Enter
    // commits the cell, then the question comes and, after yes, the new-class form, all within one
    // call.
    WhenModal added(QStringLiteral("noviraz1"), [](QDialog* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>()->text(), QStringLiteral("9.Z"));
        click(d, QStringLiteral("OK"));
    });
    typeIntoCell(ana, PupilModel::Class, QStringLiteral("9.Z"));
    EXPECT_TRUE(added.ran());
    EXPECT_EQ(reg().row(ana).text(QStringLiteral("razred")), QStringLiteral("9.Z"));
    EXPECT_NE(f.table(QStringLiteral("razredi")).findEqual(QStringLiteral("razred"), QStringLiteral("9.Z")),
              0);
}

TEST_F(PupilListTest, AClassTypedInSmallLettersIsTheListsClassAndAnAddedOneIsThePupils)
{
    // Added before opening, which brings the class list to three entries.
    f.table(QStringLiteral("razredi")).append({{QStringLiteral("razred"), QStringLiteral("4.Z")}});
    open();
    typeIntoCell(ana, PupilModel::Class, QStringLiteral("4.z"));
    EXPECT_TRUE(f.ui().asked.empty()) << "the list holds the class";
    EXPECT_EQ(reg().row(ana).text(QStringLiteral("razred")), QStringLiteral("4.Z"))
        << "in the list's spelling";
    EXPECT_EQ(model()->data(cell(ana, PupilModel::Class), Qt::DisplayRole).toString(), QStringLiteral("4.Z"));
    // The leading space and the small letter are both ignored in the comparison, and the pupil
    // gets 2.B as the list spells it.
    typeIntoCell(ivo, PupilModel::Class, QStringLiteral(" 2.b"));
    EXPECT_EQ(reg().row(ivo).text(QStringLiteral("razred")), QStringLiteral("2.B"));
    EXPECT_EQ(f.table(QStringLiteral("razredi")).count(), 3) << "nothing added";

    // No class in the list matches 4.q in any case, so it counts as new. It is then stored as
    // typed, with its small letter; the list's spelling applies just to classes it already holds.
    f.ui().answer(QStringLiteral("yes"));
    WhenModal added(QStringLiteral("noviraz1"), [](QDialog* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>()->text(), QStringLiteral("4.q"));
        click(d, QStringLiteral("OK"));
    });
    typeIntoCell(ana, PupilModel::Class, QStringLiteral("4.q"));
    ASSERT_TRUE(added.ran());
    EXPECT_EQ(f.ui().last(QStringLiteral("question"))->text,
              QStringLiteral("Nepoznat razred (4.q). Želite li upisati novi razred?"));
    EXPECT_EQ(reg().row(ana).text(QStringLiteral("razred")), QStringLiteral("4.q"))
        << "the class agreed to be added";
    EXPECT_NE(f.table(QStringLiteral("razredi")).findEqual(QStringLiteral("razred"), QStringLiteral("4.q")),
              0);

    // Changed in the new-class screen before OK: the pupil takes the class as it was added.
    f.ui().answer(QStringLiteral("yes"));
    WhenModal changed(QStringLiteral("noviraz1"), [](QDialog* d) {
        auto* line = d->findChild<QLineEdit*>();
        line->selectAll();
        type(line, QStringLiteral("5.R"));
        click(d, QStringLiteral("OK"));
    });
    // The typed 5r is merely the starting text of the form. The form's handler replaces it with
    // 5.R, and that is what must reach the pupil.
    typeIntoCell(mia, PupilModel::Class, QStringLiteral("5r"));
    ASSERT_TRUE(changed.ran());
    EXPECT_EQ(reg().row(mia).text(QStringLiteral("razred")), QStringLiteral("5.R"));
}

TEST_F(PupilListTest, ClassChoiceWritesTheChosenClass)
{
    open();
    clickCell(ana, PupilModel::Code);
    WhenModal choice(QStringLiteral("trazi2suc"), [](QDialog* d) {
        auto* rows = d->findChild<QTableWidget*>(QStringLiteral("list"));
        EXPECT_EQ(rows->currentItem()->text(), QStringLiteral("1.A")) << "opens on the pupil's class";
        // The class list holds 1.A and 2.B, so one step down from the pupil's class selects 2.B.
        QTest::keyClick(rows, Qt::Key_Down);
        click(d, QStringLiteral("OK"));
    });
    clickButton(QStringLiteral("izbor razreda"));
    ASSERT_TRUE(choice.ran());
    EXPECT_EQ(reg().row(ana).text(QStringLiteral("razred")), QStringLiteral("2.B"));
    // The cursor was in the code column and has moved to the class column of the same pupil, whose
    // new class now also shows in the button caption.
    EXPECT_EQ(grid()->currentIndex().column(), int(PupilModel::Class));
    EXPECT_EQ(list->button(QStringLiteral("označi 2.B")) != nullptr, true);
}

TEST_F(PupilListTest, TopAndBottomButtonsAndTheSecondPageOfTheForm)
{
    open();
    clickButton(QStringLiteral("dno"));
    EXPECT_EQ(reg().recno(), mia);
    clickButton(QStringLiteral("vrh"));
    EXPECT_EQ(reg().recno(), ana);

    // Without the file the button must give one message naming it and make no call to the system.
    ASSERT_TRUE(
        QFile::remove(f.path(QStringLiteral("str2.pdf"))));  // init writes it; a folder may have lost it
    clickButton(QStringLiteral("tisk.5 str.2"));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("str2.pdf")));
    EXPECT_TRUE(f.os().calls.empty());

    // An empty file is enough, since the button hands the path to the system. It has to be closed
    // before the click so that it is on disk and no longer held open.
    QFile pdf(f.path(QStringLiteral("str2.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    clickButton(QStringLiteral("tisk.5 str.2"));
    ASSERT_EQ(f.os().calls.size(), 1u);
    EXPECT_EQ(f.os().calls[0].what, QStringLiteral("open"));
    EXPECT_EQ(f.os().calls[0].program, f.path(QStringLiteral("str2.pdf")));
}

TEST_F(PupilListTest, RegistrationButtonsMarkTheCurrentPupilAndCountTheMarked)
{
    reg().replace(ana, {{selekt, true}});
    reg().replace(ivo, {{selekt, true}});
    // Starts at a value that no count can have, so a link that was not called is told apart from a
    // count of zero.
    int counted = -1;
    std::optional<app::Half> formHalf;
    pupils::PupilListLinks links;
    // Stands in for the real screen and records what it is given. The lambdas refer to local
    // variables, so those have to outlive the clicks below.
    links.registrationList = [&](app::App&, QWidget*, app::Half half, int markedCount) {
        EXPECT_EQ(half, app::Half::First);
        counted = markedCount;
    };
    links.registrationForm = [&](app::App&, QWidget*, app::Half half) { formHalf = half; };
    // Set before opening, so the list starts filtered and Ivo is hidden although he is marked.
    f.app().settings.set(QStringLiteral("korprikazcov"), 2);
    open(app::Half::First, links);
    clickCell(mia, PupilModel::Code);
    clickButton(QStringLiteral("spisak i datoteka za prijavu"));
    EXPECT_TRUE(reg().row(mia).flag(selekt));
    // Ana and Ivo were marked beforehand and the button marks Mia, the current pupil: three in
    // all. Counting through the filter would give two.
    EXPECT_EQ(counted, 3) << "every marked pupil, also one the filter hides";
    EXPECT_EQ(reg().recno(), mia);
    clickButton(QStringLiteral("tiskanica 5"));
    EXPECT_EQ(formHalf, app::Half::First);
}

TEST_F(PupilListTest, BecomingActiveAppliesTheDisplayFilterWithoutMovingTheRecord)
{
    open();
    clickCell(luka, PupilModel::Code);
    // The setting changes while the screen is open, as another screen could do it, and takes
    // effect on activation. Luka works, so he stays visible and can remain current.
    f.app().settings.set(QStringLiteral("korprikazcov"), 2);
    list->activated();
    EXPECT_EQ(gridCodes(), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_TRUE(radio(QStringLiteral("prikaži samo koje rade"))->isChecked());
    EXPECT_EQ(reg().recno(), luka);
    EXPECT_EQ(model()->recnoAt(grid()->currentIndex().row()), luka);
    list.reset();
    EXPECT_TRUE(reg().hasFilter()) << "the filter stays on the register when the screen is left";
}

TEST_F(PupilListTest, SecondHalfListWorksOnCov2)
{
    f.addPupil(cov2, QStringLiteral("8"), QStringLiteral("Tea"), QStringLiteral("Tomić"),
               QStringLiteral("3.B"));
    // Puts the register on pupil 3 after the addition, since the deletion below acts on the
    // current pupil.
    f.table(cov2).first();
    open(app::Half::Second);
    EXPECT_EQ(list->objectName(), cov2);
    EXPECT_EQ(gridCodes(), (QStringList{QStringLiteral("3"), QStringLiteral("8")}));
    f.ui().answer(QStringLiteral("Da"));
    clickButton(QStringLiteral("briši učenika"));
    // Rows in promet are found by code, and the rows with code 3 block the deletion in this
    // register just as they do in cov1.
    EXPECT_FALSE(f.table(cov2).row(1).deleted()) << "cov2's pupil 3 has practice days too";
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->text,
              QStringLiteral("Luka Šarić ne može se pobrisati jer ima promet."));
}

TEST_F(PupilListTest, MainMenuButtonsOpenTheListsOnTheFirstSelectedPupil)
{
    // Mia is marked while the register stands on Ana, so opening on Mia shows that the menu looked
    // for the marked pupil.
    reg().replace(mia, {{selekt, true}});
    const shell::Screens screens = shell::programScreens();
    shell::MainMenu menu(f.app(), screens, nullptr);
    menu.show();
    int current = 0;
    // The list's object name is the name of its table, which is how the handler recognises it. The
    // reject at its end is needed, because the click on the menu does not return while the list is
    // open.
    WhenModal opened(cov1, [&](QDialog* d) {
        auto* l = qobject_cast<pupils::PupilList*>(d);
        current = l->model()->recnoAt(l->grid()->currentIndex().row());
        d->reject();
    });
    QTest::mouseClick(menu.button(QStringLiteral("učenici (1-8 mj.)")), Qt::LeftButton);
    EXPECT_TRUE(opened.ran());
    EXPECT_EQ(current, mia);
    WhenModal second(cov2, [&](QDialog* d) { d->reject(); });
    QTest::mouseClick(menu.button(QStringLiteral("učenici (9-12 mj.)")), Qt::LeftButton);
    EXPECT_TRUE(second.ran());
}

}  // namespace
