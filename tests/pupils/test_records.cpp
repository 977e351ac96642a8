// The rules of the pupil registers: next code, deleting under the practice-days rule, code change.
#include <gtest/gtest.h>

#include "testfolder.h"

#include "pupils/pupilrecords.h"

using testing_support::TestFolder;

namespace {

// Runs the register rules of pupils against a temporary data folder and reads the rows back to see
// what they did. Pupils live in cov1 or cov2, while promet and ljudivp serve both registers and
// are tied to a pupil by the code in scov, so deleting and renaming have to follow that code. The
// helpers return record numbers, and a removed row can still be read by its number, which is how
// deletions are checked. Several tests set a filter first, because a rule that honoured it would
// miss rows.
const QString cov1 = QStringLiteral("cov1");
const QString cov2 = QStringLiteral("cov2");
const QString scov = QStringLiteral("scov");

// gtest builds a new fixture object for each test, so rows written by one test cannot reach
// another.
struct RecordsTest : ::testing::Test {
    TestFolder f;
    void SetUp() override
    {
        f.start();
        f.ui().clear();
    }
    // Appends one promet row for the code in the given period and returns its record number, which
    // row() and remove() take later.
    int days(const QString& period, const QString& code)
    {
        return f.table(QStringLiteral("promet"))
            .append({{QStringLiteral("sobr"), period}, {scov, code}, {QStringLiteral("dana1"), 5}});
    }
    // Appends one ljudivp row for the code and returns its record number. The svp value is fixed
    // at "20", which the svp="99" filter of the deletion test does not match.
    int link(const QString& code)
    {
        return f.table(QStringLiteral("ljudivp"))
            .append({{scov, code}, {QStringLiteral("svp"), QStringLiteral("20")}});
    }
};

TEST_F(RecordsTest, NextCodeIsTheGreatestLeadingNumberOfTheLivePupilsPlusOne)
{
    // One register to build and the code expected from it: codes are added in the order given,
    // those in deleted are then removed, and name labels a failure.
    struct Case {
        const char* name;
        QStringList codes;
        QStringList deleted;  // codes of pupils deleted before asking
        const char* next;
    } cases[] = {
        {"empty register", {}, {}, "1"},
        {"7, 12A and X1", {QStringLiteral("7"), QStringLiteral("12A"), QStringLiteral("X1")}, {}, "13"},
        {"only codes without digits", {QStringLiteral("X1"), QStringLiteral("AB")}, {}, "1"},
        {"leading blanks skipped", {QStringLiteral("  9"), QStringLiteral("3")}, {}, "10"},
        {"12 and 012 both count 12", {QStringLiteral("012"), QStringLiteral("12")}, {}, "13"},
        {"the deleted highest code is given again",
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
         {QStringLiteral("3")},
         "3"},
        {"a registry number", {QStringLiteral("1234567890")}, {}, "1234567891"},
    };
    for (const Case& c : cases) {
        // A folder per case instead of the fixture's f, as codes left over from an earlier case
        // would raise the maximum of the next one.
        TestFolder fresh;
        fresh.start();
        store::Table& reg = fresh.table(cov1);
        for (const QString& code : c.codes)
            fresh.addPupil(cov1, code, QStringLiteral("Ana"), QStringLiteral("Horvat"));
        for (const QString& code : c.deleted)
            reg.remove(reg.findEqual(scov, code), fresh.app().today());
        // For 7, 12A and X1 the leading numbers are 7, 12 and none, so the answer is 12 + 1 = 13.
        // With 3 deleted from 1, 2, 3 the greatest live number is 2, which gives 3 again. The
        // answer has no leading zeros: 012 leads to 13.
        EXPECT_EQ(pupils::nextCode(reg), QString::fromLatin1(c.next)) << c.name;
    }
}

TEST_F(RecordsTest, NextCodeSeesPupilsThatTheDisplayFilterHides)
{
    f.addPupil(cov1, QStringLiteral("4"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    f.addPupil(cov1, QStringLiteral("9"), QStringLiteral("Ivo"), QStringLiteral("Babić"),
               QStringLiteral("1.A"), {{QStringLiteral("statuscov"), false}});
    store::Table& reg = f.table(cov1);
    pupils::applyDisplayFilter(reg, 2);
    // Proves that the filter really hides code 9. Without this the next check could pass by
    // accident; a count over the visible rows would give 5.
    ASSERT_EQ(reg.count(), 1);
    EXPECT_EQ(pupils::nextCode(reg), QStringLiteral("10"));
}

TEST_F(RecordsTest, PupilWithPracticeDaysOfEitherPeriodIsNotDeleted)
{
    store::Table& reg = f.table(cov1);
    store::Table& promet = f.table(QStringLiteral("promet"));
    const int pupil = f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    days(QStringLiteral("0912"), QStringLiteral("5"));  // a row of the cov2 pupil with the same code
    // Hides the row just added, whose period is 0912. A rule that kept this filter would find no
    // practice days and delete the pupil.
    promet.setFilter(QStringLiteral("sobr=\"0108\""), [](const store::Row& r) {
        return r.text(QStringLiteral("sobr")) == QLatin1String("0108");
    });

    EXPECT_EQ(pupils::deletePupil(f.app(), reg, pupil, true), pupils::Removal::HasPracticeDays);
    EXPECT_FALSE(reg.row(pupil).deleted());
    EXPECT_FALSE(promet.hasFilter()) << "the rule looks at promet unfiltered";
}

TEST_F(RecordsTest, DeletedPracticeDaysRowsAndOtherCodesDoNotBlockADelete)
{
    store::Table& reg = f.table(cov1);
    store::Table& promet = f.table(QStringLiteral("promet"));
    const int pupil = f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    // Leaves a deleted row with exactly the pupil's code in promet, so the rule has to test the
    // deletion mark as well as the code.
    promet.remove(days(QStringLiteral("0108"), QStringLiteral("1")), f.app().today());
    days(QStringLiteral("0108"), QStringLiteral("10"));  // "1" is no prefix match of "10"
    EXPECT_EQ(pupils::deletePupil(f.app(), reg, pupil, false), pupils::Removal::Deleted);
    EXPECT_TRUE(reg.row(pupil).deleted());
    // The deletion is stamped with the application's own day, which the test folder holds fixed;
    // the computer's clock would make this fail on another day.
    EXPECT_EQ(reg.row(pupil).date(QStringLiteral("datdel")), QDate(2026, 12, 21));
}

TEST_F(RecordsTest, SingleDeleteTakesTheLjudivpRowsAlongAndTheSelectedDeleteLeavesThem)
{
    store::Table& reg = f.table(cov1);
    store::Table& ljudivp = f.table(QStringLiteral("ljudivp"));
    const int first = f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    const int second = f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), QStringLiteral("Babić"));
    // Two rows for code 1 show that the delete does not stop at the first match, and code 12 shows
    // that codes are compared whole.
    const int a1 = link(QStringLiteral("1")), a2 = link(QStringLiteral("1")), b = link(QStringLiteral("2")),
              other = link(QStringLiteral("12"));
    // Matches none of the rows above, so the ljudivp rows of the pupil are reached only if the
    // delete drops the filter first.
    ljudivp.setFilter(QStringLiteral("svp=\"99\""), [](const store::Row& r) {
        return r.text(QStringLiteral("svp")) == QLatin1String("99");
    });

    ASSERT_EQ(pupils::deletePupil(f.app(), reg, first, true), pupils::Removal::Deleted);
    EXPECT_FALSE(ljudivp.hasFilter());
    for (int r : {a1, a2}) {
        EXPECT_TRUE(ljudivp.row(r).deleted());
        EXPECT_EQ(ljudivp.row(r).date(QStringLiteral("datdel")), QDate(2026, 12, 21));
    }
    EXPECT_FALSE(ljudivp.row(other).deleted());

    // The last argument decides about ljudivp: true above took the rows along, false here removes
    // the pupil and leaves row b live.
    ASSERT_EQ(pupils::deletePupil(f.app(), reg, second, false), pupils::Removal::Deleted);
    EXPECT_FALSE(ljudivp.row(b).deleted());
}

TEST_F(RecordsTest, CodeChangeRenamesPracticeDaysOfBothPeriodsAndLjudivpButNotTheOtherRegister)
{
    store::Table& reg = f.table(cov1);
    store::Table& promet = f.table(QStringLiteral("promet"));
    store::Table& ljudivp = f.table(QStringLiteral("ljudivp"));
    const int pupil = f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    const int twin = f.addPupil(cov2, QStringLiteral("5"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    // Rows of both periods must follow the pupil, although the pupil stands in cov1 alone. Code 55
    // begins with 5 and must stay, which rules out a prefix match.
    const int d1 = days(QStringLiteral("0108"), QStringLiteral("5")),
              d2 = days(QStringLiteral("0912"), QStringLiteral("5")),
              d3 = days(QStringLiteral("0108"), QStringLiteral("55"));
    const int l1 = link(QStringLiteral("5"));
    // Hides d1, the 0108 row, so a rename working through the filter would change d2 and leave d1
    // at the old code.
    promet.setFilter(QStringLiteral("sobr=\"0912\""), [](const store::Row& r) {
        return r.text(QStringLiteral("sobr")) == QLatin1String("0912");
    });

    pupils::changeCode(f.app(), reg, pupil, QStringLiteral("7"));

    EXPECT_EQ(reg.row(pupil).text(scov), QStringLiteral("7"));
    EXPECT_EQ(promet.row(d1).text(scov), QStringLiteral("7"));
    EXPECT_EQ(promet.row(d2).text(scov), QStringLiteral("7"));
    EXPECT_EQ(promet.row(d3).text(scov), QStringLiteral("55"));
    EXPECT_EQ(ljudivp.row(l1).text(scov), QStringLiteral("7"));
    EXPECT_EQ(f.table(cov2).row(twin).text(scov), QStringLiteral("5"));
    EXPECT_FALSE(promet.hasFilter());

    f.restart();  // what the file holds
    // The tables are fetched anew after the restart; the references taken before it are not used
    // again.
    EXPECT_EQ(f.table(cov1).row(pupil).text(scov), QStringLiteral("7"));
    EXPECT_EQ(f.table(QStringLiteral("promet")).row(d2).text(scov), QStringLiteral("7"));
    EXPECT_EQ(f.table(QStringLiteral("ljudivp")).row(l1).text(scov), QStringLiteral("7"));
}

TEST_F(RecordsTest, CodeChangeThatFailsHalfWayChangesNothing)
{
    store::Table& reg = f.table(cov1);
    const int pupil = f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    const int d1 = days(QStringLiteral("0108"), QStringLiteral("5"));
    // The trigger below fires for a row being updated, so without this ljudivp row nothing would
    // be refused and the change would succeed.
    const int l1 = link(QStringLiteral("5"));
    // The last of the three tables refuses the change.
    f.app().store.exec(
        "CREATE TRIGGER refuse BEFORE UPDATE OF scov ON ljudivp BEGIN SELECT RAISE(ABORT, 'refused'); END");

    // The refusal must reach the caller as an exception. By then the register and promet may
    // already have been changed, and those changes have to be undone.
    EXPECT_ANY_THROW(pupils::changeCode(f.app(), reg, pupil, QStringLiteral("7")));

    // These reads cover what the running program sees; the ones after the restart cover what was
    // stored. Both must hold the old code, or the two would disagree.
    EXPECT_EQ(reg.row(pupil).text(scov), QStringLiteral("5"));
    EXPECT_EQ(f.table(QStringLiteral("promet")).row(d1).text(scov), QStringLiteral("5"));
    EXPECT_EQ(f.table(QStringLiteral("ljudivp")).row(l1).text(scov), QStringLiteral("5"));
    f.restart();
    EXPECT_EQ(f.table(cov1).row(pupil).text(scov), QStringLiteral("5"));
    EXPECT_EQ(f.table(QStringLiteral("promet")).row(d1).text(scov), QStringLiteral("5"));
}

TEST_F(RecordsTest, EditWritesEveryEntryFieldAndChangesTheCodeOnlyWhenItDiffers)
{
    store::Table& reg = f.table(cov1);
    // The marks selekt and pon are both set, so the edit can show the difference between them: pon
    // is part of the entry and is written back, selekt is not and must survive untouched.
    const int pupil =
        f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("Ana"), QStringLiteral("Horvat"),
                   QStringLiteral("1.A"), {{QStringLiteral("selekt"), true}, {QStringLiteral("pon"), true}});
    const int d1 = days(QStringLiteral("0108"), QStringLiteral("5"));

    pupils::PupilEntry e = pupils::entryOf(reg, pupil);
    EXPECT_EQ(e.code, QStringLiteral("5"));
    EXPECT_TRUE(e.fields.value(QStringLiteral("pon")).toBool());
    e.fields[QStringLiteral("prezcov")] = QStringLiteral("Horvatić");
    // The code is compared without its outer blanks, so " 5 " counts as unchanged: neither the
    // register nor the promet row is renamed.
    e.code = QStringLiteral(" 5 ");
    pupils::storeEdit(f.app(), reg, pupil, e);
    EXPECT_EQ(reg.row(pupil).text(QStringLiteral("prezcov")), QStringLiteral("Horvatić"));
    EXPECT_EQ(reg.row(pupil).text(scov), QStringLiteral("5")) << "the same code, blanks aside";
    EXPECT_TRUE(reg.row(pupil).flag(QStringLiteral("selekt"))) << "the mark is no entry field";
    EXPECT_TRUE(reg.row(pupil).flag(QStringLiteral("pon")));
    EXPECT_EQ(f.table(QStringLiteral("promet")).row(d1).text(scov), QStringLiteral("5"));
}

TEST_F(RecordsTest, NewPupilTakesTheResetValues)
{
    pupils::PupilEntry e = pupils::blankEntry();
    e.code = QStringLiteral("1");
    store::Table& reg = f.table(cov1);
    const int r = pupils::addPupil(reg, e);
    // The new row also becomes the current one, so the caller can go on from the cursor without
    // looking the pupil up.
    EXPECT_EQ(reg.recno(), r);
    const store::Row p = reg.row(r);
    EXPECT_TRUE(p.flag(QStringLiteral("statuscov")));
    EXPECT_EQ(p.integer(QStringLiteral("spol")), 2);
    for (const char* flag : {"selekt", "pobrisan", "pon", "ned"})
        EXPECT_FALSE(p.flag(QString::fromLatin1(flag))) << flag;
    // Dates that were not entered are stored as null dates, and a null datdel goes with a pupil
    // who has not been deleted.
    EXPECT_TRUE(p.date(QStringLiteral("datrod")).isNull());
    EXPECT_TRUE(p.date(QStringLiteral("datdel")).isNull());
}

TEST_F(RecordsTest, LivePupilWithCodeIgnoresDeletedPupilsAndTheDisplayFilter)
{
    store::Table& reg = f.table(cov1);
    const int gone = f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    reg.remove(gone, f.app().today());
    const int resting = f.addPupil(cov1, QStringLiteral("4"), QStringLiteral("Ivo"), QStringLiteral("Babić"),
                                   QStringLiteral("1.A"), {{QStringLiteral("statuscov"), false}});
    pupils::applyDisplayFilter(reg, 2);
    // Record number 0 means that no live pupil has the code; the row with code 3 still exists, but
    // as a deleted one.
    EXPECT_EQ(pupils::livePupilWithCode(reg, QStringLiteral("3")), 0);
    // The filter hides this pupil, whose statuscov is false, yet the code is taken and must be
    // reported.
    EXPECT_EQ(pupils::livePupilWithCode(reg, QStringLiteral("4")), resting);
    EXPECT_EQ(pupils::livePupilWithCode(reg, QStringLiteral(" 4")), 0)
        << "a leading blank makes another code";
    EXPECT_EQ(pupils::livePupilWithCode(reg, QStringLiteral(" 4"), true), resting);
    // The record number given last is passed over, so a pupil being edited does not clash with his
    // own code.
    EXPECT_EQ(pupils::livePupilWithCode(reg, QStringLiteral("4"), false, resting), 0);
}

}  // namespace
