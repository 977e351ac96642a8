// The store under faults: damaged tables and files, two copies of the program on one file, a lock
// held by the other copy, a COMMIT refused, record handles kept across a reload.
#include <gtest/gtest.h>

#include "filesizelimit.h"
#include "runveskora.h"
#include "smallfilesystem.h"
#include "testfolder.h"

#include "computation/yearlyreport.h"
#include "pupils/pupilrecords.h"
#include "store/sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <future>
#include <thread>

using store::Cause;
using testing_support::SmallFileSystem;
using testing_support::TestFolder;

namespace {

// The tables are tied by the pupil's code: scov in a promet row names the cov1 row of the same
// scov. Hence a code change has to touch both.
const QString cov1 = QStringLiteral("cov1");
const QString promet = QStringLiteral("promet");

// Statements run on the folder's database through a connection of their own, as another tool would.
void sqlOn(const QString& dir, const QString& statements)
{
    // ASSERT_EQ leaves only this helper, not the test that called it, so after a failed open the
    // test still runs on, already marked as failed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QStringLiteral("%1/veskora.db").arg(dir).toUtf8().constData(), &db), SQLITE_OK);
    char* err = nullptr;
    // sqlite3_exec takes several statements parted by semicolons and stops at the first that
    // fails. The schema test relies on this to drop a table and set the version in one call.
    const int rc = sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

QStringList namesInFile(const QString& dir, const QString& table, const QString& field)
{
    // A fresh Store has no records in memory yet, so the answer comes from what is committed in
    // the file. Writes that another connection still holds in an open transaction do not show
    // here.
    store::Store st(dir);
    st.openDatabase();
    QStringList out;
    st.open(table).forEach([&](const store::Row& r) { out << r.text(field); });
    return out;
}

QStringList namesInMemory(store::Table& t, const QString& field)
{
    // Reads through a Store the caller already has. Set beside namesInFile for the same field, it
    // shows whether that Store's records and the file agree.
    QStringList out;
    t.forEach([&](const store::Row& r) { out << r.text(field); });
    return out;
}

bool anyMessage(TestFolder& f, const QString& part)
{
    // A part of the message is enough, with letter case respected. Tests can so look for the
    // telling words without repeating the path or SQLite's own text around them.
    for (const QString& m : f.ui().messages())
        if (m.contains(part))
            return true;
    return false;
}

// --- a missing column

TEST(StoreColumns, TableLackingAColumnIsReportedByNameAndStaysClosed)
{
    // A column renamed only in its letters' case is as good as missing: names are matched exactly.
    struct Case {
        // change is the tail of an ALTER TABLE statement; column is the name the message must
        // give. In the third case these differ: the file then has OIB, yet the message must say
        // oib.
        QString table, column, change;
    };
    for (const Case& c : {Case{cov1, QStringLiteral("oib"), QStringLiteral("DROP COLUMN oib")},
                          Case{promet, QStringLiteral("dana3"), QStringLiteral("DROP COLUMN dana3")},
                          Case{cov1, QStringLiteral("oib"), QStringLiteral("RENAME COLUMN oib TO OIB")}}) {
        SCOPED_TRACE((c.table + u' ' + c.change).toStdString());
        TestFolder f;
        // The folder has its database before start(), so the table is altered while no program has
        // it open and the damage is met at the first opening.
        sqlOn(f.dir(), QStringLiteral("ALTER TABLE %1 %2").arg(c.table, c.change));
        f.start();
        EXPECT_FALSE(f.app().store.isOpen(c.table));
        // One damaged table must not keep the others shut: razredi was not altered and opens as
        // usual.
        EXPECT_TRUE(f.app().store.isOpen(QStringLiteral("razredi")));
        EXPECT_TRUE(
            anyMessage(f, QStringLiteral("Tablica %1 je oštećena: nema stupac %2").arg(c.table, c.column)))
            << f.ui().messages().join(QStringLiteral(" | ")).toStdString();
        // The report needs the closed table, so it must throw, and must do so before it creates
        // ispis.html. A half report left in the folder would look like a finished one.
        EXPECT_THROW(computation::writeYearlyReport(f.app()), store::StoreError);
        EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("ispis.html"))));
    }
}

TEST(StoreColumns, ReportCommandRefusesInsteadOfPrintingTheColumnName)
{
    TestFolder f(true);
    sqlOn(f.dir(), QStringLiteral("ALTER TABLE cov1 DROP COLUMN oib"));
    // The command runs as a process of its own, so what counts is what a user of the command line
    // gets: an exit code other than 0, the reason on the error output, and no report file.
    const auto run =
        testing_support::runVeskora({QStringLiteral("report"), QStringLiteral("--workdir"), f.dir()});
    const QString& err = run.err;
    EXPECT_NE(run.code, 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("oib"))) << "the message names the column: " << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("ispis.html"))));
}

