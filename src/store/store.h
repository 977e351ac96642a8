#pragma once
// The table store. One SQLite database per working folder; each table keeps its records in
// memory and writes every change to the file at once. A Table is the shared cursor that every
// screen sees: current record, current order, current filter.
//
// Rules that every caller relies on:
//  - records marked deleted are skipped by every operation (unless the store shows them);
//  - texts compare exactly apart from trailing blanks, never by prefix;
//  - record numbers are 1, 2, 3 ... in order of appending, never reused, never moved;
//  - an operation over many records is one transaction.

#include "platform/refusal.h"
#include "store/schema.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace store {

namespace sql {
class Statement;
}

class Store;
class Table;
class View;

// What lies behind a failure, for the callers that act on it; the message says it in words.
enum class Cause {
    Other,
    Missing,   // the database or a table is not there
    Busy,      // another copy of the program holds the file for its change
    Full,      // the disk is full
    ReadOnly,  // the folder or the file cannot be written
    Damaged,   // the file or a table is damaged (a missing column included)
    Foreign,   // a database, but not this program's
    Newer,     // made by a newer version of the program
    Stale,     // a record read before its table was read again
};

// Every failure of the store: a missing table, a closed table, an unknown field or order, a
// failed SQLite call. The message is plain text for the error handler.
class StoreError : public platform::Refusal {
public:
    explicit StoreError(const QString& message, Cause cause = Cause::Other);
    Cause cause() const { return why; }

private:
    Cause why;
};

// Texts equal apart from trailing blanks.
bool same(const QString& a, const QString& b);
QString rtrim(const QString& s);

// A record's values outside the table, for a write: QString for C, double for N, QDate for D
// (null = empty), bool for L.
struct Record {
    int recno = 0;
    bool deleted = false;
    std::vector<QVariant> values;
};

// A read-only handle of one record. It holds the table, the record number and the table's
// generation: once the table has been read again (another copy wrote, a reload, a reopening),
// reading the handle throws instead of showing what may be another record's values. A record
// handle therefore never dangles; whoever keeps one across a call that may read the table again
// takes it anew by its record number.
class Row {
public:
    Row(const Table& table, int recno);
    int recno() const { return rn; }
    bool deleted() const;
    // By field name (a hash lookup).
    QString text(const QString& field) const;    // as stored: without trailing blanks
    QString padded(const QString& field) const;  // at the field's full width
    double number(const QString& field) const;
    int integer(const QString& field) const;
    bool flag(const QString& field) const;
    QDate date(const QString& field) const;
    // By field position (Table::field, looked up once): no copy, no lookup.
    const QString& textAt(int fieldIndex) const;
    double numberAt(int fieldIndex) const;
    bool flagAt(int fieldIndex) const;
    QDate dateAt(int fieldIndex) const;
    QVariant value(int fieldIndex) const;  // any kind
    // False once the table has been read again since the handle was taken.
    bool valid() const;

private:
    const Table& table() const;
    const Table* t;
    int rn;
    quint64 gen;
};

using Condition = std::function<bool(const Row&)>;

// A filter keeps its text for the error handler beside its test.
struct Filter {
    QString text;
    Condition test;
};

class Table {
public:
    Table(Store& store, const TableDef& def);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const TableDef& def() const { return *d; }
    const QString& name() const { return d->name; }
    int field(const QString& name) const;  // the field's index; throws for an unknown field

    // --- the cursor
    int recno() const { return cur; }  // 0 when past the last record
    bool eof() const { return cur == 0; }
    bool first();  // false (and past the end) when nothing is visible
    bool last();
    bool next();         // false (and past the end) at the end
    bool previous();     // false (and on the first) at the start
    bool go(int recno);  // any existing record number, visible or not
    void goEnd() { cur = 0; }
    Row current() const;  // throws past the end

    // --- order and filter
    void setOrder(const QString& orderName);  // empty: record order; throws for an unknown order
    const QString& order() const { return ord; }
    void setFilter(const QString& text, Condition test);
    void clearFilter();
    const QString& filterText() const { return filt.text; }
    bool hasFilter() const { return bool(filt.test); }
    Filter filter() const { return filt; }
    void setFilter(const Filter& f);

