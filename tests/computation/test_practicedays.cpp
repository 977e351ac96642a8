// The rules of the practice-days rows without windows: name lookups, restorable rows, totals,
// fresh names, and the steps of adding pupils by class.
#include <gtest/gtest.h>

#include "testfolder.h"

#include "computation/addpupils.h"
#include "computation/entryscreenstate.h"
#include "computation/practicedays.h"
#include "shell/menusteps.h"

#include <QRegularExpression>

using testing_support::TestFolder;
using namespace computation;

namespace {

const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");
const QString promet = QStringLiteral("promet");

// For texts with Croatian letters: the literals are read as UTF-8.
QString s(const char* text) { return QString::fromUtf8(text); }

// Rows made with row() hold only the fields a test names. It returns the record number, which goes
// on to remove() and row(n); numbers start at 1, so the first row appended to an empty promet is
// record 1.
struct PracticeDays : ::testing::Test {
    TestFolder f;
    void SetUp() override { f.start(); }
    store::Table& t(const QString& name) { return f.table(name); }
    int row(const QVariantMap& values) { return t(promet).append(values); }
};

// The half chooses the register and korimpr the order of the name: 1 puts the first name first, 2
// the surname. With "  Ana" stored, order 1 gives "Ana Horvat" without the leading blanks, while
// order 2 joins "Horvat", one blank and "  Ana", which leaves three blanks in the middle.
TEST_F(PracticeDays, NameLookupsFollowTheRegisterOfThePeriodAndTheNameOrderSetting)
{
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("  Ana"), QStringLiteral("Horvat"));
    f.addPupil(cov1, QStringLiteral("10"), s("Šime"), s("Šarić"));
    f.addPupil(cov2, QStringLiteral("1"), QStringLiteral("Ivo"), s("Babić"));
    // Added and then deleted, so that code 7 has a record in cov1 which a lookup must pass over.
    const int gone = f.addPupil(cov1, QStringLiteral("7"), QStringLiteral("Ena"), QStringLiteral("Kos"));
    t(cov1).remove(gone, f.app().today());

    struct Case {
        app::Half half;
        int korimpr;
        QString code;
        QString name;
    };
    // A code that is not found comes back followed by 100 blanks, and an empty or blank code gives
    // a single blank. Codes are compared as whole texts once trailing blanks are off: "01" does
    // not find "1", and "10" does not find "1" in cov2.
    const Case cases[] = {
        {app::Half::First, 1, QStringLiteral("1"), QStringLiteral("Ana Horvat")},
        {app::Half::First, 2, QStringLiteral("1"),
         QStringLiteral("Horvat   Ana")},                                // the first name as stored
        {app::Half::First, 1, QStringLiteral("10  "), s("Šime Šarić")},  // trailing blanks aside
        {app::Half::Second, 1, QStringLiteral("1"), s("Ivo Babić")},     // the other register
        {app::Half::Second, 2, QStringLiteral("1"), s("Babić Ivo")},
        {app::Half::First, 1, QString(), QStringLiteral(" ")},  // an empty code: one blank
        {app::Half::First, 1, QStringLiteral("   "), QStringLiteral(" ")},
        {app::Half::First, 1, QStringLiteral("01"),
         QStringLiteral("01") + QString(100, QLatin1Char(' '))},  // never a prefix or a number
        {app::Half::First, 1, QStringLiteral("7"),
         QStringLiteral("7") + QString(100, QLatin1Char(' '))},  // a deleted pupil is not found
        {app::Half::Second, 1, QStringLiteral("10"),
         QStringLiteral("10") + QString(100, QLatin1Char(' '))},  // not in cov2
    };
    for (const Case& c : cases) {
        // Set anew before each lookup: the first two cases differ in nothing but korimpr, so a
        // name remembered from one order would fail in the other.
        f.app().settings.set(QStringLiteral("korimpr"), c.korimpr);
        EXPECT_EQ(pupilDisplayName(f.app(), c.half, c.code), c.name)
            << "half " << app::halfYear(c.half).number << ", korimpr " << c.korimpr << ", code '"
            << c.code.toStdString() << "'";
    }
}

