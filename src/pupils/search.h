#pragma once
// The pupil search of either register: two search texts, the search rule, and the match list
// when more than one pupil matches.

#include "app/halfyear.h"
#include "pupils/pupilliststate.h"
#include <QDialog>
#include <QString>
#include <vector>

class QLineEdit;

namespace app {
class App;
}
namespace store {
class Table;
}

namespace pupils {

// The pupils that the list shows (live, under the display filter) matching the two texts, as
// record numbers ordered by code. Both texts are upper-cased and trimmed first:
//  - only a code text: the trimmed upper-cased code contains it;
//  - only a name text: the first name followed by the surname, at their stored widths,
//    upper-cased and trimmed, contains it;
//  - both: the code contains the first and the first name or the surname contains the second;
//  - neither: no pupil.
std::vector<int> searchPupils(const store::Table& reg, const QString& codeText, const QString& nameText);

// The dialog "upišite što želite pronaći" with "šifra:" and "naziv:" (40 characters each),
// prefilled with the two texts of the last search, which take what was typed when it closes.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(app::App& app, PupilListState& state, QWidget* parent);
    QLineEdit* codeField() const { return code; }
    QLineEdit* nameField() const { return name; }

private:
    void keepTexts();
    PupilListState& state;
    QLineEdit* code;
    QLineEdit* name;
};

// The whole search of the register of the half: the dialog, then "Nema pronađenih." for no
// match, the one match made current, or the match list (first row highlighted) whose
// choice becomes current. True when a pupil was made current.
bool searchRegister(app::App& app, PupilListState& state, QWidget* parent, app::Half half);

}  // namespace pupils
