// The class list on the page "razredi": rename with its duplicate check, a new row below the last,
// the new-class dialogs, the deletion with its two questions and the three printouts.

#include <gtest/gtest.h>

#include "damage.h"
#include "testfolder.h"
#include "typing.h"

#include "settings/classlist.h"
#include "settings/classprints.h"
#include "settings/newclass.h"
#include "settings/settingsscreen.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using settings::SettingsScreen;
using testing_support::sameAsGolden;
using testing_support::TestFolder;
using testing_support::type;

namespace {

const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");

// The folder is declared before the screen, so the screen is destroyed first, while the
// application it works on still exists. The view belongs to the screen and is null until
// openPage() has run.
struct ClassesTest : ::testing::Test {
    TestFolder f;
    std::unique_ptr<SettingsScreen> screen;
    QTableView* view = nullptr;

    void SetUp() override
    {
        f.start();
        f.ui().clear();  // the first start's reports of missing files
    }

    store::Table& classes() { return f.table(QStringLiteral("razredi")); }
    // Records are numbered from 1 in the order given, whatever order the list shows later: with
    // 2.B, 1.A the record of 2.B is 1. Tests that use record numbers rely on this. The first
    // record is made current at the end.
    void addClasses(const QStringList& names)
    {
        for (const QString& n : names)
            classes().append({{QStringLiteral("razred"), n}});
        classes().first();
    }
    // Reads the names from the table, while shown() reads them from the model behind the view.
    // Tests compare both, so that a change stored but not displayed, or displayed but not stored,
    // is noticed.
    QStringList names()
    {
        QStringList out;
        classes().forEach([&](const store::Row& r) { out << r.text(QStringLiteral("razred")); });
        return out;
    }
    QStringList shown()
    {
        QStringList out;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            out << view->model()->index(row, 0).data().toString();
        return out;
    }
    // The screen is shown and the page made current because typeName() recognises an open editor
    // by isVisible(), which is false under a hidden parent. An ASSERT needs a function returning
    // void and leaves only this helper, not the test that called it.
    void openPage()
    {
        screen = std::make_unique<SettingsScreen>(f.app());
        screen->show();
        screen->pages()->setCurrentWidget(screen->findChild<QWidget*>(QStringLiteral("razredi")));
        view = screen->findChild<QTableView*>(QStringLiteral("classList"));
        ASSERT_NE(view, nullptr);
    }
    // Takes the row as displayed, counted from 0, not the record number, which counts from 1 and
    // does not follow the sorting.
    void goRow(int row) { view->setCurrentIndex(view->model()->index(row, 0)); }
    // Types a name into the current row's cell and leaves it with Enter.
    void typeName(const QString& name)
    {
        // Edits whatever row is current, so a test first moves there with goRow() or with a key.
        view->edit(view->currentIndex());
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : view->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;  // a closed editor is hidden until it is deleted
        ASSERT_NE(editor, nullptr);
        // The old name is removed first; otherwise the typed text could be added to it instead of
        // replacing it.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        type(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits through a posted call, and the list sorts itself after that.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }
    // A dialog or question opened by the button runs inside this call. Answers and onNextModal()
    // handlers must therefore be set up before it.
    void click(const QString& objectName)
    {
        auto* b = screen->findChild<QPushButton*>(objectName);
        ASSERT_NE(b, nullptr) << objectName.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(ClassesTest, TheListShowsTheClassesInOrderAndPaintsTheCurrentRow)
{
    addClasses({QStringLiteral("2.B"), QStringLiteral("1.A"), QStringLiteral("3.C")});
    // Removes record 3, which is 3.C. The list is opened afterwards and must leave the deleted
    // record out.
    classes().remove(3);
    openPage();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1.A"), QStringLiteral("2.B")}));
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("naziv"));
    // Watches the model for inconsistent signals and indexes while the current row changes. In
    // this mode it writes a warning and does not fail the test by itself.
    QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    goRow(1);
    // Row 1 shows 2.B, which was added first and so is record 1. The model and the table must both
    // have moved to that record, not to record 2.
    EXPECT_EQ(qobject_cast<settings::ClassListModel*>(view->model())->current(), 1)
        << "the record number of 2.B";
    EXPECT_EQ(classes().recno(), 1);
    EXPECT_EQ(view->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(222, 255, 222));
    EXPECT_EQ(view->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
}

TEST_F(ClassesTest, RenameToAnExistingNameIsRefusedAndTheOldNameComesBack)
{
    addClasses({QStringLiteral("1.A"), QStringLiteral("2.B")});
    openPage();
    goRow(1);
    typeName(QStringLiteral("1.A"));
    ASSERT_EQ(f.ui().messages(), QStringList{QStringLiteral("Šifra već postoji.")});
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->title, QStringLiteral(" "));
    // The refusal must leave the table as it was and also take the typed text out of the cell,
    // hence both checks.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("1.A"), QStringLiteral("2.B")}));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1.A"), QStringLiteral("2.B")}));

    // Letter case counts here: "1.a" is another class; the list sorts it into place.
    typeName(QStringLiteral("1.a"));
    EXPECT_EQ(f.ui().messages().size(), 1);
    // The rename keeps the record: it is still number 2, only with another name.
    EXPECT_EQ(classes().row(2).text(QStringLiteral("razred")), QStringLiteral("1.a"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1.A"), QStringLiteral("1.a")}));
    EXPECT_EQ(qobject_cast<settings::ClassListModel*>(view->model())->current(), 2)
        << "the renamed class stays the current row";

    typeName(QStringLiteral("1.a"));  // unchanged: no search, no message
    EXPECT_EQ(f.ui().messages().size(), 1);

    // Esc in the cell cancels the edit; it does not close the screen.
    view->edit(view->currentIndex());
    for (QLineEdit* e : view->findChildren<QLineEdit*>())
        if (e->isVisible()) {
            // Something is typed before Esc so that there is a change to throw away; the names are
            // then compared with those before the edit.
            type(e, QStringLiteral("9"));
            QTest::keyClick(e, Qt::Key_Escape);
        }
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("1.A"), QStringLiteral("1.a")}));
}

TEST_F(ClassesTest, MovingBelowTheLastRowAddsAnEmptyClassThatTakesATypedName)
{
    addClasses({QStringLiteral("2.B")});
    openPage();
    goRow(0);
    QTest::keyClick(view, Qt::Key_Down);
    // The rest of the test types into the new record, so it stops here if the Down key did not add
    // one.
    ASSERT_EQ(classes().count(), 2);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("2.B"), QStringLiteral("")})) << "the new row at the end";
    EXPECT_EQ(view->currentIndex().row(), 1);

    typeName(QStringLiteral("2.B"));  // a duplicate, with an empty old name
    EXPECT_EQ(f.ui().messages(), QStringList{QStringLiteral("Šifra već postoji.")});
    // Record 2 is the new row. After the refusal it stays in the table with its empty name and can
    // be typed into again.
    EXPECT_EQ(classes().row(2).text(QStringLiteral("razred")), QString());

    typeName(QStringLiteral("1.A"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("1.A"), QStringLiteral("2.B")}));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1.A"), QStringLiteral("2.B")}));
    // While it had no name the row stood last, at row 1. As 1.A it sorts before 2.B, and the
    // current row has to follow it to row 0.
    EXPECT_EQ(view->currentIndex().row(), 0) << "the new class, sorted into place";
}