// A lookup happens while a screen may stand on a record, so it must not show in the register's
// order, filter or current record, nor in which table is selected.
TEST_F(PracticeDays, NameLookupsLeaveTheRegisterAndTheSelectedTableAsFound)
{
    f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
               QStringLiteral("2.A"));
    const int ivo =
        f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), s("Babić"), QStringLiteral("1.A"));
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Eva"), QStringLiteral("Kos"),
               QStringLiteral("1.A"));
    store::Table& reg = t(cov1);
    // Order, filter, current record and selected table are all set to something a careless lookup
    // would change. The filter lets through the two pupils of 1.A and hides code 3, which is in
    // 2.A.
    reg.setOrder(QStringLiteral("porecov"));
    reg.setFilter(QStringLiteral("razred=\"1.A\""), [](const store::Row& r) {
        return r.text(QStringLiteral("razred")) == QLatin1String("1.A");
    });
    reg.go(ivo);
    // Another table than the one looked up, so that a lookup which selects cov1 and does not go
    // back is noticed.
    f.app().store.select(promet);
    const std::vector<int> visibleBefore = reg.visible();

    // The filter hides Ana; the lookup still finds her, as the register holds her.
    EXPECT_EQ(pupilDisplayName(f.app(), app::Half::First, QStringLiteral("3")), QStringLiteral("Ana Horvat"));
    EXPECT_EQ(pupilDisplayName(f.app(), app::Half::First, QStringLiteral("1")), QStringLiteral("Eva Kos"));
    // Trimmed, because a code that is not found comes back padded with blanks.
    EXPECT_EQ(pupilDisplayName(f.app(), app::Half::First, QStringLiteral("99")).trimmed(),
              QStringLiteral("99"));

    EXPECT_EQ(reg.order(), QStringLiteral("porecov"));
    EXPECT_EQ(reg.filterText(), QStringLiteral("razred=\"1.A\""));
    EXPECT_EQ(reg.visible(), visibleBefore);
    EXPECT_EQ(reg.recno(), ivo);
    EXPECT_EQ(f.app().store.selectedName(), promet);
}

// Each step changes the register and asks again at once. Whatever a lookup keeps between calls
// must therefore give way to a replaced name, a replaced code, an appended record, a deleted
// record and a reopened table.
TEST_F(PracticeDays, NameLookupsSeeEveryChangeOfTheRegister)
{
    const int ana = f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    store::Table& reg = t(cov1);
    EXPECT_EQ(pupilDisplayName(f.app(), app::Half::First, QStringLiteral("5")), QStringLiteral("Ana Horvat"));

    reg.replace(ana, {{QStringLiteral("prezcov"), s("Horvatić")}});
    EXPECT_EQ(pupilDisplayName(f.app(), app::Half::First, QStringLiteral("5")), s("Ana Horvatić"))
        << "a renamed pupil";

    // The one pupil with code 5 becomes 6, so the old code must stop being found and the new one
    // must be found.
    reg.replace(ana, {{QStringLiteral("scov"), QStringLiteral("6")}});
    EXPECT_EQ(pupilDisplayName(f.app(), app::Half::First, QStringLiteral("5")).trimmed(), QStringLiteral("5"))
        << "a changed code";
    EXPECT_EQ(pupilDisplayName(f.app(), app::Half::First, QStringLiteral("6")), s("Ana Horvatić"));

    // Ana has code 6 by now, which makes Eva the first record with code 5. Ida, appended after her
    // with the same code, stays hidden behind her until Eva is deleted.
    const int second = f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("Eva"), QStringLiteral("Kos"));
    EXPECT_EQ(pupilDisplayName(f.app(), app::Half::First, QStringLiteral("5")), QStringLiteral("Eva Kos"))
        << "an appended pupil";
    f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("Ida"), QStringLiteral("Lah"));
    EXPECT_EQ(pupilDisplayName(f.app(), app::Half::First, QStringLiteral("5")), QStringLiteral("Eva Kos"))
        << "the first in record order";

    reg.remove(second);
    EXPECT_EQ(pupilDisplayName(f.app(), app::Half::First, QStringLiteral("5")), QStringLiteral("Ida Lah"))
        << "the first one deleted";

    f.restart();  // the tables are opened again
    // Asked through f.app() and not through reg, which was taken before the restart.
    EXPECT_EQ(pupilDisplayName(f.app(), app::Half::First, QStringLiteral("5")), QStringLiteral("Ida Lah"));
    EXPECT_EQ(pupilDisplayName(f.app(), app::Half::First, QStringLiteral("6")), s("Ana Horvatić"));
}