TEST(StoreColumns, UnknownDoubleQuotedNameIsAnErrorNotAText)
{
    TestFolder f;
    f.start();
    // SQLite can be built to take an unknown name in double quotes as a text. The query would then
    // pass and give the word nosuchcolumn for each row, so a missing column would go unnoticed.
    // The throw shows that the store's connection does not allow this.
    EXPECT_THROW(f.app().store.exec("SELECT \"nosuchcolumn\" FROM cov1"), store::StoreError);
}

// --- record handles

TEST(StoreRows, RowKeptAcrossAReloadIsRefusedNotRead)
{
    TestFolder f;
    f.start();
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    store::Table& reg = f.table(cov1);
    // The field's position is looked up once and used again after the reload below: reading the
    // table anew changes the records, not the place of imecov.
    const int imecov = reg.field(QStringLiteral("imecov"));

    // Another copy writes; the next read of this copy reads the table again.
    const store::Row kept = reg.row(1);
    {
        // The inner block ends the other copy's connection before this copy reads, so its write is
        // complete and no lock of its is left.
        store::Store other(f.dir());
        other.openDatabase();
        other.open(cov1).replace(1, {{QStringLiteral("imecov"), QStringLiteral("Anica")}});
    }
    // count() has to come before the check of the handle. It is the read that notices the other
    // copy's write and loads the table again, and by that makes kept stale.
    EXPECT_EQ(reg.count(), 1);
    EXPECT_FALSE(kept.valid());
    try {
        (void)kept.textAt(imecov);
        ADD_FAILURE() << "a stale row was read";
    } catch (const store::StoreError& e) {
        EXPECT_EQ(e.cause(), Cause::Stale);
        EXPECT_TRUE(e.message().contains(QStringLiteral("ponovno"))) << e.message().toStdString();
    }
    EXPECT_EQ(reg.row(1).textAt(imecov), QStringLiteral("Anica")) << "taken anew, it reads the file's values";

    // The same across an explicit reload and across the reopening of every table.
    const store::Row beforeReload = reg.row(1);
    reg.reload();
    EXPECT_THROW((void)beforeReload.text(QStringLiteral("imecov")), store::StoreError);
    // The row is taken through f.table() again, and reg is not used after this point:
    // reopenTables() replaces the table that reg refers to.
    const store::Row beforeObaze = f.table(cov1).row(1);
    store::Store(f.dir()).openDatabase();  // a copy that only opens changes nothing
    // The change is made behind the program's back, so Ankica can be read below only if the
    // reopened table was really loaded from the file.
    sqlOn(f.dir(), QStringLiteral("UPDATE cov1 SET imecov='Ankica'"));
    f.app().reopenTables();
    EXPECT_THROW((void)beforeObaze.deleted(), store::StoreError) << "the table it belonged to is gone";
    EXPECT_EQ(f.table(cov1).row(1).text(QStringLiteral("imecov")), QStringLiteral("Ankica"));

    // An append does not move the records: a handle stays good.
    const store::Row beforeAppend = f.table(cov1).row(1);
    f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), QStringLiteral("Babić"));
    EXPECT_EQ(beforeAppend.text(QStringLiteral("imecov")), QStringLiteral("Ankica"));
}

// --- two copies on one file

struct TwoCopies : ::testing::Test {
    // Declared first and so destroyed last: both stores below are closed before the folder with
    // their file goes. With the program's own store there are three connections to one file in
    // these tests.
    TestFolder f;
    std::unique_ptr<store::Store> a, b;
    void SetUp() override
    {
        f.start();
        // Records 1 to 3 get the codes 1 to 3 and the names Ime1 to Ime3, so record number and
        // code agree at the start. promet stays empty; tests that need rows there add them.
        for (int i = 1; i <= 3; ++i)
            f.addPupil(cov1, QString::number(i), QStringLiteral("Ime%1").arg(i), QStringLiteral("Prezime"));
        a = std::make_unique<store::Store>(f.dir());
        b = std::make_unique<store::Store>(f.dir());
        a->openDatabase();
        b->openDatabase();
        a->open(cov1);
        b->open(cov1);
        a->open(promet);
        b->open(promet);
    }
};

