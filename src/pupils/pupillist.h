#pragma once
// The pupil list ("učenice i učenici"): the working screen of one register, cov1 for months 1 to
// 8 or cov2 for months 9 to 12. A grid of the register's pupils with in-place editing, and the
// buttons that add, edit, search, mark, delete and print pupils.

#include "app/halfyear.h"
#include "pupils/pupilliststate.h"
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QPushButton;
class QTableView;

namespace app {
class App;
}
namespace store {
class Table;
}

namespace pupils {

class PupilModel;

// The screens of the insurance registration that the list opens; they belong to another subsystem,
// which hands them in. Empty: the button runs its own steps only.
struct PupilListLinks {
    // "tiskanica 5": the registration form of the register of the half.
    std::function<void(app::App&, QWidget* parent, app::Half half)> registrationForm;
    // "spisak i datoteka za prijavu": the registration list and file; markedCount is the number of
    // marked pupils of the register.
    std::function<void(app::App&, QWidget* parent, app::Half half, int markedCount)> registrationList;
    // What the lists keep from one opening to the next; the shell gives every list the same.
    std::shared_ptr<PupilListState> state = std::make_shared<PupilListState>();
};

class PupilList : public QDialog {
    Q_OBJECT
public:
    PupilList(app::App& app, app::Half half, PupilListLinks links = {}, QWidget* parent = nullptr);
    ~PupilList() override;

    QTableView* grid() const { return grid_; }
    PupilModel* model() const { return model_; }
    QComboBox* orderBox() const { return order; }
    // A button by its caption, nullptr for none.
    QPushButton* button(const QString& caption) const;
    // The class of the pupil on whose row the cursor last came to rest.
    const QString& currentClass() const { return razred; }
    // The code of the current pupil.
    const QString& currentCode() const { return scovold; }

    // What the screen does each time it becomes active: refresh, the name columns from korimpr,
    // the display filter from korprikazcov without moving the record pointer, the grid focused,
    // the background painted.
    void activated();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    store::Table& table() const;
    void build();
    void buildGrid();
    QGridLayout* buildButtons();
    void paintBackground();
    void reloadAt(int recno);
    void selectRecord(int recno, int column = -1);
    void rowRested(int recno);
    std::optional<QString> typedClassAccepted(const QString& typed);
    std::optional<QString> classOfList(const QString& typed) const;
    int currentRow() const;
    void run(const char* label, const std::function<void()>& work);

    void newPupil();
    void deleteCurrent();
    void search();
    void edit();
    void goFirst();
    void goLast();
    void orderChanged(int index);
    void filterChanged(int korprikazcov);
    void markAll(bool mark);
    void markClass(bool mark);
    void registrationForm();
    void formPageTwo();
    void chooseClass();
    void deleteSelected();
    void daysEntryList();
    void registrationList();

    app::App& app;
    const app::HalfYear& reg;
    PupilListLinks links;
    PupilModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QComboBox* order = nullptr;
    QButtonGroup* display = nullptr;
    QPushButton* markClassButton = nullptr;
    QPushButton* unmarkClassButton = nullptr;
    QString razred;
    QString scovold;
    int busy = 0;  // inside an operation: activation does not refresh the grid under it
    bool shownOnce = false;
};

// Opens the pupil list of the half (1: cov1, 2: cov2) and returns when it closes.
void openPupilList(app::App& app, QWidget* parent, app::Half half, const PupilListLinks& links = {});

}  // namespace pupils
