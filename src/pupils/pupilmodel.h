#pragma once
// The grid of the pupil list: one row per pupil that the register shows (its visible records in
// its current order, taken when the model is reloaded), eight columns, every edit written to the
// register at once. Cells are read from the register's records in memory; colours follow the
// pupil-list rule pupilCellColour.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <vector>

namespace app {
class App;
}
namespace store {
class Table;
}

namespace pupils {

class PupilModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Sel, Code, Name1, Name2, Class, Works, Born, Oib, ColumnCount };

    PupilModel(app::App& app, store::Table& reg, const QString& trace, QObject* parent = nullptr);

    // Takes the register's visible records again and the name columns from korimpr.
    void reload();
    int recnoAt(int row) const;
    int rowOf(int recno) const;  // -1 when the pupil is not in the grid
    // The current row changed: repaints the rows that change colour.
    void setCurrent(int recno);
    // Repaints one pupil's row after a change made outside the grid.
    void refreshRecord(int recno);
    // The record field behind a column ("" for none).
    QString fieldOf(int column) const;
    // The shading kind of a column for pupilCellColour: 2 for the alternate columns, 1 for the plain ones.
    static int shadingOf(int column);

    // Asked when a class different from the stored one is typed: the class to store (the class
    // list's spelling of it), or nothing to keep the old one.
    std::function<std::optional<QString>(int recno, const QString& typed)> classCheck;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    void rowChanged(int row, const QList<int>& roles);
    bool writeCell(const QModelIndex& index, const QVariant& value, int role);
    bool write(int recno, const QString& field, const QVariant& value);

    app::App& app;
    store::Table& reg;
    QString trace;
    std::vector<int> rows;    // record numbers, in grid order
    std::vector<int> rowPos;  // record number -> row + 1, 0 when not in the grid
    bool surnameFirst = false;
    int shownCurrent = 0;  // the record painted as the current row
    int fScov, fIme, fPrez, fRazred, fStatus, fSelekt, fDatrod, fOib;
};

// The in-place editors of the grid: text fields as long as their record fields.
class PupilDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PupilDelegate(const store::Table& reg, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    const store::Table& reg;
};

}  // namespace pupils