TEST_F(ClassesTest, NoviAddsWhatIsTypedAndIzlazAddsNothing)
{
    addClasses({QStringLiteral("1.A")});
    openPage();
    QString caption;
    // The handler is set before the click because the dialog is modal: the click does not return
    // until the dialog closes, so the typing has to happen from inside.
    testing_support::onNextModal([&](QWidget* d) {
        caption = d->windowTitle();
        type(d->findChild<QLineEdit*>(QStringLiteral("razred")), QStringLiteral("1.A"));
        QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("razred")), Qt::Key_Return);  // "Spremi"
    });
    click(QStringLiteral("novi"));
    EXPECT_EQ(caption, QStringLiteral("novi razred"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("1.A"), QStringLiteral("1.A")}))
        << "no check for duplicates";
    EXPECT_EQ(shown().size(), 2);

    // The button is found by its caption. Both ways out, this button and Esc below, are tried with
    // a name already typed, which must be dropped.
    testing_support::onNextModal([&](QWidget* d) {
        type(d->findChild<QLineEdit*>(QStringLiteral("razred")), QStringLiteral("4.D"));
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Izlaz"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    click(QStringLiteral("novi"));
    testing_support::onNextModal([&](QWidget* d) {
        type(d->findChild<QLineEdit*>(QStringLiteral("razred")), QStringLiteral("5.E"));
        QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("razred")), Qt::Key_Escape);
    });
    click(QStringLiteral("novi"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("1.A"), QStringLiteral("1.A")}));
}

