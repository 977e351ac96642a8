// The entry screen and the yearly report when a table they read is dropped under them by a second
// connection: every action tells the user, the screen goes on (or closes as its "X" does), and the
// tables that were not concerned are as they were in the file.
#include <gtest/gtest.h>

#include "canceldialogs.h"
#include "damage.h"
#include "testfolder.h"

#include "computation/entrygrid.h"
#include "computation/entrymodel.h"
#include "computation/entryscreen.h"
#include "computation/reportdialog.h"
#include "shell/menusteps.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using testing_support::CancelDialogs;
using testing_support::dumpOfFile;
using testing_support::TestFolder;

namespace {

// The name is used three times over: it is the table to drop, the word told() looks for in the
// messages, and the suffix of the test's name, so it may hold only letters, digits and
// underscores.
struct Case {
    const char* dropped;
};

// Both registers, the classes and promet are filled before a test begins. Dropping is left to the
// tests, because the screen must be open before the table goes and the report must be opened after
// it.
struct ComputationWithoutTable : ::testing::TestWithParam<Case> {
    TestFolder f;

    void SetUp() override
    {
        f.start();
        for (const char* c : {"1.A", "2.B"})
            f.table(QStringLiteral("razredi")).append({{QStringLiteral("razred"), QString::fromLatin1(c)}});
        for (const char* reg : {"cov1", "cov2"}) {
            f.addPupil(QString::fromLatin1(reg), QStringLiteral("1"), QStringLiteral("Ana"),
                       QStringLiteral("Horvat"), QStringLiteral("1.A"));
            f.addPupil(QString::fromLatin1(reg), QStringLiteral("2"), QStringLiteral("Ivo"),
                       QStringLiteral("Babić"), QStringLiteral("2.B"));
        }
        // Two rows, since the action "another row" moves to row index 1 of the model.
        for (const char* code : {"1", "2"})
            f.table(QStringLiteral("promet"))
                .append({{QStringLiteral("sobr"), QStringLiteral("0108")},
                         {QStringLiteral("scov"), QString::fromLatin1(code)},
                         {QStringLiteral("svp"), QStringLiteral("20")},
                         {QStringLiteral("dana1"), 3}});
        // told() searches all the messages kept so far, so those of the start have to go first.
        f.ui().clear();
    }
    QString dropped() const { return QString::fromLatin1(GetParam().dropped); }
    // The list comes by value, so taking the dropped name out leaves the caller's list whole for
    // the second call. The dumps keep the order of the names and can be compared as lists: four of
    // them when cov1 is dropped, five when promet is, which is not in the list.
    QStringList others(QStringList tables)
    {
        tables.removeAll(dropped());
        QStringList out;
        for (const QString& t : tables)
            out << dumpOfFile(f.dir(), t);
        return out;
    }
    // Only the table's name is looked for; the wording of the message is left free.
    bool told()
    {
        for (const QString& m : f.ui().messages())
            if (m.contains(dropped()))
                return true;
        return false;
    }
};

TEST_P(ComputationWithoutTable, EveryActionOfTheEntryScreenTellsTheUser)
{
    shell::prepareComputation(f.app(), app::Half::First);
    computation::EntryScreen screen(f.app(), app::Half::First);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    const QStringList untouched{QStringLiteral("cov1"), QStringLiteral("cov2"), QStringLiteral("razredi"),
                                QStringLiteral("grop"), QStringLiteral("ljudivp")};
    // Taken while the table still exists and before any action, to be compared once the screen is
    // closed.
    const QStringList before = others(untouched);
    testing_support::dropTable(f.dir(), dropped());
    CancelDialogs cancel({screen.objectName()});

    computation::EntryModel* model = screen.model();
    // The button is looked up when the action runs, not when the list is built. A failed ASSERT_NE
    // leaves only the inner lambda, so the remaining actions still run.
    const auto button = [&screen](const char* caption) {
        return [&screen, caption] {
            QPushButton* b = screen.button(QString::fromUtf8(caption));
            ASSERT_NE(b, nullptr) << caption;
            QTest::mouseClick(b, Qt::LeftButton);
        };
    };
    // The actions share one screen and one model, so each starts from what the one before it left.
    const std::vector<std::pair<const char*, std::function<void()>>> actions{
        {"days typed",
         [&] { model->setData(model->index(0, model->columnOf(1)), QStringLiteral("7"), Qt::EditRole); }},
        {"another row", [&] { screen.grid()->setCurrentIndex(model->index(1, model->columnOf(2))); }},
        {"upiši", button("upiši")},
        {"izbor učenika", button("izbor učenika")},
        {"promjena razreda", button("promjena razreda")},
        {"briši", button("briši")},
        {"povratak brisanih", button("povratak brisanih")},
        {"ispis obračuna", button("ispis obračuna")},
        {"vrh", button("vrh")},
        {"dno", button("dno")},
        {"pregled", button("pregled")},
        {"unos", button("unos")},
    };
    for (const auto& [name, act] : actions) {
        // Without this a message of an earlier action would satisfy told() for the next one.
        f.ui().clear();
        testing_support::touchFile(f.dir());
        act();
        EXPECT_TRUE(told()) << name << ": " << f.ui().messages().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(screen.isVisible()) << name;
    }
    // "X" is kept out of the list because the loop expects the screen to stay visible, and this
    // button must close it.
    f.ui().clear();
    testing_support::touchFile(f.dir());
    button("X")();
    EXPECT_TRUE(told()) << "X";
    EXPECT_FALSE(screen.isVisible()) << "X closes the screen all the same";
    EXPECT_EQ(others(untouched), before) << "the other tables are as they were";
}

TEST_P(ComputationWithoutTable, TheYearlyReportTellsTheUserAndWritesNothing)
{
    testing_support::dropTable(f.dir(), dropped());
    testing_support::touchFile(f.dir());
    // Queued before the call that blocks: the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<computation::PrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("piši"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    computation::openYearlyReportDialog(f.app(), nullptr);
    EXPECT_TRUE(told()) << f.ui().messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(QFile::exists(f.path(QStringLiteral("ispis.html")))) << "no page from a part of the data";
    EXPECT_TRUE(f.os().calls.empty()) << "nothing opened";
}

// Two tests over three tables make six runs, named by the table instead of by an index.
INSTANTIATE_TEST_SUITE_P(Tables, ComputationWithoutTable,
                         ::testing::Values(Case{"promet"}, Case{"cov1"}, Case{"razredi"}),
                         [](const ::testing::TestParamInfo<Case>& c) {
                             return std::string(c.param.dropped);
                         });

}  // namespace
