#pragma once
// The tables of a working folder, their fields and their named orders, written once as data.
// The DDL, the record accessors, the padding and the sort keys all come from these tables.

#include <QString>
#include <vector>

namespace store {

// The kinds of a field: text, number, date (may be empty), logical.
enum class Kind { C, N, D, L };

struct Field {
    QString name;
    Kind kind;
    int width = 0;     // text: characters; number: digits before and after the point together
    int decimals = 0;  // number only
};

// How one part of an order's key compares.
enum class KeyMode {
    Text,      // character by character, as stored
    Number,    // the leading digits as a whole number first, then the text (codes 2 before 10)
    Collated,  // through the collation table: the Croatian order of names
};

struct KeyPart {
    QString field;
    KeyMode mode = KeyMode::Text;
    bool descending = false;
};

struct Order {
    QString name;
    std::vector<KeyPart> key;
};

struct TableDef {
    QString name;
    std::vector<Field> fields;
    std::vector<Order> orders;
    QString openingOrder;            // the order reopenTables sets; empty for record order
    bool firstAfterOpening = false;  // reopenTables goes to the first record after setting the order

    int fieldIndex(const QString& field) const;  // -1 when the table has no such field
    const Order* order(const QString& orderName) const;
};

// Every table of the store, in the order in which reopenTables opens them.
const std::vector<TableDef>& tables();
const TableDef* findTable(const QString& name);

// Scratch tables that some screens make and drop; not opened by reopenTables.
const TableDef* findWorkTable(const QString& name);

// One step of the schema, from version - 1 to version: its statements run in one transaction, and
// the file then says version in PRAGMA user_version. Version 1 is the schema create() makes.
struct Migration {
    int version = 0;
    QString what;              // what the step does, for the message when it fails
    std::vector<QString> sql;  // the statements, in order
};

// The steps from version 1 to the schema of this program, oldest first.
const std::vector<Migration>& migrations();

// The first version of the schema: the one create() makes and the steps start from.
constexpr int baseSchemaVersion = 1;

// The version a list of steps leads to (1 for none).
int schemaVersionAfter(const std::vector<Migration>& steps);

}  // namespace store
