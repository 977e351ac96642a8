#pragma once
// "povratak brisanih" on the practice-days entry screen and its dialog of the deleted rows: the period's
// deleted rows that carry a pupil code and a kind, in the current order of promet; the code can be
// corrected, "povratak" clears the deleted mark of the current row and nothing else.

#include "app/recordmodel.h"
#include "computation/practicedays.h"

#include <QDialog>

class QPushButton;
class QTableView;

namespace app {
class App;
}

namespace computation {

// The rows of promet that are visible while the dialog is open (its filter and the deleted rows
// shown make them the restorable ones).
class RestoreModel : public app::RecordModel {
    Q_OBJECT
public:
    enum Column { Code, Name, ColumnCount };
    RestoreModel(app::App& app, const HalfYear& p, QObject* parent = nullptr);

    void reload();

private:
    const store::Table* records() const override { return &promet; }
    QVariant cell(const store::Row& r, int column, int role) const override;
    bool write(int recno, int column, const QVariant& value, int role) override;

    const HalfYear& period;
    store::Table& promet;
};

class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    RestoreDialog(app::App& app, const HalfYear& p, QWidget* parent = nullptr);
    QTableView* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

protected:
    void reject() override {}  // only "X" leaves the dialog

private:
    void restoreCurrent();
    app::App& app;
    QString sobr;
    RestoreModel* model;
    QTableView* grid_;
};

// "povratak brisanih" after its question: the deleted rows shown, the dialog on the restorable rows
// when the period has deleted rows of any kind (else "Nema pobrisanih."), then the deleted rows
// hidden again and promet filtered to the period. The caller returns to its row and order.
void restoreDeletedRows(app::App& app, const HalfYear& p, QWidget* parent);

}  // namespace computation
