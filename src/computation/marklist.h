#pragma once
// The two mark lists of "upiši": the class choice over iisraz and the pupil choice over iis. One dialog: a
// grid with a tick-box column " ?" and one text column, marked rows tinted, a button that marks every row,
// one that clears every mark and goes to the first row, and the buttons that go on or stop. Every tick is
// written to the work table at once.

#include "app/recordmodel.h"

#include <QColor>
#include <QDialog>

class QPushButton;
class QTableView;

namespace app {
class App;
}
namespace store {
class Table;
}

namespace computation {

class MarkListModel : public app::RecordModel {
    Q_OBJECT
public:
    enum Column { Mark, Text, ColumnCount };
    MarkListModel(app::App& app, store::Table& table, const QString& textField, const QString& textHeader,
                  QObject* parent = nullptr);

    void markAll(bool mark);

private:
    const store::Table* records() const override { return &table; }
    QVariant cell(const store::Row& r, int column, int role) const override;
    bool write(int recno, int column, const QVariant& value, int role) override;

    store::Table& table;
    int textField;
    int markField;
};

class MarkListDialog : public QDialog {
    Q_OBJECT
public:
    // The two lists: the classes in iisraz, the pupils in iis.
    enum class Form { Classes, Pupils };
    MarkListDialog(app::App& app, Form form, QWidget* parent = nullptr);

    // True when the user left with "dalje" / "Dalje".
    bool goOn() const { return goOn_; }

    QTableView* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

protected:
    void reject() override;

private:
    Form form;
    bool goOn_ = false;
    MarkListModel* model;
    QTableView* grid_;
};

// The class choice: true when the user goes on with the classes marked in iisraz.
bool chooseClasses(app::App& app, QWidget* parent);
// The pupil choice: true when the user goes on with the pupils marked in iis.
bool choosePupils(app::App& app, QWidget* parent);

}  // namespace computation