// restorable() asks for four things together: the row is deleted, belongs to the period, and has
// both a code and a kind. Each case after the first breaks exactly one of them.
TEST_F(PracticeDays, RestorableRowsAreThePeriodsDeletedRowsWithCodeAndKind)
{
    struct Case {
        const char* what;
        QString sobr, scov, svp;
        bool deleted;
        bool restorable;
    };
    const Case cases[] = {
        {"deleted, code and kind", QStringLiteral("0108"), QStringLiteral("4"), QStringLiteral("20"), true,
         true},
        {"live", QStringLiteral("0108"), QStringLiteral("4"), QStringLiteral("20"), false, false},
        {"blank row", QStringLiteral("0108"), QString(), QStringLiteral("20"), true, false},
        {"no kind", QStringLiteral("0108"), QStringLiteral("4"), QString(), true, false},
        {"other period", QStringLiteral("0912"), QStringLiteral("4"), QStringLiteral("20"), true, false},
    };
    store::Table& p = t(promet);
    for (const Case& c : cases) {
        const int r = row({{QStringLiteral("sobr"), c.sobr},
                           {QStringLiteral("scov"), c.scov},
                           {QStringLiteral("svp"), c.svp}});
        if (c.deleted)
            p.remove(r);
        // The row is read by its number after the deletion; a deleted record stays readable in the
        // table.
        EXPECT_EQ(restorable(p.row(r), QStringLiteral("0108")), c.restorable) << c.what;
    }

    // Anything deleted counts for the question whether the period has deleted rows: a blank row too.
    TestFolder g;
    // A second folder, because the promet of the first already holds deleted rows of 0108 and the
    // question would be answered from the start.
    g.start();
    store::Table& q = g.table(promet);
    // A live row of the period must not count, and neither must the deleted row of 0912 that
    // follows. Only the third row, deleted and of 0108, turns the answer to true.
    q.append(
        {{QStringLiteral("sobr"), QStringLiteral("0108")}, {QStringLiteral("scov"), QStringLiteral("1")}});
    EXPECT_FALSE(hasDeletedRows(q, QStringLiteral("0108")));
    q.remove(q.append({{QStringLiteral("sobr"), QStringLiteral("0912")}}));
    EXPECT_FALSE(hasDeletedRows(q, QStringLiteral("0108")));
    q.remove(q.append({{QStringLiteral("sobr"), QStringLiteral("0108")}}));
    EXPECT_TRUE(hasDeletedRows(q, QStringLiteral("0108")));
}

// Month totals are indexed by the month's own number, so month[1] is dana1 and index 0 is not a
// month. Only live rows of the asked period are summed.
TEST_F(PracticeDays, TotalsCountTheLiveRowsOfThePeriodWhateverTheFilter)
{
    row({{QStringLiteral("sobr"), QStringLiteral("0108")},
         {QStringLiteral("dana1"), 10},
         {QStringLiteral("dana8"), 3}});
    row({{QStringLiteral("sobr"), QStringLiteral("0108")},
         {QStringLiteral("dana1"), 5},
         {QStringLiteral("dana2"), 99}});
    // Deleted at once: if it were counted, month 1 would be 55 and not 15.
    t(promet).remove(row({{QStringLiteral("sobr"), QStringLiteral("0108")}, {QStringLiteral("dana1"), 40}}));
    row({{QStringLiteral("sobr"), QStringLiteral("0912")},
         {QStringLiteral("dana9"), 22},
         {QStringLiteral("dana12"), 1}});
    // The filter shows the other period only, so totals taken from the visible rows would miss
    // everything of 0108.
    t(promet).setFilter(periodFilter(QStringLiteral("0912")));

    const Totals first = periodTotals(t(promet), app::halfYear(app::Half::First));
    EXPECT_EQ(first.month[1], 15);
    EXPECT_EQ(first.month[2], 99);
    EXPECT_EQ(first.month[8], 3);
    EXPECT_EQ(first.month[9], 0) << "months of the other period are not counted";
    // 15 in month 1 (10 + 5), 99 in month 2 and 3 in month 8.
    EXPECT_EQ(first.period, 117);
    const Totals second = periodTotals(t(promet), app::halfYear(app::Half::Second));
    EXPECT_EQ(second.month[9], 22);
    EXPECT_EQ(second.period, 23);
    // rowTotal() adds only the months of the half it is given. Record 1 has 10 and 3 in months 1
    // and 8: 13 for the first half, nothing for the second.
    EXPECT_EQ(rowTotal(t(promet).row(1), app::halfYear(app::Half::First)), 13);
    EXPECT_EQ(rowTotal(t(promet).row(1), app::halfYear(app::Half::Second)), 0);
}

