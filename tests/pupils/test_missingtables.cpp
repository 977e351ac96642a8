// The pupil screens when a table they read is dropped under them by another connection: every
// action still runs inside the error boundary, the user reads a message that names the table, the
// screen stays open, and the tables that were not concerned are as they were in the file. (Should
// an error escape a step, the application's last net would catch it and fail the test.)
#include <gtest/gtest.h>

#include "canceldialogs.h"
#include "damage.h"
#include "pupilscreens.h"

#include "pupils/pupilform.h"
#include "pupils/pupillist.h"
#include "pupils/pupilmodel.h"
#include "pupils/pupilrecords.h"

#include <QTableView>

using namespace pupils_test;
using pupils::PupilModel;
using testing_support::CancelDialogs;
using testing_support::dumpOfFile;
using testing_support::TestFolder;

namespace {

const QString cov1 = QStringLiteral("cov1");

struct MissingTableTest : ::testing::Test {
    TestFolder f;
    int ana = 0, ivo = 0;

    void SetUp() override
    {
        f.start();
        for (const char* c : {"1.A", "2.B"})
            f.table(QStringLiteral("razredi")).append({{QStringLiteral("razred"), QString::fromLatin1(c)}});
        ana = f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
                         QStringLiteral("1.A"), {{QStringLiteral("sgrop"), QStringLiteral("1")}});
        ivo = f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), QStringLiteral("Babić"),
                         QStringLiteral("2.B"));
        f.table(QStringLiteral("promet"))
            .append({{QStringLiteral("sobr"), QStringLiteral("0108")},
                     {QStringLiteral("scov"), QStringLiteral("1")}});
        f.table(QStringLiteral("ljudivp")).append({{QStringLiteral("scov"), QStringLiteral("1")}});
        f.ui().clear();
    }
    // What the file holds of the tables that are not dropped.
    QStringList files(const QStringList& tables)
    {
        QStringList out;
        for (const QString& t : tables)
            out << dumpOfFile(f.dir(), t);
        return out;
    }
    bool toldAbout(const QString& table)
    {
        for (const QString& m : f.ui().messages())
            if (m.contains(table))
                return true;
        return false;
    }
};

// The list: a row clicked, a class typed into the grid, and every button that reads the tables.
// Before each action another connection writes to the file, so that the action is the one that
// meets the dropped table.
struct ListCase {
    const char* dropped;
};

class ListWithoutTable : public MissingTableTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListWithoutTable, EveryActionTellsTheUserAndTheListGoesOn)
{
    const QString dropped = QString::fromLatin1(GetParam().dropped);
    QStringList others{QStringLiteral("cov2"), QStringLiteral("promet"), QStringLiteral("ljudivp"),
                       QStringLiteral("razredi"), QStringLiteral("grop")};
    others.removeAll(dropped);
    pupils::PupilList list(f.app(), app::Half::First);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    const QStringList before = files(others);
    const int pupils = testing_support::rowsInFile(f.dir(), cov1);
    testing_support::dropTable(f.dir(), dropped);
    CancelDialogs cancel({cov1, QStringLiteral("trazicov")});