TEST_F(TwoCopies, BeginWaitsForTheOthersBriefLockAndThenWorksOnWhatTheOtherWrote)
{
    // One promet row of code 7 both copies know; the other copy adds five more under its lock
    // while this copy renames the code. The rename must reach every row, the five included.
    a->table(promet).append(
        {{QStringLiteral("sobr"), QStringLiteral("0108")}, {QStringLiteral("scov"), QStringLiteral("7")}});
    // This read also makes b load the table while it has one row. Its memory is then out of date
    // once the other copy adds five, which is the state the rename has to cope with.
    ASSERT_EQ(b->table(promet).count(), 1);
    // The promise settles the order of the two threads: the rename starts only after the other
    // copy has its lock and has written its rows. Without it the rename could come first and find
    // one row.
    std::promise<void> locked;
    // Until the join, copy a belongs to this thread alone and copy b to the main one; no Store is
    // used by two threads at a time.
    std::thread other([&] {
        store::Transaction tx(*a);
        for (int i = 0; i < 5; ++i)
            a->table(promet).append({{QStringLiteral("sobr"), QStringLiteral("0108")},
                                     {QStringLiteral("scov"), QStringLiteral("7")}});
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tx.commit();
    });
    locked.get_future().wait();
    b->setBusyTimeout(10000);  // far longer than the other holds its lock, however busy the machine
    const auto started = std::chrono::steady_clock::now();
    // The condition must be tried after the lock is won and the table read again. Tried on the
    // records known before the wait it would match 1 row; tried on the fresh ones it matches 1 + 5
    // = 6.
    const int renamed = b->table(promet).replaceWhere(
        [](const store::Row& r) { return r.text(QStringLiteral("scov")) == QLatin1String("7"); },
        QVariantMap{{QStringLiteral("scov"), QStringLiteral("8")}});
    const auto waited = std::chrono::steady_clock::now() - started;
    other.join();
    // The lock is held for about 300 ms after the signal, but the main thread may wake late and
    // start its clock late. Asking for 100 ms leaves room for that and still rules out a rename
    // that did not wait.
    EXPECT_GE(waited, std::chrono::milliseconds(100)) << "it waited for the lock";
    EXPECT_EQ(renamed, 6);
    EXPECT_EQ(namesInFile(f.dir(), promet, QStringLiteral("scov")), QStringList(6, QStringLiteral("8")))
        << "no row left under the old code";
    EXPECT_EQ(namesInMemory(a->table(promet), QStringLiteral("scov")), QStringList(6, QStringLiteral("8")));
}

TEST_F(TwoCopies, PupilCodeChangeReachesTheRowsTheOtherCopyAddedUnderItsLock)
{
    // The program changes pupil 2's code while the other copy adds practice-days and receipt-type
    // rows for it under its lock: none of them may stay under the old code.
    const auto rowOf = [](const char* code) {
        return QVariantMap{{QStringLiteral("sobr"), QStringLiteral("0108")},
                           {QStringLiteral("scov"), QString::fromLatin1(code)}};
    };
    // One promet row of code 2 is written by the program itself before the other copy starts. With
    // the three added under the lock, four rows must end up under 22.
    f.table(promet).append(rowOf("2"));
    // The program has ljudivp open while it is still without the row the other copy will add, so
    // the code change has to find that row by reading the table again.
    f.app().store.open(QStringLiteral("ljudivp"));
    std::promise<void> locked;
    std::thread other([&] {
        store::Transaction tx(*a);
        for (int i = 0; i < 3; ++i)
            a->table(promet).append(rowOf("2"));
        a->open(QStringLiteral("ljudivp"))
            .append({{QStringLiteral("scov"), QStringLiteral("2")},
                     {QStringLiteral("svp"), QStringLiteral("20")}});
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        tx.commit();
    });
    locked.get_future().wait();
    f.app().store.setBusyTimeout(10000);
    // The 2 is the record number in cov1, and that record's present code is 2 as well. The call
    // waits for the other copy's lock, then gives the new code to the register and to both tables
    // with rows of that pupil.
    pupils::changeCode(f.app(), f.table(cov1), 2, QStringLiteral("22"));
    other.join();
    EXPECT_EQ(namesInFile(f.dir(), promet, QStringLiteral("scov")), QStringList(4, QStringLiteral("22")));
    EXPECT_EQ(namesInFile(f.dir(), QStringLiteral("ljudivp"), QStringLiteral("scov")),
              QStringList{QStringLiteral("22")});
    EXPECT_EQ(namesInFile(f.dir(), cov1, QStringLiteral("scov")),
              (QStringList{QStringLiteral("1"), QStringLiteral("22"), QStringLiteral("3")}));
}

