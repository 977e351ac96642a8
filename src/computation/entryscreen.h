#pragma once
// The practice-days entry screen of a computation period (promet1 for "0108", promet2 for
// "0912"): the grid of the period's rows, the month and period totals, and the buttons that add
// pupils by class or one at a time, change a row's class, delete and restore rows, switch the view
// between "pregled" (by pupil) and "unos" (as entered) and open the half-year print. The main
// menu opens the period first (promet filtered to it); closing with "X" cleans the period's rows up
// and clears the filter.

#include "computation/entryscreenstate.h"
#include "computation/practicedays.h"
#include "pupils/choicelists.h"

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace computation {

class EntryGrid;
class EntryModel;
class TotalsBar;

// The screen's links: the dialogs of other screens that this one opens. The shell gives the
// program's own; the tests put their own answers in.
struct EntryScreenLinks {
    std::function<std::optional<pupils::Pick>(app::App&, QWidget*, int listKind,
                                              std::vector<app::ChoiceRow>& arcov, const QString& scov)>
        pickPupil;
    std::function<std::optional<pupils::Choice>(
        app::App&, QWidget*, int listKind, const std::vector<QStringList>& rows, const QString& highlight)>
        pickClass;
    std::function<void(app::App&, QWidget*, app::Half half)> print;
    // What the screens keep while the program runs; the shell gives every screen the same.
    std::shared_ptr<EntryScreenState> state = std::make_shared<EntryScreenState>();
    static EntryScreenLinks program();  // the pupil pick list, the class choice, the half-year print
};

class EntryScreen : public QDialog {
    Q_OBJECT
public:
    EntryScreen(app::App& app, app::Half half, EntryScreenLinks links = EntryScreenLinks::program(),
                QWidget* parent = nullptr);
    ~EntryScreen() override;

    EntryGrid* grid() const { return grid_; }
    EntryModel* model() const { return model_; }
    QPushButton* button(const QString& caption) const;
    QLabel* monthTotal(int month) const;
    QLabel* periodTotal() const { return periodTotal_; }
    QLabel* status() const { return status_; }

    // The steps that run when the grid's current cell changes: the code cell left, the totals,
    // the view order, the period code of a new row, the current-row marker.
    void cellChanged(int recno, int column);

protected:
    void changeEvent(QEvent* event) override;
    void reject() override {}  // Esc does not leave: "X" is the only way out

private:
    void buildButtons();
    void activated();
    void onCurrentChanged(const QModelIndex& current);
    void leaveCodeCell(int recno);
    void finishCell();
    int appendRow();
    // Puts the grid on a record (or the nearest row) after a button, runs the steps of a change of
    // cell and gives the grid the focus.
    void goTo(int recno, int column);
    int currentRecno() const;
    int currentColumn() const;
    void applyViewOrder();

    // The buttons: "briši", "X", "upiši", "izbor učenika", "promjena razreda", "povratak brisanih",
    // "vrh", "dno", "pregled" / "unos", "ispis obračuna".
    void deleteRow();
    void closeScreen();
    void addPupils();
    void addPupilsOfChosenClasses();  // "upiši": the classes chosen, a row for each working pupil
    void choosePupil();
    void changeClass();
    void restoreRows();
    void goFirst();
    void goLast();
    void setView(app::EntryView view);
    void print();

    app::App& app;
    const HalfYear& period_;
    EntryScreenLinks dialogs;
    store::Table& promet;
    EntryModel* model_;
    EntryGrid* grid_;
    TotalsBar* totals;
    std::map<int, QLabel*> monthTotals;
    QLabel* periodTotal_;
    QLabel* status_;
    QPushButton* pregled;
    QPushButton* unos;

    QString rememberedCode;  // the code of the code cell when it was entered
    int lastRecno = 0;       // the cell the grid stood on before the current one
    int lastColumn = -1;
    bool busy = false;  // the screen itself is moving the grid: no change-of-cell steps
    Totals totals_;     // the period's totals as of totalsRevision of promet
    quint64 totalsRevision = 0;
};

// Opens the entry screen of a period the main menu has opened.
void openEntryScreen(app::App& app, QWidget* parent, app::Half half,
                     const EntryScreenLinks& links = EntryScreenLinks::program());

}  // namespace computation