    QTableView* grid = list.grid();
    PupilModel* model = list.model();
    const auto clickRow = [&](int recno) {
        const QModelIndex at = model->index(model->rowOf(recno), PupilModel::Class);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    };
    std::vector<std::pair<QString, std::function<void()>>> actions{
        {QStringLiteral("a row clicked"), [&] { clickRow(ana); }},
        {QStringLiteral("a class typed"),
         [&] {
             model->setData(model->index(model->rowOf(ana), PupilModel::Class), QStringLiteral("2.b"),
                            Qt::EditRole);
         }},
        {QStringLiteral("traži"),
         [&] {
             QTimer::singleShot(0, [] {  // the search for code 1, answered as the user answers it
                 auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                 ASSERT_TRUE(d && d->objectName() == QStringLiteral("trazicov"));
                 type(lineOf(d, QStringLiteral("trazi01")), QStringLiteral("1"));
                 click(d, QStringLiteral("OK"));
                 if (d->isVisible())
                     d->reject();
             });
             QTest::mouseClick(list.button(QStringLiteral("traži")), Qt::LeftButton);
         }},
        {QStringLiteral("a name typed"),
         [&] {
             model->setData(model->index(model->rowOf(ana), PupilModel::Name2), QStringLiteral("Kos"),
                            Qt::EditRole);
         }},
    };
    for (const char* caption : {"izbor razreda", "vrh", "dno", "označi sve", "odznači sve", "briši učenika",
                                "briši označene", "novi", "promjeni", "oznaciRazred", "odznaciRazred"}) {
        actions.push_back({QString::fromUtf8(caption), [&list, caption] {
                               QPushButton* b = list.button(QString::fromUtf8(caption));
                               if (!b)
                                   b = list.findChild<QPushButton*>(QString::fromUtf8(caption));
                               ASSERT_NE(b, nullptr) << caption;
                               QTest::mouseClick(b, Qt::LeftButton);
                           }});
    }
    for (const auto& [name, act] : actions) {
        f.ui().clear();
        f.ui().answer(QStringLiteral("Da"));  // briši: yes, so that the delete runs
        testing_support::touchFile(f.dir());
        act();
        EXPECT_TRUE(toldAbout(dropped))
            << name.toStdString() << ": " << f.ui().messages().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(list.isVisible()) << name.toStdString();
        clickRow(ivo);  // the cursor back where the next action expects it
    }
    EXPECT_EQ(files(others), before) << "the other tables are as they were";
    if (dropped != cov1) {
        EXPECT_EQ(testing_support::rowsInFile(f.dir(), cov1), pupils);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, ListWithoutTable,
                         ::testing::Values(ListCase{"razredi"}, ListCase{"cov1"}, ListCase{"promet"}),
                         [](const ::testing::TestParamInfo<ListCase>& c) {
                             return std::string(c.param.dropped);
                         });

// The edit form: the choices read the tables, and so do entering and leaving the municipality
// code when its table is closed (missing since the start). OK stores what it can.
TEST_F(MissingTableTest, TheEditFormTellsTheUserWhenMunicipalitiesOrClassesAreGone)
{
    const QStringList untouched{QStringLiteral("cov2"), QStringLiteral("promet"), QStringLiteral("ljudivp")};
    for (const char* dropped : {"grop", "razredi"})
        testing_support::dropTable(f.dir(), QString::fromLatin1(dropped));
    for (const bool sinceStart : {false, true}) {
        SCOPED_TRACE(sinceStart ? "missing since the start" : "dropped under the open form");
        if (sinceStart)
            f.restart();  // the tables that are gone stay closed
        const QStringList before = files(untouched);
        pupils::PupilForm form(f.app(), app::Half::First, pupils::FormKind::Edit,
                               pupils::entryOf(f.table(cov1), ana), ana);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        CancelDialogs cancel({form.objectName()});
        QLineEdit* place = form.field(QStringLiteral("sgrop"));
        // The store reports the first table it misses when it reads the file again, so a message
        // may name either of the two.
        struct Action {
            const char* name;
            bool told;  // false where the name is read from the records in memory
            std::function<void()> act;
        };
        const std::vector<Action> actions{
            {"entering the code", sinceStart, [&] { place->setFocus(); }},
            {"leaving the code", sinceStart,
             [&] {
                 type(place, QStringLiteral("2"));
                 form.field(QStringLiteral("imecov"))->setFocus();
             }},
            {"izbor općine", true, [&] { click(&form, QStringLiteral("izbor općine")); }},
            {"izbor razreda", true, [&] { click(&form, QStringLiteral("izbor razreda")); }},
        };
        for (const Action& a : actions) {
            f.ui().clear();
            testing_support::touchFile(f.dir());
            a.act();
            if (a.told) {
                EXPECT_TRUE(toldAbout(QStringLiteral("grop")) || toldAbout(QStringLiteral("razredi")))
                    << a.name << ": " << f.ui().messages().join(QStringLiteral(" | ")).toStdString();
            }
            EXPECT_TRUE(form.isVisible()) << a.name;
        }
        QLineEdit* surname = form.field(QStringLiteral("prezcov"));
        surname->selectAll();
        type(surname, QStringLiteral("Horvatić"));
        click(&form, QStringLiteral("OK"));
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(f.table(cov1).row(ana).text(QStringLiteral("prezcov")), QStringLiteral("Horvatić"))
            << "the register is there";
        EXPECT_EQ(files(untouched), before);
    }
}

}  // namespace