// The set lives outside the loop, so the second generator is checked against the names of the
// first as well: 2000 names in all. Only the last eight characters are compared, which is stricter
// than comparing whole names, since two names could differ in the front part alone.
TEST_F(PracticeDays, FreshNamesAreTenCharactersAndNeverRepeat)
{
    // Two generators in one run, as two deletions of a period's last row would make them.
    QSet<QString> seen;
    // An underscore and nine capitals or digits make the ten characters.
    const QRegularExpression form(QStringLiteral("^_[0-9A-Z]{9}$"));
    for (int round = 0; round < 2; ++round) {
        FreshNames names(t(promet));
        for (int i = 0; i < 1000; ++i) {
            const QString n = names.next();
            // ASSERT and not EXPECT: a generator that goes wrong stops at its first bad name
            // instead of filling the log with a thousand.
            ASSERT_TRUE(form.match(n).hasMatch()) << n.toStdString();
            ASSERT_FALSE(seen.contains(n.right(8)))
                << "the last eight characters repeat: " << n.toStdString();
            seen.insert(n.right(8));
        }
    }
}

// Opening a period adds a blank row only when the period has no live row. The first half has just
// a deleted one and gets its blank row; the second has a live one and gets nothing.
TEST_F(PracticeDays, OpeningAPeriodFiltersOrdersAndMakesOneBlankRow)
{
    row({{QStringLiteral("sobr"), QStringLiteral("0912")}, {QStringLiteral("scov"), QStringLiteral("2")}});
    t(promet).remove(row(
        {{QStringLiteral("sobr"), QStringLiteral("0108")}, {QStringLiteral("scov"), QStringLiteral("3")}}));
    shell::prepareComputation(f.app(), app::Half::First);
    store::Table& p = t(promet);
    // ASSERT, because the next line takes the front of the visible rows and needs one to be there.
    ASSERT_EQ(p.count(), 1) << "a deleted row does not count: one blank row";
    const store::Row blank = p.row(p.visible().front());
    EXPECT_EQ(blank.text(QStringLiteral("sobr")), QStringLiteral("0108"));
    for (const char* field : {"codepro", "scov", "svp", "razred", "prezcov", "imecov"})
        EXPECT_TRUE(blank.text(QString::fromLatin1(field)).isEmpty()) << field;
    EXPECT_EQ(p.order(), QStringLiteral("porecov"));
    EXPECT_EQ(p.recno(), blank.recno());

    // This call also passes the state of the entry screens, which must come back holding the
    // period that was opened.
    computation::EntryScreenState entryScreens;
    shell::prepareComputation(f.app(), app::Half::Second, entryScreens);
    EXPECT_EQ(entryScreens.sobr, QStringLiteral("0912"));
    EXPECT_EQ(p.count(), 1) << "the period has its row: none made";
    // The row of 0912, the deleted row of 0108 and the blank row made for it. countAll() includes
    // deleted and filtered rows, while count() gives only what is visible.
    EXPECT_EQ(p.countAll(), 3);
}

// --- adding pupils by class

struct AddingPupils : PracticeDays {
    // Only 1.C and 1.Č have a pupil who counts as working. 1.D, 1.E and 1.F each have a single
    // pupil, ruled out by statuscov, by pobrisan or by deletion. Lea is in 1.C but not working, so
    // the class is offered and she is not. The base SetUp must run first, since it starts the
    // folder. Opening the period at the end leaves one blank row in promet, which later tests rely
    // on.
    void SetUp() override
    {
        PracticeDays::SetUp();
        f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"), s("1.Č"));
        f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), s("Babić"), QStringLiteral("1.C"));
        f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Eva"), s("Čolić"), QStringLiteral("1.C"));
        f.addPupil(cov1, QStringLiteral("4"), QStringLiteral("Ema"), QStringLiteral("Cvek"),
                   QStringLiteral("1.C"));
        f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("Tin"), QStringLiteral("Lah"),
                   QStringLiteral("1.D"),
                   {{QStringLiteral("statuscov"), false}});  // not working: its class is not offered
        f.addPupil(cov1, QStringLiteral("6"), QStringLiteral("Una"), QStringLiteral("Mak"),
                   QStringLiteral("1.E"), {{QStringLiteral("pobrisan"), true}});
        f.addPupil(cov1, QStringLiteral("7"), QStringLiteral("Lea"), QStringLiteral("Pap"),
                   QStringLiteral("1.C"), {{QStringLiteral("statuscov"), false}});
        t(cov1).remove(f.addPupil(cov1, QStringLiteral("8"), QStringLiteral("Ira"), QStringLiteral("Rak"),
                                  QStringLiteral("1.F")));
        f.addPupil(cov2, QStringLiteral("9"), QStringLiteral("Jan"), QStringLiteral("Vuk"),
                   QStringLiteral("2.G"));
        shell::prepareComputation(f.app(), app::Half::First);
    }
    // Values come in the order in which forEach() walks the table, so comparing the result checks
    // the order of the rows as well as their content.
    std::vector<QString> column(const QString& table, const QString& field)
    {
        std::vector<QString> out;
        t(table).forEach([&](const store::Row& r) { out.push_back(r.text(field)); });
        return out;
    }
};