TEST_F(ClassesTest, Noviraz1RefusesTheSameNameInAnyCaseAndStaysOpen)
{
    addClasses({QStringLiteral("1.A")});
    QStringList seen;
    // Presses OK in the dialog it is given. The button is found by its caption, and the same
    // helper is used for the refused, the ignored and the accepted attempt.
    auto ok = [](QWidget* d) {
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("OK"))
                QTest::mouseClick(b, Qt::LeftButton);
    };
    testing_support::onNextModal([&](QWidget* d) {
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("razred"));
        seen << edit->text();
        ok(d);  // " 1.a" is 1.A
        // Records "1" while the dialog is still open. The two such entries come from the name that
        // exists and from the empty one.
        seen << QString::number(d->isVisible());
        edit->clear();
        ok(d);  // empty: nothing
        seen << QString::number(d->isVisible());
        type(edit, QStringLiteral("3.c"));
        ok(d);
    });
    // The function returns true because the third attempt, 3.c, was added. The given name is put
    // into the field unchanged, with its leading space, although the check passes over the space
    // and the letter case.
    EXPECT_TRUE(settings::addTypedClassDialog(f.app(), nullptr, QStringLiteral(" 1.a")));
    EXPECT_EQ(seen, (QStringList{QStringLiteral(" 1.a"), QStringLiteral("1"), QStringLiteral("1")}));
    // There is one message for two attempts that added nothing, so an empty name is passed over
    // silently.
    EXPECT_EQ(f.ui().messages(), QStringList{QStringLiteral("Razred već postoji.")});
    EXPECT_EQ(f.ui().last(QStringLiteral("message"))->title, QStringLiteral("razredi"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("1.A"), QStringLiteral("3.c")}));

    // Esc gives false and adds nothing, even though the field already held a name that was free.
    testing_support::onNextModal([&](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_FALSE(settings::addTypedClassDialog(f.app(), nullptr, QStringLiteral("7.G")));
    EXPECT_EQ(names().size(), 2);
}

// A class that another copy of the program added while the dialog was up is found at OK: the check
// and the insert hold one write lock, so the class is not listed twice.
TEST_F(ClassesTest, AClassAnotherCopyAddedMeanwhileIsNotAddedAgain)
{
    addClasses({QStringLiteral("1.A")});
    testing_support::onNextModal([&](QWidget* d) {
        // Writes to the database file directly while the dialog is open, as another copy would.
        // The dialog was opened when 4.Z did not exist, so only a check made at OK can find it;
        // the different letter case must not hide it.
        testing_support::sqlOnFile(f.dir(), QStringLiteral("INSERT INTO razredi (razred) VALUES ('4.Z')"));
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("OK"))
                QTest::mouseClick(b, Qt::LeftButton);
        // A refused OK leaves the dialog open, so it has to be closed here or the call below would
        // not return.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(settings::addTypedClassDialog(f.app(), nullptr, QStringLiteral("4.z")));
    EXPECT_EQ(f.ui().messages(), QStringList{QStringLiteral("Razred već postoji.")});
    // Counts the rows in the file itself: 1.A and the 4.Z written from outside, with no 4.z beside
    // them.
    EXPECT_EQ(testing_support::rowsInFile(f.dir(), QStringLiteral("razredi")), 2);
}

TEST_F(ClassesTest, DeletingAClassWithPupilsInBothRegistersAsksTwiceAndRemovesThem)
{
    addClasses({QStringLiteral("1.A"), QStringLiteral("2.B")});
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Anić"),
               QStringLiteral("2.B"));
    f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Iva"), QStringLiteral("Ivić"),
               QStringLiteral("1.A"));
    f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Eva"), QStringLiteral("Erić"),
               QStringLiteral("2.b"));
    f.addPupil(cov2, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Anić"),
               QStringLiteral("2.B"));
    f.addPupil(cov2, QStringLiteral("4"), QStringLiteral("Tea"), QStringLiteral("Tić"),
               QStringLiteral("2.B"));
    f.table(QStringLiteral("promet"))
        .append({{QStringLiteral("sobr"), QStringLiteral("0108")},
                 {QStringLiteral("scov"), QStringLiteral("1")},
                 {QStringLiteral("razred"), QStringLiteral("2.B")}});
    // A filter left by another screen does not hide pupils from the count.
    f.table(cov2).setFilter(QStringLiteral("scov=\"1\""), [](const store::Row& r) {
        return r.text(QStringLiteral("scov")) == QLatin1String("1");
    });
    openPage();
    goRow(1);
    // One answer for each question, in the order they are asked: first about the class itself,
    // then about its pupils.
    f.ui().answer(QStringLiteral("Da"));
    f.ui().answer(QStringLiteral("Da"));
    click(QStringLiteral("brisi"));

    ASSERT_EQ(f.ui().asked.size(), 2u);
    EXPECT_EQ(f.ui().asked[0].text, QStringLiteral("Zaista želite poništiti razred 2.B ?"));
    // The 3 is one pupil of the first register and two of the second. Code 1 is in both and counts
    // twice, and 2.b is another class. Had the filter on the second register stayed in force, code
    // 4 would be missing and the question would say 2.
    EXPECT_EQ(f.ui().asked[1].text,
              QStringLiteral("Razred ima upisano 3 učenica/učenika. Da li ga svejedno želite izbrisati?"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("1.A")});
    EXPECT_EQ(shown(), QStringList{QStringLiteral("1.A")});
    EXPECT_EQ(f.table(cov1).count(), 2) << "1.A and 2.b stay";
    // Removed pupils are only marked: their records can still be read by number, while count()
    // leaves them out.
    EXPECT_TRUE(f.table(cov1).row(1).deleted());
    EXPECT_FALSE(f.table(cov1).row(1).date(QStringLiteral("datdel")).isValid()) << "no deletion date";
    EXPECT_TRUE(f.table(cov2).row(1).deleted());
    EXPECT_TRUE(f.table(cov2).row(2).deleted());
    EXPECT_EQ(f.table(cov2).filterText(), QStringLiteral("scov=\"1\"")) << "the filter is put back";
    EXPECT_EQ(f.table(QStringLiteral("promet")).count(), 1) << "practice days are not touched";
}

