#pragma once
// The new-pupil screen (caption "novi") and the edit screen (caption "izmjena") of either
// register: one form over the entry fields of one pupil. Only "OK" writes to
// the register, and the form closes after it whether it stored or refused; "X" writes nothing.

#include "pupils/pupilrecords.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pupils {

enum class FormKind { New, Edit };

class PupilForm : public QDialog {
    Q_OBJECT
public:
    // entry: the prepared entry fields (reset values or a copy of the pupil); recno: the pupil
    // being edited (Edit only).
    PupilForm(app::App& app, app::Half half, FormKind kind, const PupilEntry& entry, int recno = 0,
              QWidget* parent = nullptr);
    ~PupilForm() override;

    // The text field of an entry field by its record field name; "scov" is the new-code field.
    QLineEdit* field(const QString& name) const { return lines.value(name); }
    QLabel* municipalityName() const { return grop; }
    // What the fields hold now.
    PupilEntry entry() const;

protected:
    void accept() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The phases of building the screen, in the order the constructor calls them.
    QFormLayout* personRows(const PupilEntry& e);
    void addClassAndPlaceRows(QFormLayout* top);
    QWidget* fieldsPage(QFormLayout* top);
    void layOut(QWidget* fields);
    void fill(const PupilEntry& e);
    QLineEdit* addLine(const QString& field, int limit);
    void checkNewCode();
    void chooseClass();
    void chooseMunicipality();
    void showMunicipality();
    PupilEntry withListedClass(PupilEntry e) const;
    void storeNew(const PupilEntry& typed);
    void storeEdit(const PupilEntry& typed);

    app::App& app;
    const app::HalfYear& reg;
    FormKind kind;
    PupilEntry original;
    int recno;
    QMap<QString, QLineEdit*> lines;
    QCheckBox* works;
    QRadioButton* male;
    QRadioButton* female;
    QLabel* grop;
    QPushButton* cancel;
};

// Opens the form; true when it was accepted with OK (whether or not it stored).
bool openPupilForm(app::App& app, QWidget* parent, app::Half half, FormKind kind, const PupilEntry& entry,
                   int recno = 0);

}  // namespace pupils
