#pragma once
// The practice-days rows of promet and the two computation periods: the period table, the filter
// of a period, the name lookups by pupil code, the rows that can be restored, the month totals
// and the fresh unique names that identify rows made during a run. No widgets here: the entry
// screen, the half-year print and the command line share these rules.

#include "app/app.h"
#include "app/halfyear.h"
#include "store/store.h"

#include <QSet>
#include <QString>
#include <array>
#include <vector>

namespace computation {

using app::Half;
using app::HalfYear;
using app::monthName;

// The field of a month's days ("dana1" ...).
QString dayField(int month);
inline QString totalHeader() { return QStringLiteral("ukupno"); }

// The filter of promet to one period's rows.
store::Filter periodFilter(const QString& sobr);

// The steps of opening a period that concern promet: the period's filter, the order porecov, the
// first row, and one row holding only the period code (sobr) when the period has none.
void openPeriodRows(store::Table& promet, const QString& sobr);

// The order of promet for the entry screen's view: "pregled" porecov, "unos" record order.
QString viewOrder(app::EntryView view);

// The display name of a pupil code from the half's register: a single blank for an empty code;
// for a pupil found (the first live pupil with the code in record order, whatever the register's
// filter and order) the first name trimmed, a blank and the surname with korimpr 1, or the surname
// trimmed, a blank and the first name with korimpr 2;
// the code followed by 100 blanks when no live pupil has the code. The register's cursor, order and
// filter and the selected table are left as they are: the lookup only reads.
QString pupilDisplayName(app::App& app, Half half, const QString& code);

// The record number of the first live pupil with the code in a register (record order, filter and
// order of the table disregarded), 0 for none. Kept in a hash that follows the register's changes.
int pupilByCode(const store::Table& reg, const QString& code);

// Forgets what the lookups keep between calls; they build it again on their next use.
void forgetNameLookups();

// The rows of the pupil pick list of "izbor učenika": every live pupil of the period's register not
// flagged pobrisan, the code as the value; with korporkom 1 the text is the code, the first name
// trimmed and the surname, with korporkom 2 the first name trimmed and the surname in 40
// characters followed by the code; both ordered by the collation key of surname and first name.
std::vector<app::ChoiceRow> pupilPickRows(app::App& app, const HalfYear& p);

// A row the restore dialog offers: deleted, of the period, with a pupil code and a kind.
bool restorable(const store::Row& row, const QString& sobr);
// The filter of promet to the period's restorable rows (used while deleted rows are shown).
store::Filter restorableFilter(const QString& sobr);
// Whether the period has any deleted row at all, blank rows included.
bool hasDeletedRows(const store::Table& promet, const QString& sobr);

// The day totals of a period over its live rows: month[m] for the period's months, and the sum.
struct Totals {
    std::array<int, 13> month{};  // index 1..12
    int period = 0;
};
Totals periodTotals(const store::Table& promet, const HalfYear& p);
// The days of one row over the period's months.
int rowTotal(const store::Row& row, const HalfYear& p);

// Fresh unique 10-character names for codepro: "_" and nine base-36 digits taken from the clock,
// never the same twice in a run, and neither the name nor its last eight characters equal to a
// codepro that promet already holds (deleted rows included).
class FreshNames {
public:
    explicit FreshNames(const store::Table& promet);
    QString next();

private:
    QSet<QString> taken;
};

}  // namespace computation
