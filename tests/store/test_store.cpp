/*
 * Checks the store's tables through a temporary school folder: what a record keeps, which records
 * an operation reaches, and what stays in the database file. Most tests add pupils to cov1, act on
 * the table and compare record numbers, which count from 1 in the order of adding. What must last
 * is read again after a restart or through a second Store on the same folder. The tests of opening
 * prepare the folder's database first and start the program afterwards, because the start is what
 * opens the tables and reports trouble.
 */
#include <gtest/gtest.h>

#include "testfolder.h"

#include "store/sql.h"

#include <QFile>
#include <QProcess>

using store::Row;
using testing_support::TestFolder;

namespace {

const QString cov1 = QStringLiteral("cov1");

// The test framework builds a new fixture for each test, so each one begins with its own folder
// and the tests can name records by fixed numbers such as 1 or 3.
struct StoreTest : ::testing::Test {
    TestFolder f;
    void SetUp() override { f.start(); }
    store::Table& t(const QString& n) { return f.table(n); }
    // Goes through visible(), so the result shows the order, the filter and the hiding of deleted
    // records together.
    std::vector<QString> codes(store::Table& table)
    {
        std::vector<QString> out;
        for (int r : table.visible())
            out.push_back(table.row(r).text(QStringLiteral("scov")));
        return out;
    }
};

TEST_F(StoreTest, ComparisonIsExactApartFromTrailingBlanks)
{
    f.addPupil(cov1, QStringLiteral("10"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    f.addPupil(cov1, QStringLiteral("12 "), QStringLiteral("Ivo"), QStringLiteral("Babić"));
    store::Table& reg = t(cov1);
    // findEqual gives a record number, and 0 means that nothing was found, which cannot be
    // mistaken for a record because numbers begin at 1.
    EXPECT_EQ(reg.findEqual(QStringLiteral("scov"), QStringLiteral("1")), 0) << "a prefix is never enough";
    EXPECT_NE(reg.findEqual(QStringLiteral("scov"), QStringLiteral("12")), 0);
    EXPECT_NE(reg.findEqual(QStringLiteral("scov"), QStringLiteral("10   ")), 0);
    EXPECT_EQ(reg.findEqual(QStringLiteral("scov"), QStringLiteral("010")), 0);
    EXPECT_TRUE(store::same(QStringLiteral("12"), QStringLiteral("12    ")));
    EXPECT_FALSE(store::same(QStringLiteral("12"), QStringLiteral("123")));
    EXPECT_FALSE(store::same(QStringLiteral("ana"), QStringLiteral("Ana")));
    // padded fills the text up to the width of the field: two digits and eight blanks make the ten
    // characters of scov. The blank given with the code when it was added makes no difference.
    EXPECT_EQ(reg.row(2).padded(QStringLiteral("scov")), QStringLiteral("12        "));
}

TEST_F(StoreTest, DeletedRecordsAreHiddenFromEveryOperationAndKept)
{
    const int a = f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    const int b = f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), QStringLiteral("Babić"));
    store::Table& reg = t(cov1);
    // The date given to remove is written to datdel, where it is read back below.
    reg.remove(a, QDate(2026, 12, 1));
    EXPECT_EQ(reg.count(), 1);
    EXPECT_EQ(reg.findEqual(QStringLiteral("scov"), QStringLiteral("1")), 0) << "a deleted code is free";
    // The condition accepts everything, so b can only come back because the first record is passed
    // over.
    EXPECT_EQ(reg.find([](const Row&) { return true; }), b);
    reg.first();
    EXPECT_EQ(reg.recno(), b);
    // An empty condition means every visible record; the count of 1 and the untouched flag of a
    // show that the deleted one was not written.
    EXPECT_EQ(reg.replaceWhere({}, QVariantMap{{QStringLiteral("selekt"), true}}), 1);
    EXPECT_FALSE(reg.row(a).flag(QStringLiteral("selekt")));
    EXPECT_EQ(reg.countAll(), 2);
    EXPECT_EQ(reg.row(a).date(QStringLiteral("datdel")), QDate(2026, 12, 1));

    // The switch shows them, then hides them again.
    f.app().store.setShowDeleted(true);
    EXPECT_EQ(reg.count(), 2);
    f.app().store.setShowDeleted(false);
    EXPECT_EQ(reg.count(), 1);

    // Kept in the file for good: after a restart the record is still there, still deleted.
    f.restart();
    // The table is fetched again after the restart instead of using reg, which was taken before
    // it.
    EXPECT_EQ(t(cov1).countAll(), 2);
    EXPECT_TRUE(t(cov1).row(a).deleted());
    t(cov1).recall(a);
    EXPECT_EQ(t(cov1).count(), 2);
    EXPECT_EQ(t(cov1).row(a).date(QStringLiteral("datdel")), QDate(2026, 12, 1)) << "recall leaves datdel";
}

TEST_F(StoreTest, RecordNumbersAreStableAndNeverReused)
{
    store::Table& reg = t(cov1);
    const int a = f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    reg.remove(a);
    // The same code may be added again, since its only holder is deleted, but the new record gets
    // number 2 because the deleted one still holds 1.
    const int b = f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    f.restart();
    // Only one record is visible here, so a number taken from the visible count would be 2. The
    // deleted record counts as well, also after the file is read again.
    EXPECT_EQ(f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Ivo"), QStringLiteral("Babić")), 3);
}

TEST_F(StoreTest, RegisterOrdersAndFilters)
{
    f.addPupil(cov1, QStringLiteral("10"), QStringLiteral("Žana"), QStringLiteral("Čolić"),
               QStringLiteral("2.A"));
    f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ana"), QStringLiteral("Cvitić"),
               QStringLiteral("1.A"), {{QStringLiteral("statuscov"), false}});
    f.addPupil(cov1, QStringLiteral("3"), QStringLiteral("Šime"), QStringLiteral("Ćurić"),
               QStringLiteral("1.A"));
    store::Table& reg = t(cov1);
    reg.setOrder(QStringLiteral("scov"));
    // Codes are ordered by their value as numbers: compared as plain text, 10 would come before 2.
    EXPECT_EQ(codes(reg),
              (std::vector<QString>{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("10")}));
    reg.setOrder(QStringLiteral("scovd"));
    EXPECT_EQ(codes(reg),
              (std::vector<QString>{QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("2")}));
    reg.setOrder(QStringLiteral("porecov"));  // by class, then Croatian order of surnames: C, Č, Ć
    // Records 2 and 3 are both in 1.A, where Cvitić comes before Ćurić; code 10 is in 2.A and so
    // comes last, although Čolić lies between them by surname.
    EXPECT_EQ(codes(reg),
              (std::vector<QString>{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("10")}));
    reg.setFilter(QStringLiteral("statuscov"),
                  [](const Row& r) { return r.flag(QStringLiteral("statuscov")); });
    // The filter takes out code 2, the only pupil added with statuscov false, and the order by
    // class still holds for the rest.
    EXPECT_EQ(codes(reg), (std::vector<QString>{QStringLiteral("3"), QStringLiteral("10")}));
    EXPECT_EQ(reg.filterText(), QStringLiteral("statuscov"));
    EXPECT_THROW(reg.setOrder(QStringLiteral("nema")), store::StoreError);
    reg.clearFilter();
    EXPECT_EQ(reg.count(), 3);

    // An edit of a key field moves the record in its order.
    reg.setOrder(QStringLiteral("scov"));
    // Record 1 held code 10 and stood last; with code 1 it must stand first without the order
    // being set again.
    reg.replace(1, {{QStringLiteral("scov"), QStringLiteral("1")}});
    EXPECT_EQ(codes(reg),
              (std::vector<QString>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(StoreTest, CursorMovesOverVisibleRecordsOnly)
{
    for (int i = 1; i <= 4; ++i)
        f.addPupil(cov1, QString::number(i), QStringLiteral("A"), QStringLiteral("B"));
    store::Table& reg = t(cov1);
    // An empty name means no order: the records follow their numbers.
    reg.setOrder({});
    reg.remove(2);
    ASSERT_TRUE(reg.first());
    EXPECT_EQ(reg.recno(), 1);
    EXPECT_TRUE(reg.next());
    EXPECT_EQ(reg.recno(), 3);
    // From the deleted record 2 the next visible one is 3, then 4; the step after that returns
    // false and leaves the cursor past the end, where current throws.
    reg.go(2);  // a deleted record can be stood on; next goes on from its place
    EXPECT_TRUE(reg.next());
    EXPECT_EQ(reg.recno(), 3);
    EXPECT_TRUE(reg.next());
    EXPECT_FALSE(reg.next());
    EXPECT_TRUE(reg.eof());
    EXPECT_THROW(reg.current(), store::StoreError);
    EXPECT_TRUE(reg.last());
    EXPECT_EQ(reg.recno(), 4);
    EXPECT_FALSE(reg.go(99));
}

// A view reads in an order and under a filter of its own and follows the table's changes; the
// table's cursor, order and filter stay as the screens left them, also through a removal over
// the view and an append that leaves the current record.
TEST_F(StoreTest, ViewReadsAsideFromTheSharedCursor)
{
    // The codes 3, 1, 4, 2 become records 1 to 4, so a code and its record number differ
    // everywhere and a mix-up of the two would show.
    for (const char* code : {"3", "1", "4", "2"})
        f.addPupil(cov1, QString::fromLatin1(code), QStringLiteral("A"), QStringLiteral("B"));
    store::Table& reg = t(cov1);
    reg.setOrder(QStringLiteral("scovd"));
    reg.setFilter(QStringLiteral("scov=\"3\""),
                  [](const Row& r) { return r.text(QStringLiteral("scov")) == u"3"; });
    // Record 4 has code 2, which the filter hides. The cursor can stand there all the same, and it
    // must stay there through everything below.
    reg.go(4);
    // Called after the reads and again after the writes, so a view that borrowed the table's
    // cursor, order or filter at either point would be noticed.
    const auto untouched = [&] {
        EXPECT_EQ(reg.recno(), 4);
        EXPECT_EQ(reg.order(), QStringLiteral("scovd"));
        EXPECT_EQ(reg.filterText(), QStringLiteral("scov=\"3\""));
    };

    const store::View byCode(reg, QStringLiteral("scov"));
    // Codes 1, 2, 3, 4 are held by records 2, 4, 1, 3.
    EXPECT_EQ(byCode.recnos(), (std::vector<int>{2, 4, 1, 3}));
    const store::View odd(reg, {}, {QStringLiteral("neparni"), [](const Row& r) {
                                        return r.text(QStringLiteral("scov")).toInt() % 2 == 1;
                                    }});
    // The odd codes 3 and 1 belong to records 1 and 2. The view was given no order, so they come
    // by record number and not by code.
    EXPECT_EQ(odd.recnos(), (std::vector<int>{1, 2}));
    EXPECT_EQ(byCode.count([](const Row& r) { return r.text(QStringLiteral("scov")).toInt() > 1; }), 3);
    // find follows the view's own order: code 2 is the first above 1, and it is record 4. By
    // record number the answer would have been 1.
    EXPECT_EQ(byCode.find([](const Row& r) { return r.text(QStringLiteral("scov")).toInt() > 1; }), 4);
    std::vector<int> visited;
    byCode.forEach([&](const Row& r) { visited.push_back(r.recno()); });
    EXPECT_EQ(visited, byCode.recnos());
    untouched();

    // Writes show in the view at once; deleted records only while the store shows them.
    reg.replace(3, {{QStringLiteral("scov"), QStringLiteral("0")}});
    // Record 3 changed from code 4 to 0 and moves from the last place to the first in a view made
    // before the write.
    EXPECT_EQ(byCode.recnos(), (std::vector<int>{3, 2, 4, 1}));
    // Code 1 is record 2, which the table's filter for code 3 hides; the condition is tried on the
    // records of the view instead.
    EXPECT_EQ(reg.removeWhere(byCode, [](const Row& r) { return r.text(QStringLiteral("scov")) == u"1"; }), 1)
        << "a removal over the view reaches past the table's filter";
    EXPECT_EQ(byCode.recnos(), (std::vector<int>{3, 4, 1}));
    f.app().store.setShowDeleted(true);
    // Shown again, the deleted record 2 returns to its place by code, between codes 0 and 2.
    EXPECT_EQ(byCode.recnos(), (std::vector<int>{3, 2, 4, 1}));
    f.app().store.setShowDeleted(false);
    // add returns the new record's number and leaves the cursor on record 4, which the last call
    // of untouched confirms.
    EXPECT_EQ(reg.add({{QStringLiteral("scov"), QStringLiteral("5")}}), 5);
    EXPECT_EQ(byCode.recnos(), (std::vector<int>{3, 4, 1, 5}));
    untouched();

    EXPECT_THROW(store::View(reg, QStringLiteral("nema")), store::StoreError);
    const store::View other(t(QStringLiteral("razredi")));
    // The record numbers of a view mean something only in its own table, so a view of razredi is
    // refused before it can point at pupils.
    EXPECT_THROW(reg.removeWhere(other, {}), store::StoreError) << "a view of another table";
}

TEST_F(StoreTest, PoredakcovReturnsToPolazakcov)
{
    f.addPupil(cov1, QStringLiteral("5"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("2.A"));
    f.addPupil(cov1, QStringLiteral("6"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1.A"));
    store::Table& reg = t(cov1);
    // The last argument is the record to stand on afterwards. Record 1 is in 2.A and not first in
    // the order by class, so the cursor was placed by number and not left at the top.
    store::setRegisterOrder(reg, store::RegisterOrder::ByClass, 1);
    EXPECT_EQ(reg.order(), QStringLiteral("porecov"));
    EXPECT_EQ(reg.recno(), 1);
    store::setRegisterOrder(reg, store::RegisterOrder::ByCodeDescending,
                            77);  // not a record number: the first in the new order
    EXPECT_EQ(reg.order(), QStringLiteral("scovd"));
    // With no record 77, the cursor goes to the top of the descending order, which is code 6.
    EXPECT_EQ(reg.row(reg.recno()).text(QStringLiteral("scov")), QStringLiteral("6"));
}

TEST_F(StoreTest, ObazeOpensEveryTableAndRenumbersPromet)
{
    store::Table& promet = t(QStringLiteral("promet"));
    for (int i = 0; i < 3; ++i)
        promet.append({{QStringLiteral("sobr"), QStringLiteral("0108")},
                       {QStringLiteral("codepro"), QStringLiteral("abcdefghij")}});
    promet.remove(2);
    // With this setting at 3, cov1 must come back in the order porecov, as checked below.
    f.app().settings.set(QStringLiteral("korporedakcov"), 3);
    f.app().reopenTables();
    for (const auto& def : store::tables())
        EXPECT_TRUE(f.app().store.isOpen(def.name)) << def.name.toStdString();
    // promet is fetched again here because the tables were opened anew.
    store::Table& p = t(QStringLiteral("promet"));
    EXPECT_EQ(p.row(1).text(QStringLiteral("codepro")), QStringLiteral("1"));
    EXPECT_EQ(p.row(2).text(QStringLiteral("codepro")), QStringLiteral("abcdefghij"))
        << "deleted rows keep theirs";
    // The new codepro is the record's own number and not its place among the visible ones: record
    // 3 gets 3 although it is the second that is left.
    EXPECT_EQ(p.row(3).text(QStringLiteral("codepro")), QStringLiteral("3"));
    // The cursor of promet ends past the last record and not on the first, even with records in
    // the table.
    EXPECT_TRUE(p.eof());
    EXPECT_EQ(p.order(), QStringLiteral("pozicija"));
    EXPECT_EQ(f.app().store.selectedName(), QStringLiteral("promet"));
    EXPECT_EQ(t(cov1).order(), QStringLiteral("porecov"));
    EXPECT_EQ(t(QStringLiteral("grop")).order(), QStringLiteral("imegrop"));
    EXPECT_EQ(f.app().procedura(), QStringLiteral("OBAZE.end."));
}

TEST_F(StoreTest, EmptyPrometStaysPastItsEnd)
{
    EXPECT_TRUE(t(QStringLiteral("promet")).eof());
    EXPECT_EQ(t(QStringLiteral("promet")).countAll(), 0);
}

TEST(StoreOpening, MissingTableIsReportedAndTheOthersOpen)
{
    // The folder already has its database, but nothing is open before start. The inner block ends
    // the life of the second Store, so the table is gone and that connection released when the
    // program opens the file.
    TestFolder f;
    {
        store::Store st(f.dir());
        st.openDatabase();
        st.exec("DROP TABLE razredi");
    }
    f.start();
    EXPECT_FALSE(f.app().store.isOpen(QStringLiteral("razredi")));
    EXPECT_TRUE(f.app().store.isOpen(QStringLiteral("cov1")));
    EXPECT_TRUE(f.app().store.isOpen(QStringLiteral("promet")));
    const QStringList msgs = f.ui().messages();
    // Only the name of the table has to appear in some message; the rest of the wording is left
    // free.
    EXPECT_TRUE(std::any_of(msgs.begin(), msgs.end(), [](const QString& m) {
        return m.contains(QStringLiteral("razredi"));
    })) << msgs.join(QStringLiteral(" | ")).toStdString();
    EXPECT_THROW(f.app().store.table(QStringLiteral("razredi")), store::StoreError);
}

// The start goes on with the connection that the folder's check opened: the tables open on it, a
// write through them reaches the file, and the check's store is left closed.
TEST(StoreOpening, TheDatabaseTakenOverFromTheFoldersCheckServesTheTables)
{
    TestFolder f;
    store::Store checked(f.dir());
    checked.openDatabase();
    // Done before start, so that the opening of the tables finds a connection already there.
    f.app().store.takeDatabase(checked);
    EXPECT_FALSE(checked.databaseOpen());
    ASSERT_TRUE(f.app().store.databaseOpen());
    EXPECT_EQ(f.app().store.journalMode(), QStringLiteral("wal"));
    f.start();
    ASSERT_TRUE(f.app().store.isOpen(cov1));
    f.addPupil(cov1, QStringLiteral("7"), QStringLiteral("Ana"), QStringLiteral("Horvat"));

    // A third Store reads the folder through a connection of its own, so the record can only come
    // from the file and not from what the writing store holds in memory.
    store::Store reader(f.dir());
    reader.openDatabase();
    const store::Table& read = reader.open(cov1);
    ASSERT_EQ(read.countAll(), 1);
    EXPECT_EQ(read.row(1).text(QStringLiteral("scov")).trimmed(), QStringLiteral("7"));
}

TEST(StoreOpening, MissingOrCorruptDatabaseIsReportedAndLeftAsItWas)
{
    // Empty content stands for no file at all: the file is removed and not written again. The
    // second content is a file that exists but holds plain text.
    for (const QByteArray& content : {QByteArray(), QByteArray("this is not a database at all, only text")}) {
        TestFolder f;
        QFile::remove(f.path(QStringLiteral("veskora.db")));
        if (!content.isEmpty()) {
            // The block closes the file, so the text is on disk before the start looks at it.
            QFile db(f.path(QStringLiteral("veskora.db")));
            db.open(QIODevice::WriteOnly);
            db.write(content);
        }
        f.start();
        EXPECT_FALSE(f.app().store.isOpen(QStringLiteral("cov1")));
        EXPECT_FALSE(f.ui().messages().isEmpty());
        EXPECT_EQ(testing_support::readFile(f.path(QStringLiteral("veskora.db"))), content)
            << "nothing overwritten";
    }
}

TEST_F(StoreTest, ManyRecordOperationIsOneTransaction)
{
    for (int i = 1; i <= 5; ++i)
        f.addPupil(cov1, QString::number(i), QStringLiteral("A"), QStringLiteral("B"));
    store::Table& reg = t(cov1);
    // A failure in the middle of a replace over many records leaves every record as before.
    int seen = 0;
    // The function that gives the new values throws at the third record, when the values for two
    // have already been returned. Neither of those two may keep the new name, neither in the table
    // nor in the file read after the restart.
    EXPECT_THROW(reg.replaceWhere({},
                                  [&](const Row&) -> QVariantMap {
                                      if (++seen == 3)
                                          throw store::StoreError(QStringLiteral("stop"));
                                      return {{QStringLiteral("imecov"), QStringLiteral("Novo")}};
                                  }),
                 store::StoreError);
    // Looks at the records in memory; the same loop after the restart looks at what was written to
    // the file.
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(reg.row(r).text(QStringLiteral("imecov")), QStringLiteral("A"));
    f.restart();
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(t(cov1).row(r).text(QStringLiteral("imecov")), QStringLiteral("A"));
}

TEST_F(StoreTest, SecondConnectionSeesWrites)
{
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    // A second Store on the same folder stands in for another running program. Neither side calls
    // reload, so each must notice the other's writes when it is next read.
    store::Store other(f.dir());
    other.openDatabase();
    store::Table& theirs = other.open(cov1);
    EXPECT_EQ(theirs.count(), 1);
    f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), QStringLiteral("Babić"));
    t(cov1).replace(1, {{QStringLiteral("imecov"), QStringLiteral("Anica")}});
    EXPECT_EQ(theirs.count(), 2);
    EXPECT_EQ(theirs.row(1).text(QStringLiteral("imecov")), QStringLiteral("Anica"));
    // The other direction: the removal is made by the second store and seen by the first.
    theirs.remove(2);
    EXPECT_EQ(t(cov1).count(), 1);
}

TEST_F(StoreTest, ColumnsReadInPlaceWithTheirDeletedMarksAndLongestText)
{
    store::Table& reg = t(cov1);
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Kos"));
    const int gone = f.addPupil(cov1, QStringLiteral("22"), QStringLiteral("Bor"), QStringLiteral("Babić"));
    // pobrisan is a plain field of the record and not the mark of deletion: here it is set on a
    // record that stays, while the record removed below has only the mark.
    f.addPupil(cov1, QStringLiteral("333"), QStringLiteral("Eva"), QStringLiteral("Anić"),
               QStringLiteral("1.A"), {{QStringLiteral("pobrisan"), true}, {QStringLiteral("spol"), 2}});
    reg.remove(gone);

    // A column has one entry for each record, deleted ones included, so record n is at index n -
    // 1; index 2 below is the third pupil.
    const auto texts = reg.texts(reg.field(QStringLiteral("scov")));
    EXPECT_EQ(std::vector<QString>(texts.begin(), texts.end()),
              (std::vector<QString>{QStringLiteral("1"), QStringLiteral("22"), QStringLiteral("333")}));
    const auto marks = reg.deletedMarks();
    EXPECT_EQ(std::vector<char>(marks.begin(), marks.end()), (std::vector<char>{0, 1, 0}))
        << "deleted records are in the columns, marked";
    EXPECT_EQ(reg.flags(reg.field(QStringLiteral("pobrisan")))[2], 1);
    EXPECT_EQ(reg.numbers(reg.field(QStringLiteral("spol")))[2], 2.0);
    // Each reader takes only fields of its own kind, and asking for the wrong one throws instead
    // of converting.
    EXPECT_THROW(reg.numbers(reg.field(QStringLiteral("scov"))), store::StoreError);
    EXPECT_THROW(reg.texts(reg.field(QStringLiteral("spol"))), store::StoreError);
    EXPECT_THROW(reg.longestText(reg.field(QStringLiteral("datrod"))), store::StoreError);

    // The longest text bounds every text of the field, through writes and a reading again.
    const int surname = reg.field(QStringLiteral("prezcov"));
    // Babić has five letters and belongs to the removed pupil; the longest among the others, Anić,
    // has four.
    EXPECT_EQ(reg.longestText(surname), 5);
    reg.replace(1, {{QStringLiteral("prezcov"), QStringLiteral("Kovačević")}});
    EXPECT_EQ(reg.longestText(surname), 9);
    reg.replace(1, {{QStringLiteral("prezcov"), QStringLiteral("Kos")}});
    // After a longer text is shortened the value may stay at 9, because it is only an upper bound.
    // The reading again below brings it back to the exact 5.
    EXPECT_GE(reg.longestText(surname), 5);
    reg.reload();
    EXPECT_EQ(reg.longestText(surname), 5) << "deleted records count too";
    EXPECT_EQ(reg.longestText(reg.field(QStringLiteral("napomenaco"))), 0);
}

TEST_F(StoreTest, ValuesAreNormalisedToTheirFields)
{
    store::Table& reg = t(cov1);
    // append fits each value to its field: the text of fifteen digits keeps its first ten, a date
    // written as day/month/year becomes a date, 1.4 becomes 1 in a field without decimals, and
    // trailing blanks go.
    const int r = reg.append({{QStringLiteral("scov"), QStringLiteral("123456789012345")},
                              {QStringLiteral("datrod"), QStringLiteral("03/09/2012")},
                              {QStringLiteral("spol"), 1.4},
                              {QStringLiteral("imecov"), QStringLiteral("Ana   ")}});
    EXPECT_EQ(reg.row(r).text(QStringLiteral("scov")), QStringLiteral("1234567890")) << "cut to the width";
    EXPECT_EQ(reg.row(r).date(QStringLiteral("datrod")), QDate(2012, 9, 3));
    EXPECT_EQ(reg.row(r).integer(QStringLiteral("spol")), 1);
    EXPECT_EQ(reg.row(r).text(QStringLiteral("imecov")), QStringLiteral("Ana"));
    // An unknown field name is refused with an error and not passed over, so a misspelt name
    // cannot lose a value unnoticed.
    EXPECT_THROW(reg.append({{QStringLiteral("nema"), 1}}), store::StoreError);
}

}  // namespace

namespace {

TEST(StoreReopening, ObazeSeesWhatAnotherProcessWroteWhileTheTablesWereClosed)
{
    TestFolder f;
    f.start();
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    // Closing the tables first matters: what the other store adds now cannot reach them as a
    // change to an open table, so the reopening has to find it in the file.
    f.app().store.closeTables();
    {
        store::Store other(f.dir());
        other.openDatabase();
        other.open(cov1).append({{QStringLiteral("scov"), QStringLiteral("2")}});
        other.open(QStringLiteral("razredi")).append({{QStringLiteral("razred"), QStringLiteral("4.C")}});
    }
    f.app().reopenTables();
    EXPECT_EQ(f.table(cov1).count(), 2);
    EXPECT_EQ(f.table(QStringLiteral("razredi")).count(), 1);

    // Over an unchanged file the tables come back as freshly opened: no filter, the opening order.
    f.table(cov1).setFilter(QStringLiteral("nobody"), [](const store::Row&) { return false; });
    f.table(QStringLiteral("razredi")).setOrder({});
    f.app().reopenTables();
    EXPECT_EQ(f.table(cov1).count(), 2);
    EXPECT_FALSE(f.table(cov1).hasFilter());
    EXPECT_EQ(f.table(QStringLiteral("razredi")).order(), QStringLiteral("razred"));
    EXPECT_EQ(f.table(QStringLiteral("razredi")).recno(), 1);
}

}  // namespace