TEST_F(TwoCopies, LockHeldLongerIsReportedAndLeavesTheStoreUsable)
{
    // The lock is held by this same thread, so no wait, however long, could see it freed. A short
    // limit just brings the refusal sooner.
    b->setBusyTimeout(100);
    store::Table& theirs = b->table(cov1);
    {
        store::Transaction held(*a);
        a->table(cov1).replace(1, {{QStringLiteral("imecov"), QStringLiteral("Druga")}});

        // Gives true only when the write was refused with a StoreError, after checking the cause
        // and the words. A write that passes gives false and fails the expectation at the call.
        const auto busy = [](const std::function<void()>& write) {
            try {
                write();
            } catch (const store::StoreError& e) {
                EXPECT_EQ(e.cause(), Cause::Busy);
                EXPECT_TRUE(
                    e.message().startsWith(QStringLiteral("Drugi primjerak programa upravo mijenja podatke")))
                    << e.message().toStdString();
                EXPECT_FALSE(e.message().contains(QStringLiteral("locked"))) << "not SQLite's own words";
                return true;
            }
            return false;
        };
        // Three ways to need the lock: a single write without a transaction, a transaction begun
        // by the caller, and a write of many records that begins its own. Each must end in the
        // same Busy error.
        EXPECT_TRUE(busy([&] { theirs.replace(2, {{QStringLiteral("imecov"), QStringLiteral("Moja")}}); }));
        EXPECT_TRUE(busy([&] { store::Transaction tx(*b); }));
        EXPECT_TRUE(busy([&] { theirs.replaceWhere({}, QVariantMap{{QStringLiteral("selekt"), true}}); }));
        // When a constructor throws, the destructor does not run, so the refused Transaction has
        // nobody to count it off again. Were it counted, the store would take later writes for
        // part of a transaction that does not exist.
        EXPECT_FALSE(b->inTransaction()) << "a begin refused is not counted";
        // Reading still works while the other copy holds the write lock. The refused replace must
        // not have left Moja in memory, since it did not reach the file.
        EXPECT_EQ(theirs.row(2).text(QStringLiteral("imecov")), QStringLiteral("Ime2"))
            << "memory kept the file's value";
        held.commit();
    }
    // Free again: a write of its own is autocommitted at once, and the other's change is there.
    theirs.replace(2, {{QStringLiteral("imecov"), QStringLiteral("Moja")}});
    EXPECT_EQ(namesInFile(f.dir(), cov1, QStringLiteral("imecov")),
              (QStringList{QStringLiteral("Druga"), QStringLiteral("Moja"), QStringLiteral("Ime3")}));
    EXPECT_EQ(namesInMemory(theirs, QStringLiteral("imecov")),
              (QStringList{QStringLiteral("Druga"), QStringLiteral("Moja"), QStringLiteral("Ime3")}));
}

TEST_F(TwoCopies, EachSeesTheOthersChangeAtItsNextTransaction)
{
    store::Table& mine = a->table(cov1);
    store::Table& theirs = b->table(cov1);
    // Makes b load the table with the old name, so that Prvo below can come only from a second
    // read.
    EXPECT_EQ(theirs.row(1).text(QStringLiteral("imecov")), QStringLiteral("Ime1"));
    mine.replace(1, {{QStringLiteral("imecov"), QStringLiteral("Prvo")}});
    {
        store::Transaction tx(*b);
        EXPECT_EQ(theirs.row(1).text(QStringLiteral("imecov")), QStringLiteral("Prvo"))
            << "read when the lock was taken";
        // The append is done on top of what was just read, so the new pupil becomes record 4 for
        // both copies.
        theirs.append({{QStringLiteral("scov"), QStringLiteral("4")},
                       {QStringLiteral("imecov"), QStringLiteral("Drugo")}});
        tx.commit();
    }
    {
        store::Transaction tx(*a);
        // Copy a knew three records until now. Beginning its transaction brings in the fourth,
        // added by b.
        EXPECT_EQ(mine.countAll(), 4);
        EXPECT_EQ(mine.row(4).text(QStringLiteral("imecov")), QStringLiteral("Drugo"));
        tx.commit();
    }
}

TEST_F(TwoCopies, StartThatNeedsNoWriteDoesNotMeetTheOthersLock)
{
    // Written without a number, so the next opening of the tables has something to store.
    // reopenTables() gets that write done now; otherwise the restart below would need the lock and
    // be refused.
    f.table(promet).append({{QStringLiteral("sobr"), QStringLiteral("0108")}});
    f.app().reopenTables();  // numbers the row once
    store::Transaction held(*a);
    a->table(cov1).replace(1, {{QStringLiteral("imecov"), QStringLiteral("Druga")}});
    // The whole start runs while the other copy's transaction is open with a change not yet
    // committed. Any write during the start would end in a message about the other copy.
    f.restart();
    EXPECT_FALSE(anyMessage(f, QStringLiteral("Drugi primjerak")))
        << f.ui().messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(anyMessage(f, QStringLiteral("veskora.db")));
    EXPECT_TRUE(f.app().store.isOpen(cov1));
}