TEST_F(AddingPupils, ClassListHoldsTheClassesOfWorkingPupilsInCroatianOrder)
{
    // The return value is the number of classes written. Č follows C in the Croatian alphabet, so
    // 1.C stands before 1.Č although 1.Č belongs to the first pupil in the register.
    EXPECT_EQ(writeClassList(f.app(), app::halfYear(app::Half::First)), 2);
    EXPECT_EQ(column(QStringLiteral("iisraz"), QStringLiteral("razred")),
              (std::vector<QString>{QStringLiteral("1.C"), s("1.Č")}));
    // Each class starts marked, so a list left untouched takes them all.
    t(QStringLiteral("iisraz")).forEach([](const store::Row& r) {
        EXPECT_TRUE(r.flag(QStringLiteral("dali")));
    });
    EXPECT_EQ(writeClassList(f.app(), app::halfYear(app::Half::Second)), 1) << "the other register";
    EXPECT_EQ(column(QStringLiteral("iisraz"), QStringLiteral("razred")),
              (std::vector<QString>{QStringLiteral("2.G")}))
        << "each list replaces the last";
}

TEST_F(AddingPupils, PupilListHoldsTheWorkingPupilsOfTheMarkedClasses)
{
    writeClassList(f.app(), app::halfYear(app::Half::First));
    store::Table& iisraz = t(QStringLiteral("iisraz"));
    // With 1.C unmarked only 1.Č is left, and with it only Ana.
    iisraz.replaceWhere(
        [](const store::Row& r) { return r.text(QStringLiteral("razred")) == QLatin1String("1.C"); },
        QVariantMap{{QStringLiteral("dali"), false}});
    EXPECT_EQ(writePupilList(f.app(), app::halfYear(app::Half::First)), 1);
    EXPECT_EQ(column(QStringLiteral("iis"), QStringLiteral("scov")),
              (std::vector<QString>{QStringLiteral("1")}));

    // An empty condition matches every row, which marks both classes again.
    iisraz.replaceWhere({}, QVariantMap{{QStringLiteral("dali"), true}});
    // Ivo, Ema and Eva from 1.C and Ana from 1.Č. Čolić stands after Cvek, where an order by first
    // letter without the Croatian alphabet could mix them.
    EXPECT_EQ(writePupilList(f.app(), app::halfYear(app::Half::First)), 4);
    // By class, then surname (Babić, Cvek, Čolić), then the other class.
    EXPECT_EQ(column(QStringLiteral("iis"), QStringLiteral("scov")),
              (std::vector<QString>{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("3"),
                                    QStringLiteral("1")}));
    EXPECT_EQ(column(QStringLiteral("iis"), QStringLiteral("ime")).front(), s("(1.C) 2         Ivo Babić"));
    // The text as built ends in 30 blanks, while the value read back from iis above shows none.
    // Record 1 of cov1 is Ana, the first pupil added in SetUp.
    EXPECT_EQ(pupilListText(t(cov1).row(1)), s("(1.Č) 1         Ana Horvat") + QString(30, QLatin1Char(' ')));
}

