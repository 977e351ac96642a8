// The class page of the settings screen when the class list razredi is dropped under it by a
// second connection, or missing since the start: every action tells the user, the screen goes
// on, and the registers are as they were in the file.
#include <gtest/gtest.h>

#include "canceldialogs.h"
#include "damage.h"
#include "testfolder.h"
#include "typing.h"

#include "settings/settingsscreen.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using settings::SettingsScreen;
using testing_support::CancelDialogs;
using testing_support::dumpOfFile;
using testing_support::TestFolder;

namespace {

// Runs one list of user actions against the class page while its table is gone, in two passes over
// the same folder. The first pass opens the screen with three classes listed and then drops the
// table; the second restarts the program on the file left by the first, so the passes can't be
// swapped. Before each action the recorded messages are cleared, and afterwards told() looks for a
// report naming the table. Dumps from registers(), taken before the drop and after the last
// action, must be equal, and a pass ends by editing and saving on another page.
struct ClassPageWithoutTable : ::testing::Test {
    TestFolder f;

    void SetUp() override
    {
        f.start();
        for (const char* c : {"1.A", "2.B", "3.C"})
            f.table(QStringLiteral("razredi")).append({{QStringLiteral("razred"), QString::fromLatin1(c)}});
        f.addPupil(QStringLiteral("cov1"), QStringLiteral("1"), QStringLiteral("Ana"),
                   QStringLiteral("Horvat"), QStringLiteral("2.B"));
        f.addPupil(QStringLiteral("cov2"), QStringLiteral("1"), QStringLiteral("Ana"),
                   QStringLiteral("Horvat"), QStringLiteral("2.B"));
        f.ui().clear();
    }
    // Dumps the two pupil tables and promet by folder, not through the screen. The class table is
    // left out, since it is the one that goes missing.
    QStringList registers()
    {
        return {dumpOfFile(f.dir(), QStringLiteral("cov1")), dumpOfFile(f.dir(), QStringLiteral("cov2")),
                dumpOfFile(f.dir(), QStringLiteral("promet"))};
    }
    // Accepts any message that contains the table's name, so the exact wording may change without
    // breaking the test.
    bool told()
    {
        for (const QString& m : f.ui().messages())
            if (m.contains(QStringLiteral("razredi")))
                return true;
        return false;
    }
};

TEST_F(ClassPageWithoutTable, EveryActionOfThePageTellsTheUserAndTheScreenGoesOn)
{
    for (const bool sinceStart : {false, true}) {
        SCOPED_TRACE(sinceStart ? "missing since the start" : "dropped under the open screen");
        if (sinceStart) {
            f.restart();
            f.ui().clear();
        }
        SettingsScreen screen(f.app());
        screen.show();
        screen.pages()->setCurrentWidget(screen.findChild<QWidget*>(QStringLiteral("razredi")));
        QCoreApplication::processEvents();
        auto* view = screen.findChild<QTableView*>(QStringLiteral("classList"));
        ASSERT_NE(view, nullptr);
        // Taken before the drop, so the comparison at the end covers the drop as well as the
        // actions.
        const QStringList before = registers();
        if (!sinceStart) {
            // Proves the list was filled while the table still existed; otherwise the actions that
            // need a row could be skipped unnoticed in this pass.
            ASSERT_EQ(view->model()->rowCount(), 3);
            testing_support::dropTable(f.dir(), QStringLiteral("razredi"));
        }
        CancelDialogs cancel({QStringLiteral("difo"), QStringLiteral("noviraz")});
        QAbstractItemModel* model = view->model();
        // Builds the action now and looks the button up only when it runs. The ASSERT leaves just
        // the inner lambda, so the loop still goes on to its own checks.
        const auto button = [&](const char* name) {
            return [&screen, name] {
                auto* b = screen.findChild<QPushButton*>(QString::fromLatin1(name));
                ASSERT_NE(b, nullptr) << name;
                QTest::mouseClick(b, Qt::LeftButton);
            };
        };
        // The actions on a row do nothing when the list could show none.
        struct Action {
            const char* name;
            bool onARow;
            std::function<void()> act;
        };
        // The actions share one screen and run in this order, so a row chosen by one is still the
        // starting point of the next.
        const std::vector<Action> actions{
            {"a row chosen", true, [&] { view->setCurrentIndex(model->index(1, 0)); }},
            {"a name typed", true,
             [&] { model->setData(model->index(0, 0), QStringLiteral("1.Z"), Qt::EditRole); }},
            {"down below the last row", false,
             [&] {
                 // With no rows this asks for row -1, which gives an invalid index, and the key
                 // press then starts without a current row.
                 view->setCurrentIndex(model->index(model->rowCount() - 1, 0));
                 QTest::keyClick(view, Qt::Key_Down);
             }},
            {"novi", false,
             [&] {
                 // The new class typed and "Spremi" pressed; the dialog stays open on failure.
                 QTimer::singleShot(0, [] {
                     auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                     ASSERT_TRUE(d && d->objectName() == QStringLiteral("noviraz"));
                     testing_support::type(d->findChild<QLineEdit*>(), QStringLiteral("5.E"));
                     for (QPushButton* b : d->findChildren<QPushButton*>())
                         if (b->text() == QStringLiteral("Spremi"))
                             QTest::mouseClick(b, Qt::LeftButton);
                     EXPECT_TRUE(d->isVisible()) << "not added: the dialog stays for the user";
                     // Ends the dialog's modal loop, which lets the click that opened it return.
                     d->reject();
                 });
                 // Comes after the timer is set, because the click doesn't return while the dialog
                 // is open; the timer fires inside the dialog's own event loop.
                 button("novi")();
             }},
            {"briši", true, button("brisi")},
            {"popis razreda", false, button("pisi")},
            {"piši 1-8", true, button("ispisp1")},
            {"piši 9-12", true, button("ispisp2")},
            {"the page shown again", false,
             [&] {
                 // Leaves the page first: choosing the tab that is already current would signal no
                 // change.
                 screen.pages()->setCurrentIndex(0);
                 screen.pages()->setCurrentWidget(screen.findChild<QWidget*>(QStringLiteral("razredi")));
             }},
        };
        for (const Action& a : actions) {
            f.ui().clear();
            f.ui().answer(QStringLiteral("Da"));
            // Read before the action, which may itself empty the list. With 0 rows "a name typed"
            // needs no message, while "novi" still does.
            const bool rowsShown = model->rowCount() > 0;
            testing_support::touchFile(f.dir());
            a.act();
            QCoreApplication::processEvents();  // the list sorts itself after a rename, later
            if (!a.onARow || rowsShown) {
                EXPECT_TRUE(told()) << a.name << ": "
                                    << f.ui().messages().join(QStringLiteral(" | ")).toStdString();
            }
            EXPECT_TRUE(screen.isVisible()) << a.name;
        }
        EXPECT_EQ(registers(), before) << "the registers are as they were";

        // The other pages work as ever, and "X" saves the settings.
        f.ui().clear();
        QLineEdit* school = screen.findChild<QLineEdit*>(QStringLiteral("korime1"));
        ASSERT_NE(school, nullptr);
        screen.pages()->setCurrentIndex(0);
        testing_support::retype(school, QStringLiteral("Škola"));
        QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("kraj")), Qt::LeftButton);
        EXPECT_FALSE(screen.isVisible());
        EXPECT_EQ(f.app().settings.text(QStringLiteral("korime1")), QStringLiteral("Škola"));
    }
}

}  // namespace