// A COMMIT refused by a constraint checked only at the end (a deferred foreign key, fired by a
// trigger on the register) rolls back, and the records in memory are the file's again.
TEST_F(TwoCopies, CommitThatFailsRollsBackAndMemoryEqualsTheFile)
{
    // The trigger fires only for the name Kvar and puts 42 into guard, while parent has no row 42.
    // As the key is deferred, the UPDATE itself passes and the violation comes up at COMMIT.
    sqlOn(f.dir(), QStringLiteral(
                       "CREATE TABLE parent(id INTEGER PRIMARY KEY);"
                       "CREATE TABLE guard(ref INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);"
                       "CREATE TRIGGER cov1_guard AFTER UPDATE ON cov1 WHEN new.imecov = 'Kvar' BEGIN INSERT "
                       "INTO guard VALUES (42); END;"));
    // SQLite keeps this setting per connection and ignores a change of it inside a transaction. So
    // it is set on b, the copy that will commit, and before the transaction begins.
    b->exec("PRAGMA foreign_keys=ON");
    store::Table& reg = b->table(cov1);
    const QStringList before = namesInFile(f.dir(), cov1, QStringLiteral("imecov"));

    // Writes of the caller's own transaction, already in memory when COMMIT is refused.
    try {
        store::Transaction tx(*b);
        // Only the third write breaks the constraint. The changed name and the added record are
        // valid by themselves and must still vanish with it, from the file and from memory.
        reg.replace(2, {{QStringLiteral("imecov"), QStringLiteral("Novo")}});
        reg.append({{QStringLiteral("scov"), QStringLiteral("9")},
                    {QStringLiteral("imecov"), QStringLiteral("Deveti")}});
        reg.replace(1, {{QStringLiteral("imecov"), QStringLiteral("Kvar")}});
        tx.commit();
        ADD_FAILURE() << "the commit passed";
    } catch (const store::StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nije spremljena"))) << e.message().toStdString();
    }
    EXPECT_FALSE(b->inTransaction());
    EXPECT_EQ(namesInFile(f.dir(), cov1, QStringLiteral("imecov")), before);
    EXPECT_EQ(namesInMemory(reg, QStringLiteral("imecov")), before);
    // The record added before the refused COMMIT would have been the fourth.
    EXPECT_EQ(reg.countAll(), 3);

    // The store's own transaction of a many-record write.
    EXPECT_THROW(reg.replaceWhere({}, QVariantMap{{QStringLiteral("imecov"), QStringLiteral("Kvar")}}),
                 store::StoreError);
    EXPECT_EQ(namesInMemory(reg, QStringLiteral("imecov")), before);

    // And it goes on working.
    reg.replace(3, {{QStringLiteral("imecov"), QStringLiteral("Treći")}});
    EXPECT_EQ(namesInFile(f.dir(), cov1, QStringLiteral("imecov")),
              (QStringList{QStringLiteral("Ime1"), QStringLiteral("Ime2"), QStringLiteral("Treći")}));
}

}  // namespace