// Deletes record 1, the class 1.A, with different answers. Anything but "Da" stops the deletion,
// and the second question comes only if the class has pupils.
TEST_F(ClassesTest, DeletionAnswersAndTheClassWithoutPupils)
{
    struct Case {
        const char* name;
        QStringList answers;
        int questions;
        QStringList left;
        int pupilsLeft;
    };
    const Case cases[] = {
        {"no to the first question",
         {QStringLiteral("X")},
         1,
         {QStringLiteral("1.A"), QStringLiteral("2.B")},
         1},
        {"no to the second question",
         {QStringLiteral("Da"), QStringLiteral("X")},
         2,
         {QStringLiteral("1.A"), QStringLiteral("2.B")},
         1},
        {"a class without pupils asks once", {QStringLiteral("Da")}, 1, {QStringLiteral("2.B")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so the classes, questions and answers of one case do
        // not reach the next.
        TestFolder g;
        g.start();
        g.ui().clear();
        for (const char* n : {"1.A", "2.B"})
            g.table(QStringLiteral("razredi")).append({{QStringLiteral("razred"), QString::fromLatin1(n)}});
        // The pupil is put in 1.A only where two questions are expected. In the other cases it is
        // in 2.B, so 1.A is empty and there is nothing more to ask.
        g.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Anić"),
                   c.questions == 2 ? QStringLiteral("1.A") : QStringLiteral("2.B"));
        for (const QString& a : c.answers)
            g.ui().answer(a);
        settings::deleteClass(g.app(), 1);
        EXPECT_EQ(int(g.ui().asked.size()), c.questions);
        QStringList left;
        g.table(QStringLiteral("razredi")).forEach([&](const store::Row& r) {
            left << r.text(QStringLiteral("razred"));
        });
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(g.table(cov1).count(), c.pupilsLeft);
    }
}

// An empty name is treated like any other: it matches the pupils whose class is empty. The first
// question then has two spaces before its question mark, one on each side of the missing name.
TEST_F(ClassesTest, DeletingAnEmptyNamedClassDeletesThePupilsWithoutAClass)
{
    addClasses({QString(), QStringLiteral("1.A")});
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Anić"), QString());
    f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Iva"), QStringLiteral("Ivić"),
               QStringLiteral("1.A"));
    f.ui().answer(QStringLiteral("Da"));
    f.ui().answer(QStringLiteral("Da"));
    EXPECT_TRUE(settings::deleteClass(f.app(), 1));
    EXPECT_EQ(f.ui().asked[0].text, QStringLiteral("Zaista želite poništiti razred  ?"));
    EXPECT_EQ(f.ui().asked[1].text,
              QStringLiteral("Razred ima upisano 1 učenica/učenika. Da li ga svejedno želite izbrisati?"));
    // Only the pupil without a class went; the one in 1.A stays.
    EXPECT_EQ(f.table(cov1).count(), 1);
}

