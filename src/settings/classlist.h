#pragma once
// The class list (table razredi): the rules for renaming and deleting a class, and the model of
// the list on the page "razredi". A pupil belongs to a class when the two texts are equal apart
// from trailing blanks, upper and lower case different.

#include "app/recordmodel.h"
#include "store/store.h"

#include <QString>
#include <set>
#include <vector>

namespace app {
class App;
}

namespace settings {

store::Table& classTable(app::App& app);

// Renames one class. When another class has exactly the new name, "Šifra već postoji." is shown
// and nothing changes. True when the record holds the new name.
bool renameClass(app::App& app, int recno, const QString& name);

// The button "briši": asks whether to delete the class; when pupils of either register are in it,
// tells their number and asks again, then deletes the class and those pupils (without a deletion
// date; their practice-days rows stay). True when the class was deleted.
bool deleteClass(app::App& app, int recno);

// The list of classes in the order razred, one editable column "naziv". An edit is a rename by
// the rule above. Rows added by moving below the last stay at the end until they have a name;
// the current row is painted light green, the others white.
class ClassListModel : public app::RecordModel {
    Q_OBJECT
public:
    explicit ClassListModel(app::App& app, QObject* parent = nullptr);

    // Reads the table again in its order; the rows still without a name stay at the end.
    void reload();
    // Appends an empty class at the end of the list; gives its row.
    int appendEmpty();
    // The current row changed: remembers it and repaints the colours.
    void setCurrent(int recno);
    int current() const { return current_; }  // the record of the current row, 0 for none

signals:
    // A rename was kept: the list is sorted again when the editing is over.
    void renamed(int recno);

private:
    const store::Table* records() const override;
    QVariant cell(const store::Row& r, int column, int role) const override;
    bool write(int recno, int column, const QVariant& value, int role) override;

    std::set<int> unnamed;  // added by moving below the last, not yet named
    int current_ = 0;
};

}  // namespace settings