    // --- reading (visible records: not deleted unless shown, meeting the filter)
    int countAll() const;      // every record, deleted ones included
    Row row(int recno) const;  // any record by number; throws for a bad number
    bool isVisible(int recno) const;
    const std::vector<int>& visible() const;  // record numbers in the current order
    int position(int recno) const;            // index in visible(), -1 when not visible
    int count(const Condition& c = {}) const;
    double sum(const QString& field, const Condition& c = {}) const;
    int find(const Condition& c) const;  // first visible match in the current order, 0 for none
    bool locate(const Condition& c);     // find and move there (past the end when none)
    // First visible record, in the current order, whose field equals the text (trailing blanks
    // aside). A hash lookup: O(1) on average.
    int findEqual(const QString& field, const QString& value) const;
    void forEach(const std::function<void(const Row&)>& visit, const Condition& c = {}) const;

    // --- one field of every record in place, index = recno - 1, deleted records included: for a
    // pass over all records that reads a few fields, walking each column forwards instead of
    // taking a record handle per value. Valid until the table is written or read again, so a
    // caller keeps none across a call that may do either. Throws for a field of another kind.
    std::span<const char> deletedMarks() const { return dels; }
    std::span<const QString> texts(int fieldIndex) const;
    std::span<const double> numbers(int fieldIndex) const;
    std::span<const char> flags(int fieldIndex) const;  // 0 or 1
    // At least the length of every text of a text field (the longest it has held since the table
    // was read): keys of its texts padded to this length order as at the field's full width.
    qsizetype longestText(int fieldIndex) const;

    // --- writing; each call reaches the file before it returns
    int append(const QVariantMap& values = {});  // the new record becomes current
    int add(const QVariantMap& values = {});     // the same, the current record left as it was
    void replace(int recno, const QVariantMap& values);
    void replaceCurrent(const QVariantMap& values);
    int replaceWhere(const Condition& c, const QVariantMap& values);
    int replaceWhere(const Condition& c, const std::function<QVariantMap(const Row&)>& values);
    // Marks a record deleted; with a valid date and a datdel field, writes that date first.
    void remove(int recno, const QDate& datdel = {});
    int removeWhere(const Condition& c, const QDate& datdel = {});
    // The same over the records of a view of this table instead of the visible ones.
    int removeWhere(const View& among, const Condition& c, const QDate& datdel = {});
    void recall(int recno);  // clears the deleted mark, nothing else

    // Reloads the records from the file, keeping the cursor, order and filter.
    void reload();
    // As freshly opened: no current record, record order, no filter.
    void resetState();

    // Changes whenever a record is appended, written, deleted or recalled, or the records are read
    // again; never repeats, not even across tables, so a cache of derived data can tell whether it
    // is still current.
    quint64 revision() const { return rev; }

    // Changes whenever the records are read again from the file (and when the table is closed
    // for good): record handles taken before are refused from then on.
    quint64 generation() const { return gen; }

private:
    friend class Store;
    friend class Row;
    friend class View;
    // Reads the records from the file, after checking that the table has every column of its
    // definition.
    void load();
    void checkColumns();
    QVariant normalise(int fieldIndex, const QVariant& v) const;
    void writeRecord(const Record& r, const std::vector<int>& fields);
    void changed(const std::vector<int>& fields);
    void ensureView() const;
    const std::vector<int>& sorted(const QString& orderName) const;
    bool passes(int recno) const;
    static quint64 nextRevision();
    void checkRecno(int recno) const;
    std::vector<int> matching(const Condition& c) const;  // visible records meeting c, in order
    std::vector<int> matching(const View* among, const Condition& c) const;  // among the view's
    int removeAmong(const View* among, const Condition& c, const QDate& datdel);
    Record recordAt(int recno) const;
    void put(const Record& r);  // memory takes the record's values
    void pushBack(const Record& r);
    QVariant valueAt(int recno, int fieldIndex) const;
    Record withValues(int recno, const QVariantMap& values, std::vector<int>& fields) const;
    Record markedDeleted(int recno, const QDate& datdel, std::vector<int>& fields) const;
    // After a transaction wrote them: memory takes the records, and the caches of the fields go.
    int adopt(std::vector<Record>& updated, const std::vector<int>& fields);
    // Rewrites the visible records (or the view's, when among is given) meeting c under one write
    // lock, each as nextOf makes it from its record number (with the fields it changes; none leaves
    // the record as it is).
    int rewriteWhere(const View* among, const Condition& c,
                     const std::function<Record(int, std::vector<int>&)>& nextOf);
    void forgetCaches();
    // The table is closed for good: its records go, and every handle to them is refused.
    void retire();

