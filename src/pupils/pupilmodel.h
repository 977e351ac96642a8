#pragma once
// The grid of the pupil list: one row per pupil that the register shows (its visible records in
// its current order, taken when the model is reloaded), eight columns, every edit written to the
// register at once. Cells are read from the register's records in memory; colours follow the
// pupil-list rule pupilCellColour.

#include "app/recordmodel.h"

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

class PupilModel : public app::RecordModel {
    Q_OBJECT
public:
    enum Column { Sel, Code, Name1, Name2, Class, Works, Born, Oib, ColumnCount };

    PupilModel(app::App& app, store::Table& reg, const QString& trace, QObject* parent = nullptr);

    // Takes the register's visible records again and the name columns from korimpr.
    void reload();
    // The current row changed: repaints the rows that change colour.
    void setCurrent(int recno);
    int current() const { return shownCurrent; }  // the record of the current row, 0 for none
    // Repaints one pupil's row after a change made outside the grid.
    void refreshRecord(int recno);
    // The record field behind a column ("" for none).
    QString fieldOf(int column) const;
    // The shading kind of a column for pupilCellColour: 2 for the alternate columns, 1 for the plain ones.
    static int shadingOf(int column);

    // Asked when a class different from the stored one is typed: the class to store (the class
    // list's spelling of it), or nothing to keep the old one.
    std::function<std::optional<QString>(int recno, const QString& typed)> classCheck;

private:
    const store::Table* records() const override { return &reg; }
    QVariant cell(const store::Row& r, int column, int role) const override;
    bool write(int recno, int column, const QVariant& value, int role) override;
    bool put(int recno, const QString& field, const QVariant& value);
    void takeColumns(bool surnameFirst);

    store::Table& reg;
    QString trace;
    std::vector<int> fields;  // the field index of each column
    int shownCurrent = 0;     // the record painted as the current row
    int fSelekt;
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
