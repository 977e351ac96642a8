#pragma once
// How a field of the earlier version's tables becomes a field of the store: which tables keep
// every field they have, which kinds meet, the column of a field the store does not define, and
// whether a value fits its field.

#include "legacy/xbasetable.h"
#include "store/schema.h"

#include <QString>
#include <QVariant>

namespace shell::migrationfields {

// The tables whose record layout this program defines (cov1, cov2, promet, razredi, grop); every
// other table belongs to the payroll line and comes over with every field it has.
bool layoutKnown(const QString& table);

// The fields of the payroll-line tables that this program reads or writes; their values must fit.
bool readByTheProgram(const QString& table, const QString& field);

// The kinds in words, for the report: "tekst (C)", "broj (N)" ...
QString kindName(char xbaseKind);
QString storeKindName(store::Kind kind);

// Whether a field of the xBase kind may fill a store field of the kind (a memo a text, an
// integer a number, a date and time a date).
bool kindsMeet(store::Kind kind, char xbaseKind);

// The column that keeps a field of a payroll-line table as the earlier version held it.
store::Field columnFor(const legacy::XbaseField& field);

// Why a value does not fit its field of the store, or empty when it fits; the value is made the
// store's (a date of a date and time, a number rounded to its decimals). checked is false for a
// field that nothing of the program reads: it is only converted.
QString fit(const store::Field& field, bool checked, char xbaseKind, QVariant& value);

}  // namespace shell::migrationfields