    // The records by column: one vector per field, of the field's kind, index = recno - 1. A
    // column of texts holds QStrings that repeat (classes, places) shared, and nothing is boxed.
    struct Column {
        std::vector<QString> texts;
        std::vector<double> numbers;
        std::vector<QDate> dates;
        std::vector<char> flags;
        qsizetype longest = 0;  // of the texts, see longestText
    };

    Store& s;
    const TableDef* d;
    std::vector<Column> cols;
    std::vector<char> dels;  // the deleted marks, index = recno - 1
    int cur = 0;
    QString ord;
    Filter filt;

    mutable std::map<QString, std::vector<int>> orderCache;  // order name -> all record numbers
    mutable std::vector<int> view;
    mutable std::vector<int> viewPos;  // recno -> position + 1, 0 when not visible
    mutable bool viewValid = false;
    mutable QHash<int, QHash<QString, std::vector<int>>> indexes;  // field -> value -> recnos
    quint64 rev = nextRevision();
    quint64 gen = nextRevision();
};

// A read-only view of one table: its records in an order and under a filter of the reader's own,
// while the table's cursor, order and filter, which the screens share, stay as they were. The
// records are taken afresh whenever the table changed or was read again.
class View {
public:
    // Every record not deleted (unless the store shows them) that meets the filter, in the order.
    explicit View(const Table& table, const QString& orderName = {}, Filter filter = {});

    const Table& table() const { return *t; }
    const std::vector<int>& recnos() const&;  // in the view's order
    void recnos() const&& = delete;           // a temporary view would leave the list dangling
    Row row(int recno) const { return t->row(recno); }
    int count(const Condition& c = {}) const;
    int find(const Condition& c) const;  // the first match in the view's order, 0 for none
    void forEach(const std::function<void(const Row&)>& visit, const Condition& c = {}) const;

private:
    const Table* t;
    QString ord;
    Filter filt;
    mutable std::vector<int> list;
    mutable quint64 takenAt = 0;  // the table's revision when the list was taken
    mutable bool takenShowingDeleted = false;
};

class Transaction {
public:
    explicit Transaction(Store& store);
    ~Transaction();  // rolls back unless committed
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Store& s;
    bool done = false;
};

class Store {
public:
    explicit Store(const QString& workdir);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const QString& workdir() const { return dir; }
    static QString databaseName() { return QStringLiteral("veskora.db"); }

    // Makes a new database with every table of the schema (and the work tables) in the folder.
    static void create(const QString& workdir);

    // Opens the database file and brings an older schema up to date; throws, with the cause in
    // its message and in cause(), when the file is missing, read-only, locked by another copy,
    // damaged, not a database of this program or newer than the program. A file refused is left
    // as it was.
    void openDatabase();
    // The same with a list of schema steps of its own (the tests' way to show the steps work).
    void openDatabase(const std::vector<Migration>& steps);
    bool databaseOpen() const { return db != nullptr; }
    // Goes on with the database that other opened and checked (the check of the working folder
    // before the start), so that its catalogue is not read a second time: the connection, its
    // journal mode and network setting pass over, other is left closed. Opens no table.
    void takeDatabase(Store& other);

    // A working folder on a network file system: SQLite's WAL journal needs every copy of the
    // program on one computer, so there the rollback journal is used. Set before opening.
    void setNetworkFolder(bool network) { onNetwork = network; }
    bool networkFolder() const { return onNetwork; }
    QString journalMode() const { return journal; }  // as SQLite reports it: "wal", "delete"

    // How long a write waits for another copy's lock before it gives up and says so.
    void setBusyTimeout(int milliseconds);
    static constexpr int defaultBusyTimeout = 2000;
    void close();  // closes every table and the file, and forgets the records

    // Opens one table of the schema; throws (and leaves it closed) when it cannot.
    Table& open(const QString& name);
    // Closes every table. Their records are kept while the file stays as it is, so that opening
    // them again over the same file does not read it again; a file replaced from outside must be
    // closed with close() first.
    void closeTables();
    bool isOpen(const QString& name) const;
    Table& table(const QString& name);  // throws when the table is closed
    Table* tryTable(const QString& name);