// Adding a pupil deletes the period's older row with the same code and appends a new one. The rows
// set up here are one that must go, one with the same code in the other period, and one with a
// foreign code that only deleteBlankRows() removes.
TEST_F(AddingPupils, MarkedPupilsGetFreshRowsAndAnOlderRowIsDeletedWithoutADate)
{
    store::Table& p = t(promet);
    // Taken before any other row is appended, while the blank row from SetUp is the only one
    // visible.
    const int blank = p.visible().front();
    const int old = row({{QStringLiteral("sobr"), QStringLiteral("0108")},
                         {QStringLiteral("scov"), QStringLiteral("2")},
                         {QStringLiteral("svp"), QStringLiteral("20")},
                         {QStringLiteral("dana3"), 12}});
    const int otherPeriod = row(
        {{QStringLiteral("sobr"), QStringLiteral("0912")}, {QStringLiteral("scov"), QStringLiteral("2")}});
    const int typed = row({{QStringLiteral("sobr"), QStringLiteral("0108")},
                           {QStringLiteral("scov"), QStringLiteral("77")},
                           {QStringLiteral("dana1"), 4}});  // a typed row without a kind
    writeClassList(f.app(), app::halfYear(app::Half::First));
    writePupilList(f.app(), app::halfYear(app::Half::First));
    // Unmarks Ema, so three of the four listed pupils are left to add.
    t(QStringLiteral("iis"))
        .replaceWhere(
            [](const store::Row& r) { return r.text(QStringLiteral("scov")) == QLatin1String("4"); },
            QVariantMap{{QStringLiteral("dali"), false}});
    QStringList said;
    const AddResult result =
        addMarkedPupils(f.app(), app::halfYear(app::Half::First), [&](const QString& text) { said << text; });
    EXPECT_EQ(result.marked, 3);
    EXPECT_EQ(result.made, 3);
    EXPECT_TRUE(result.complete());
    // The order is that of the pupil list, by class and then surname, with 4 left out.
    EXPECT_EQ(said, (QStringList{QStringLiteral("upisujem 2"), QStringLiteral("upisujem 3"),
                                 QStringLiteral("upisujem 1")}));
    // The program's current code ends on the last pupil added.
    EXPECT_EQ(f.app().scov, QStringLiteral("1"));

    EXPECT_TRUE(p.row(old).deleted());
    EXPECT_FALSE(p.row(old).date(QStringLiteral("datdel")).isValid()) << "deleted without a date";
    EXPECT_FALSE(p.row(otherPeriod).deleted()) << "the other period keeps its row";

    // The blank row, the three rows above and three new ones make seven records. The last is pupil
    // 1, so record 6 is pupil 3.
    const store::Row made = p.row(p.countAll() - 1);  // pupil 3, Eva Čolić
    EXPECT_EQ(made.text(QStringLiteral("scov")), QStringLiteral("3"));
    EXPECT_EQ(made.text(QStringLiteral("sobr")), QStringLiteral("0108"));
    EXPECT_EQ(made.text(QStringLiteral("svp")), QStringLiteral("20"));
    EXPECT_EQ(made.text(QStringLiteral("prezcov")), s("Čolić"));
    EXPECT_EQ(made.text(QStringLiteral("imecov")), QStringLiteral("Eva"));
    EXPECT_EQ(made.text(QStringLiteral("razred")), QStringLiteral("1.C"));
    EXPECT_EQ(made.text(QStringLiteral("codepro")).size(), 8);
    EXPECT_EQ(rowTotal(made, app::halfYear(app::Half::First)), 0);

    // Run after the adding. It stamps today's date in datdel, unlike the replacement of an older
    // row, which leaves datdel empty.
    deleteBlankRows(f.app(), app::halfYear(app::Half::First));
    EXPECT_TRUE(p.row(blank).deleted());
    EXPECT_EQ(p.row(blank).date(QStringLiteral("datdel")), f.app().today());
    EXPECT_TRUE(p.row(typed).deleted()) << "a row without a kind goes too";
    // The three new rows; the live row of 0912 is hidden by the period's filter.
    EXPECT_EQ(p.count(), 3);
}

// Iva is added after Ivo under the same code, so her turn deletes the row just made for him. Five
// pupils are marked and four rows remain, and complete() is false; in the test before, with 3 of
// 3, it was true.
TEST_F(AddingPupils, TwoPupilsWithOneCodeLeaveOneRowAndTheAddIsIncomplete)
{
    f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Iva"), s("Babić"),
               QStringLiteral("1.C"));  // the code again
    writeClassList(f.app(), app::halfYear(app::Half::First));
    writePupilList(f.app(), app::halfYear(app::Half::First));
    const AddResult result = addMarkedPupils(f.app(), app::halfYear(app::Half::First), [](const QString&) {});
    EXPECT_EQ(result.marked, 5);
    EXPECT_EQ(result.made, 4) << "the second pupil 2 replaced the row of the first";
    EXPECT_FALSE(result.complete());
}

}  // namespace