namespace {

// --- opening: each cause its own message, and the file as it was

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array. For a database in WAL mode this is the
    // main file alone, without the changes still waiting in the -wal file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void overwrite(const QString& path, qint64 at, const QByteArray& bytes)
{
    QFile f(path);
    // ReadWrite keeps the existing content, so just the given stretch changes: 3000 bytes at
    // position 100 alter bytes 100 to 3099 and leave the 100-byte SQLite header whole. Written at
    // 0, the text destroys the header itself, which makes the other kind of damage.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(at);
    f.write(bytes);
}

TEST(StoreOpeningCauses, EachCauseHasItsOwnMessageAndTheFileStaysAsItWas)
{
    struct Case {
        const char* name;
        // prepare spoils the database of a folder in which the program has not yet started. says
        // is a part of the message, looked for again when the program itself starts.
        std::function<void(const QString& dir, const QString& db)> prepare;
        Cause cause;
        QString says;
    };
    const std::vector<Case> cases = {
        {"newer",
         [](const QString& dir, const QString&) { sqlOn(dir, QStringLiteral("PRAGMA user_version=99")); },
         Cause::Newer,
         QStringLiteral("novija inačica programa (inačica baze 99, ovaj program poznaje do 1)")},
        {"foreign",
         [](const QString&, const QString& db) {
             // The new file is a sound SQLite database with a table of some other program. It must
             // be told apart from a damaged one, though neither can be used.
             QFile::remove(db);
             sqlite3* h = nullptr;
             sqlite3_open(db.toUtf8().constData(), &h);
             sqlite3_exec(h, "CREATE TABLE invoices(id INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(h);
         },
         Cause::Foreign, QStringLiteral("nije baza podataka ovog programa")},
        {"damaged", [](const QString&, const QString& db) { overwrite(db, 100, QByteArray(3000, '\x5a')); },
         Cause::Damaged, QStringLiteral("je oštećena")},
        {"not a database",
         [](const QString&, const QString& db) {
             overwrite(db, 0, QByteArray("no database here, only text"));
         },
         Cause::Damaged, QStringLiteral("je oštećena")},
        {"locked",
         [](const QString& dir, const QString&) { sqlOn(dir, QStringLiteral("PRAGMA journal_mode=DELETE")); },
         Cause::Busy, QStringLiteral("Drugi primjerak programa upravo mijenja podatke")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder f;
        const QString db = f.path(QStringLiteral("veskora.db"));
        c.prepare(f.dir(), db);
        // The locked case: another copy holds the file for its change while this one opens it.
        sqlite3* holder = nullptr;
        // The preparation has put the file into DELETE journal mode, where an exclusive
        // transaction keeps readers out too. In WAL mode readers would get past it and the opening
        // might succeed.
        if (c.cause == Cause::Busy) {
            sqlite3_open(db.toUtf8().constData(), &holder);
            ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        // Taken after the preparation, so the comparison covers just what the refused opening does
        // to the file.
        const QByteArray before = fileBytes(db);
        store::Store st(f.dir());
        // Set before the opening, because the opening itself is what has to wait for the lock
        // here.
        st.setBusyTimeout(100);
        try {
            st.openDatabase();
            ADD_FAILURE() << "opened";
        } catch (const store::StoreError& e) {
            EXPECT_EQ(e.cause(), c.cause) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("veskora.db"))) << "names the file";
        }
        EXPECT_FALSE(st.databaseOpen());
        // The holder's transaction wrote nothing, so rolling it back leaves the bytes as they were
        // for the comparison that follows.
        if (holder) {
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        }
        EXPECT_EQ(fileBytes(db), before) << "nothing stored is changed";

        // The program's start shows the same message and works on with no table open. (The other
        // copy is done by now, so the locked file opens.)
        if (c.cause == Cause::Busy)
            continue;
        f.start();
        EXPECT_TRUE(anyMessage(f, c.says)) << f.ui().messages().join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(f.app().store.isOpen(cov1));
        EXPECT_EQ(fileBytes(db), before);
    }
}

TEST(StoreOpeningCauses, ReadOnlyFolderIsNamedAndNothingChanges)
{
    TestFolder f;
    const QString mountPoint = f.path(QStringLiteral("ro"));
    QDir().mkpath(mountPoint);
    // The small file system is mounted inside the test folder. Mounting needs rights that a normal
    // user lacks, so the test is skipped there, not failed.
    SmallFileSystem fs(mountPoint, "4m");
    if (!fs.mounted())
        GTEST_SKIP() << "a file system of its own needs root";
    ASSERT_TRUE(QFile::copy(f.path(QStringLiteral("veskora.db")), fs.path() + QStringLiteral("/veskora.db")));
    // The order counts: the database is copied and its bytes noted while the place can still be
    // written, and only then is it made read-only.
    const QByteArray before = fileBytes(fs.path() + QStringLiteral("/veskora.db"));
    ASSERT_TRUE(fs.readOnly());
    const QString place = fs.path();
    store::Store st(place);
    try {
        st.openDatabase();
        ADD_FAILURE() << "opened";
    } catch (const store::StoreError& e) {
        EXPECT_EQ(e.cause(), Cause::ReadOnly) << e.message().toStdString();
        // The message shows the folder with the separators of the system it runs on, so the
        // expected path is converted the same way.
        EXPECT_TRUE(e.message().contains(
            QStringLiteral("Mapa %1 je samo za čitanje").arg(QDir::toNativeSeparators(place))))
            << e.message().toStdString();
    }
    EXPECT_EQ(fileBytes(place + QStringLiteral("/veskora.db")), before);
}

TEST(StoreOpeningCauses, FullDiskIsSaidSoAndMemoryKeepsTheFilesRecords)
{
    TestFolder f;
    const QString mountPoint = f.path(QStringLiteral("small"));
    QDir().mkpath(mountPoint);
    SmallFileSystem fs(mountPoint, "1m");
    if (!fs.mounted())
        GTEST_SKIP() << "a file system of its own needs root";
    const QString place = fs.path();
    ASSERT_TRUE(QFile::copy(f.path(QStringLiteral("veskora.db")), place + QStringLiteral("/veskora.db")));
    store::Store st(place);
    st.openDatabase();
    store::Table& reg = st.open(cov1);
    try {
        store::Transaction tx(st);
        // 20000 records with 170 letters each come to about 3.4 million bytes, far over the one
        // megabyte of the file system. Whether an append or the commit is the first to fail does
        // not matter: both are inside the try.
        for (int i = 0; i < 20000; ++i)
            reg.append({{QStringLiteral("scov"), QString::number(i)},
                        {QStringLiteral("roditelj"), QString(170, QLatin1Char('x'))}});
        tx.commit();
        ADD_FAILURE() << "a megabyte held it all";
    } catch (const store::StoreError& e) {
        EXPECT_EQ(e.cause(), Cause::Full) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Disk je pun"))) << e.message().toStdString();
    }
    // The table was empty before the transaction, so undoing it must bring the count back to 0,
    // whatever number of appends had passed.
    EXPECT_EQ(reg.countAll(), 0) << "the records that did not reach the file are not in memory either";
    // The store is closed first and the file then read through a new one, so the second check does
    // not lean on the first store's memory.
    st.close();
    EXPECT_EQ(namesInFile(place, cov1, QStringLiteral("scov")), QStringList());
}

// The database copied for a backup onto a disk that fills up: the cause in the program's words,
// SQLite's own after them, and no half copy left.
TEST(StoreSnapshot, AFullDiskIsToldInCroatianAndLeavesNoCopy)
{
    if (!testing_support::fileSizeLimitAvailable())
        GTEST_SKIP() << testing_support::noFileSizeLimit;
    // Declared before the test folder, which is made from its template, and therefore destroyed
    // after it.
    const testing_support::FullDiskPlace disk;
    TestFolder f(true, disk.folderTemplate());
    store::Store st(f.dir());
    st.openDatabase();
    const QString copy = f.path(QStringLiteral("kopija.db"));
    try {
        // The limit is set after the database is open and lives only as long as the try block. So
        // it meets the copying alone, and the checks below run without it.
        const testing_support::FileSizeLimit full(8192);
        st.snapshotTo(copy);
        ADD_FAILURE() << "copied onto a full disk";
    } catch (const store::StoreError& e) {
        EXPECT_EQ(e.cause(), Cause::Full) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral(": disk je pun ("))) << e.message().toStdString();
    }
    // Neither the finished name nor the .snapshot name beside it may exist: a cut-off copy under
    // either could later be taken for a good backup.
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".snapshot")));
}

