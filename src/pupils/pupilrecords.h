#pragma once
// The rules of the pupil registers cov1 (months 1 to 8) and cov2 (months 9 to 12), without
// widgets: which register is which, the next free pupil code, deleting a pupil under the
// practice-days rule, and carrying a changed code into promet and ljudivp.

#include "app/halfyear.h"
#include "store/store.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace app {
class App;
}

namespace pupils {

// The display filter of the pupil list: korprikazcov 2 shows only the pupils whose working flag
// statuscov is set, any other value every pupil. The current record stays where it is.
void applyDisplayFilter(store::Table& reg, int korprikazcov);

// The whole number that a code begins with, leading blanks skipped; 0 without leading digits.
qint64 leadingNumber(const QString& code);
// Codes in the order of the register order "scov": the leading number first, then the text.
bool codeBefore(const QString& a, const QString& b);

// The next code for a new pupil: the greatest leading number among the codes of the register's
// live pupils (whatever the display filter shows; a code without leading digits counts 0), plus
// one, in decimal. An empty register gives "1".
QString nextCode(const store::Table& reg);

// The record number of a live pupil of the register (display filter or not) whose code equals
// code, 0 for none. Codes compare apart from trailing blanks; with trimmed, apart from blanks at
// both ends. exceptRecno is left out of the search.
int livePupilWithCode(const store::Table& reg, const QString& code, bool trimmed = false,
                      int exceptRecno = 0);

// True when promet holds a live row, of either period, with the code. Clears promet's filter.
bool hasPracticeDays(app::App& app, const QString& code);

// The registers, of those the edit screen of half checks a changed code in, where a live pupil
// holds code (blanks at both ends apart): the first half's register always, and for the second
// half its own register too, in that order.
QStringList registersHoldingCode(app::App& app, app::Half half, const QString& code);

// The number of live pupils of the register marked for the registration (selekt), whatever the
// register's filter shows.
int markedPupilCount(const store::Table& reg);

enum class Removal { Deleted, HasPracticeDays };

// Deletes one pupil unless it has practice-days rows: datdel takes today and the record is marked
// deleted; withLjudivp does the same to the pupil's rows of ljudivp (after clearing its filter).
// One transaction.
Removal deletePupil(app::App& app, store::Table& reg, int recno, bool withLjudivp);

// The entry fields of the new-pupil and edit screens: the new-code field and one value
// per record field, the code, the selection mark, the removal flag and datdel aside.
struct PupilEntry {
    QString code;
    QVariantMap fields;

    QString text(const QString& field) const { return fields.value(field).toString(); }
};

// The field names an entry carries.
const QStringList& entryFields();

// The reset values of a new pupil: every text and date empty, the weekday flags false, the
// working flag set, gender 2 ("Ž").
PupilEntry blankEntry();
// A copy of a pupil, with the new-code field set to its code.
PupilEntry entryOf(const store::Table& reg, int recno);

// Appends a pupil with every entry field; selekt, pobrisan and datdel stay empty. The new pupil
// becomes current; its record number is returned.
int addPupil(store::Table& reg, const PupilEntry& entry);

// Writes every entry field except the code into the pupil's record; when entry.code differs from
// the pupil's code (blanks at both ends aside), the code change follows (changeCode). All in
// one transaction.
void storeEdit(app::App& app, store::Table& reg, int recno, const PupilEntry& entry);

// The code change: clears the filters of promet and ljudivp, then the pupil, every practice-days
// row of either period and every ljudivp row with the old code take the new code. One transaction.
void changeCode(app::App& app, store::Table& reg, int recno, const QString& newCode);

}  // namespace pupils