// --- the printouts

struct ClassPrintTest : ClassesTest {};

TEST_F(ClassPrintTest, TheListOfClassesWithNoneAndWithSome)
{
    openPage();
    click(QStringLiteral("pisi"));
    EXPECT_TRUE(sameAsGolden(f.path(QStringLiteral("razredi.html")),
                             QStringLiteral("settings/golden/razredi_none.html")));
    // The size is asserted before the first call is read, as there would be no element to look at
    // if nothing had been opened.
    ASSERT_EQ(f.os().calls.size(), 1u);
    EXPECT_EQ(f.os().calls[0].what, QStringLiteral("open"));
    EXPECT_EQ(f.os().calls[0].program, f.path(QStringLiteral("razredi.html")));
    EXPECT_FALSE(f.os().calls[0].maximised) << "a normal window";

    // The last name contains characters with a meaning in HTML, so the expected page also fixes
    // how they are written.
    addClasses({QStringLiteral("2.B"), QStringLiteral("1.A"), QStringLiteral("R&D<1>")});
    f.app().settings.set(QStringLiteral("korcrte"), 3);
    // Writes razredi.html again under the same name, so the first page has to be compared before
    // this call.
    settings::printClassList(f.app());
    EXPECT_TRUE(
        sameAsGolden(f.path(QStringLiteral("razredi.html")), QStringLiteral("settings/golden/razredi.html")));
}

