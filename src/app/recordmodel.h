#pragma once
// What every grid over the records of a table shares: its rows are record numbers in the order
// shown, a record its table no longer holds (the table was read again or closed under the screen)
// draws nothing until the next reload, and an edit of a cell runs inside the error boundary. A
// model describes its columns once, as a table of RecordColumn, and says how a record's cell
// reads and how an edit is written.

#include "store/store.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <vector>

namespace app {

class App;

// One column of a grid: its heading, the record field behind it ("" for a column computed from
// the record) and what the user may do there (Qt::ItemIsEditable, Qt::ItemIsUserCheckable).
struct RecordColumn {
    QString header;
    QString field;
    Qt::ItemFlags edit = Qt::NoItemFlags;
};

class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const final;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The edit of a cell the user may change, inside the boundary under the model's trace label;
    // the row is drawn again afterwards whatever came of it.
    bool setData(const QModelIndex& index, const QVariant& value, int role) final;

    int recnoAt(int row) const;  // 0 outside the rows
    int rowOf(int recno) const;  // -1 when the record is not among the rows
    const RecordColumn& column(int column) const { return columns_.at(size_t(column)); }

protected:
    RecordModel(App& app, QString trace, QObject* parent);

    // The table of the rows; null while it is not open.
    virtual const store::Table* records() const = 0;
    // A cell of a record that its table holds.
    virtual QVariant cell(const store::Row& r, int column, int role) const = 0;
    // The edit of a cell in a column the user may change; true when it was kept.
    virtual bool write(int recno, int column, const QVariant& value, int role) = 0;

    void setColumns(std::vector<RecordColumn> columns) { columns_ = std::move(columns); }
    const std::vector<int>& rows() const { return rows_; }
    // The rows taken anew; the caller resets the model or moves its indexes around it.
    void setRows(std::vector<int> recnos);
    // A record shown below the last row.
    void appendRow(int recno);
    // Every cell of one row drawn again; nothing for a row outside the grid.
    void rowChanged(int row, const QList<int>& roles = {});

    App& app;

private:
    QString trace;
    std::vector<RecordColumn> columns_;
    std::vector<int> rows_;
    std::vector<int> rowPos;  // record number -> row + 1, 0 when not among the rows
};

}  // namespace app