    // The selected table (the one the error handler names).
    void select(const QString& name) { sel = name; }
    const QString& selectedName() const { return sel; }
    Table* selected() { return tryTable(sel); }

    // Deleted records are hidden from every operation unless shown (the restore screen only).
    void setShowDeleted(bool show);
    bool showDeleted() const { return showDel; }

    // The collation of names, used by Collated key parts.
    void setCollation(std::function<QString(const QString&)> key);
    QString collationKey(const QString& s) const { return collate ? collate(s) : s; }

    // Reads the tables again when another process has written to the file.
    void sync();

    // Writes a consistent copy of the open database to path through SQLite's backup interface:
    // every page as of one moment, even while another process writes, as one self-contained file
    // (no journal beside it; its journal mode is the store's, so the store opens it like its own). The copy
    // goes to a temporary file renamed over path when whole. Throws StoreError.
    void snapshotTo(const QString& path);

    // Replaces the whole open database by the database file at source through SQLite's backup
    // interface, in one step under the write lock: another copy's open change is waited for (the
    // busy timeout) and the replacement then refused (Cause::Busy); another copy's connection sees
    // the new content as it sees any change. source should have been opened and checked first;
    // its page size and journal mode are made the store's. Every table is read again at its next
    // opening. Throws StoreError.
    void restoreFrom(const QString& source);

    // Work tables: made empty on demand, dropped when done.
    Table& createWorkTable(const QString& name);
    void dropWorkTable(const QString& name);

    // --- for the tables and transactions
    sqlite3* handle() const { return db; }
    void exec(const char* sql);
    bool inTransaction() const { return depth > 0; }
    // A prepared statement kept for reuse; reset before it is handed out.
    sql::Statement& statement(const QString& sqlText);

private:
    friend class Transaction;
    friend class Table;
    void begin();
    void commit();
    void rollback();
    long long dataVersion();
    // Reads every open table again and forgets the parked ones when another copy has written.
    void readAgainIfChanged();
    void reloadTouched(QString* problem);
    void retire(std::unique_ptr<Table> t);
    void configure();
    void upgrade(const std::vector<Migration>& steps, int from);

    QString dir;
    sqlite3* db = nullptr;
    std::map<QString, std::unique_ptr<Table>> open_;
    std::map<QString, std::unique_ptr<Table>> parked;  // closed tables whose records are still the file's
    std::vector<std::unique_ptr<TableDef>> workDefs;
    QString sel;
    bool showDel = false;
    std::function<QString(const QString&)> collate;
    int depth = 0;
    bool failed = false;
    long long version = -1;
    std::vector<Table*> touched;
    std::map<QString, std::unique_ptr<sql::Statement>> statements;
    // Tables closed for good stay until the store goes, emptied, so that a record handle of one
    // finds out that it is stale instead of reading freed memory.
    std::vector<std::unique_ptr<Table>> retired;
    bool onNetwork = false;
    QString journal;
    int busyMs = defaultBusyTimeout;
};

// --- the procedures of the store

// The register order of cov1 and cov2 (korporedakcov, stored as its number): by code (scov), by
// code descending (scovd), by class (porecov). An unknown number orders by code.
enum class RegisterOrder { ByCode = 1, ByCodeDescending = 2, ByClass = 3 };
QString registerOrderName(RegisterOrder order);

// Clears the order, sets the register order, then goes to the record the pupil list returns to
// when it is a record number of the table, else to the first record in the new order.
void setRegisterOrder(Table& reg, RegisterOrder order, int returnRecord);

// Closes and opens every table as at start-up. A table that fails is reported through report()
// and stays closed; the rest open. trace() receives the step labels.
struct ReopenHooks {
    RegisterOrder registerOrder = RegisterOrder::ByCode;
    std::function<void(const QString&)> trace;
    // A table that cannot be opened; a damaged database is told once, not once for every table.
    std::function<void(const QString& table, const StoreError& error)> report;
};
void reopenTables(Store& store, const ReopenHooks& hooks);

// Brings records made elsewhere (the tables of an earlier version of the program) into a table of
// a working folder being made, keeping their record numbers and deleted marks. In one
// transaction the table's rows go, the columns it lacks are added (fields that nothing of this
// program reads, which travel on with the data), and the records are written; the table must not
// be open. columns names the fields of each record's values, in order.
void fillTable(Store& store, const QString& table, const std::vector<Field>& columns,
               const std::vector<Record>& records);

}  // namespace store
