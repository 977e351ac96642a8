#pragma once
// "povratak brisanih" on the practice-days entry screen and its dialog povratak: the period's
// deleted rows that carry a pupil code and a kind, in the current order of promet; the code can be
// corrected, "povratak" clears the deleted mark of the current row and nothing else.

#include "computation/practicedays.h"

#include <QAbstractTableModel>
#include <QDialog>

class QPushButton;
class QTableView;

namespace app {
class App;
}

namespace computation {

// The rows of promet that are visible while the dialog is open (its filter and the deleted rows
// shown make them the restorable ones).
class RestoreModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Code, Name, ColumnCount };
    RestoreModel(app::App& app, const HalfYear& p, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    int recnoAt(int row) const;
    void reload();

private:
    app::App& app;
    const HalfYear& period;
    store::Table& promet;
    std::vector<int> rows;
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