TEST_F(ClassPrintTest, AClassWithoutPupilsPrintsOnlyTheHeadingRow)
{
    addClasses({QStringLiteral("3.C")});
    // Both registers have a pupil, but in another class than the one printed. The printouts must
    // follow the class and not merely find an empty register.
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Anić"),
               QStringLiteral("1.A"));
    f.addPupil(cov2, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Anić"),
               QStringLiteral("1.A"));
    openPage();
    click(QStringLiteral("ispisp1"));
    click(QStringLiteral("ispisp2"));
    EXPECT_TRUE(sameAsGolden(f.path(QStringLiteral("duivjp.html")),
                             QStringLiteral("settings/golden/duivjp_empty.html")));
    EXPECT_TRUE(sameAsGolden(f.path(QStringLiteral("duivjp2.html")),
                             QStringLiteral("settings/golden/duivjp2_empty.html")));
    // Each button opens its own page, the first register's and then the second's, so the second
    // call must name duivjp2.html.
    ASSERT_EQ(f.os().calls.size(), 2u);
    EXPECT_EQ(f.os().calls[1].program, f.path(QStringLiteral("duivjp2.html")));
    const app::Asked* flash = f.ui().last(QStringLiteral("flash"));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->text, QStringLiteral("Gotovo"));
    EXPECT_EQ(flash->timeoutMs, 100);
}

// Of the first register only codes 12 and 3 belong on the page: 5 is in 1.AB, which merely begins
// like 1.A, and 7 is deleted. Code 3 has no birth date, which covers the empty field.
TEST_F(ClassPrintTest, ThePupilsOfAClassInRegisterOrderWithAnEmptyBirthDate)
{
    addClasses({QStringLiteral("1.A")});
    f.addPupil(cov1, QStringLiteral("12"), QStringLiteral("Željka"), QStringLiteral("Šarić"),
               QStringLiteral("1.A"),
               {{QStringLiteral("datrod"), QDate(2010, 3, 9)},
                {QStringLiteral("a1"), QStringLiteral("Rijeka")},
                {QStringLiteral("a2"), QStringLiteral("Ulica Ružica 12")},
                {QStringLiteral("a6"), QStringLiteral("51000")}});
    f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Ivo"), QStringLiteral("Ivić"),
               QStringLiteral("1.A"));
    f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("Other"), QStringLiteral("Class"),
               QStringLiteral("1.AB"));
    f.addPupil(cov1, QStringLiteral("7"), QStringLiteral("Gone"), QStringLiteral("Gone"),
               QStringLiteral("1.A"));
    f.table(cov1).remove(4);
    f.addPupil(cov2, QStringLiteral("3"), QStringLiteral("Ivo"), QStringLiteral("Ivić"),
               QStringLiteral("1.A"));
    // The class is stored with a trailing space here, so the expected page also fixes how such a
    // name compares with 1.A.
    f.addPupil(cov2, QStringLiteral("12"), QStringLiteral("Željka"), QStringLiteral("Šarić"),
               QStringLiteral("1.A "));
    // The orders are set on the tables beforehand, and the pupils were entered as 12, 3 in one
    // register and 3, 12 in the other, so the sequence on the pages does not simply repeat one
    // order of entry.
    f.table(cov1).setOrder(QStringLiteral("scov"));
    f.table(cov2).setOrder(QStringLiteral("scovd"));
    f.app().settings.set(QStringLiteral("korcrte"), 5);
    // The two halves write different files, duivjp.html and duivjp2.html, so both can be printed
    // before either is compared.
    settings::printClassPupils(f.app(), app::Half::First, QStringLiteral("1.A"));
    settings::printClassPupils(f.app(), app::Half::Second, QStringLiteral("1.A"));
    EXPECT_TRUE(
        sameAsGolden(f.path(QStringLiteral("duivjp.html")), QStringLiteral("settings/golden/duivjp.html")));
    EXPECT_TRUE(
        sameAsGolden(f.path(QStringLiteral("duivjp2.html")), QStringLiteral("settings/golden/duivjp2.html")));
}

}  // namespace