// A second copy of the day over the first, in a folder whose name has the letters of Croatian
// names: it replaces the first whole, on every system.
TEST(StoreSnapshot, ACopyReplacesAnEarlierOneOfItsNameInAFolderWithCroatianLetters)
{
    TestFolder f;
    f.start();
    const QString folder = f.path(QStringLiteral("Šestinska škola Đakovo"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The copy has to be called veskora.db, as namesInFile opens a folder and looks for the
    // database under that name.
    const QString copy = QDir(folder).filePath(QStringLiteral("veskora.db"));
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Čulić"));
    f.app().store.snapshotTo(copy);
    EXPECT_EQ(namesInFile(folder, cov1, QStringLiteral("prezcov")), QStringList{QStringLiteral("Čulić")});
    f.addPupil(cov1, QStringLiteral("2"), QStringLiteral("Ivo"), QStringLiteral("Žužić"));
    // The first copy holds one pupil, the second must hold both. If the old file were left in
    // place, the check would find Čulić alone.
    f.app().store.snapshotTo(copy);
    EXPECT_EQ(namesInFile(folder, cov1, QStringLiteral("prezcov")),
              (QStringList{QStringLiteral("Čulić"), QStringLiteral("Žužić")}));
    // Hidden files are listed as well, since a leftover temporary file could carry that attribute
    // and be missed.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("TEMP~*")}, QDir::Files | QDir::Hidden), QStringList())
        << "no temporary file stays";
}

// --- the schema's steps

TEST(StoreSchemaSteps, OldFileIsUpgradedStepByStepAndAFailedStepLeavesItAtTheLastGoodOne)
{
    TestFolder f;
    f.start();
    f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
    f.app().store.close();
    // The program's own schema ends at version 1, so these steps carry on from 2. Each has its
    // number, a name for messages and the statements that belong together.
    const std::vector<store::Migration> steps = {
        {2,
         QStringLiteral("kazalo šifara prometa"),
         {QStringLiteral("CREATE INDEX promet_scov ON promet(scov)")}},
        {3,
         QStringLiteral("bilješke"),
         {QStringLiteral("CREATE TABLE biljeske(tekst TEXT)"),
          QStringLiteral("INSERT INTO biljeske VALUES ('prva')")}},
    };
    // Opening with the same steps a second time finds the file already at 3 and has nothing to do.
    // The statement is declared after the store and so is finished before the connection closes.
    const auto userVersion = [&] {
        store::Store st(f.dir());
        st.openDatabase(steps);
        store::sql::Statement v(st.handle(), QStringLiteral("PRAGMA user_version"));
        v.step();
        return int(v.integer(0));
    };
    {
        store::Store st(f.dir());
        st.openDatabase(steps);
        EXPECT_EQ(st.open(cov1).row(1).text(QStringLiteral("imecov")), QStringLiteral("Ana"))
            << "the records came along";
        // The index from step 2 and the table from step 3 are both looked for, so a result of 1
        // would mean that a step was counted but not carried out.
        store::sql::Statement q(
            st.handle(),
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('promet_scov','biljeske')"));
        q.step();
        EXPECT_EQ(q.integer(0), 2);
    }
    EXPECT_EQ(userVersion(), 3);

    // A step that fails is undone whole; the file stays at the step before, and says so.
    sqlOn(f.dir(), QStringLiteral("DROP TABLE biljeske; PRAGMA user_version=2"));
    // In the broken step 3 the first statement is good and the second writes to a table that does
    // not exist. The failure so comes when half of the step is already done.
    const std::vector<store::Migration> broken = {
        steps[0],
        {3,
         QStringLiteral("bilješke"),
         {QStringLiteral("CREATE TABLE biljeske(tekst TEXT)"),
          QStringLiteral("INSERT INTO nema VALUES (1)")}},
    };
    store::Store st(f.dir());
    try {
        st.openDatabase(broken);
        ADD_FAILURE() << "opened";
    } catch (const store::StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("inačicu 3 (bilješke)")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Ostala je na inačici 2")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(st.databaseOpen());
    // Read with plain SQLite, since a Store would get in the way: without steps it would refuse
    // version 2 as newer than its own, and with the good steps it would upgrade the file.
    sqlite3* h = nullptr;
    sqlite3_open(f.path(QStringLiteral("veskora.db")).toUtf8().constData(), &h);
    {
        // Both answers come in one row: the count of tables named biljeske, then the file's
        // version. The inner block finishes the statement before the close, because sqlite3_close
        // refuses while a statement is still open.
        store::sql::Statement q(
            h, QStringLiteral("SELECT (SELECT count(*) FROM sqlite_master WHERE name='biljeske'), "
                              "(SELECT user_version FROM pragma_user_version)"));
        q.step();
        EXPECT_EQ(q.integer(0), 0) << "the half of the step is undone";
        EXPECT_EQ(q.integer(1), 2);
    }
    sqlite3_close(h);
}

// --- a network share

TEST(StoreNetworkFolder, FolderOnANetworkShareOpensWithTheRollbackJournal)
{
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "local");
        TestFolder f;
        // The folder is an ordinary local one in both rounds; only the answer about it changes. It
        // must be set before start(), as the journal mode is chosen when the database is opened.
        f.os().networkFolder = network;
        f.start();
        ASSERT_TRUE(f.app().store.isOpen(cov1));
        // A write before the checks makes sure that in WAL mode the -wal file is there to be found
        // while the database is open.
        f.addPupil(cov1, QStringLiteral("1"), QStringLiteral("Ana"), QStringLiteral("Horvat"));
        store::sql::Statement mode(f.app().store.handle(), QStringLiteral("PRAGMA journal_mode"));
        mode.step();
        // WAL needs memory shared by all who use the file, which works only on one machine. On a
        // share the store must therefore fall back to the rollback journal, shown by SQLite as
        // delete.
        EXPECT_EQ(mode.text(0), network ? QStringLiteral("delete") : QStringLiteral("wal"));
        EXPECT_EQ(QFileInfo::exists(f.path(QStringLiteral("veskora.db-wal"))), !network);
        // The note in the diagnostic text must appear for the network folder and be absent for the
        // local one, so the test compares with network and not just with true.
        EXPECT_EQ(f.app().diagnosticText().contains(QStringLiteral("Mrežna mapa: journal_mode=delete")),
                  network);
    }
}

}  // namespace
