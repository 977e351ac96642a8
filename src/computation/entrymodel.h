#pragma once
// The grid model of the practice-days entry screen: one row per visible row of promet (the
// period's filter and the view order in force), the columns "šifra", "razred", "ime i prezime",
// one per month of the period and "ukupno". Cells are read from the rows the store keeps in
// memory; an edit writes its field to the table at once.

#include "app/recordmodel.h"
#include "computation/practicedays.h"

#include <QColor>
#include <vector>

namespace app {
class App;
}

namespace computation {

class EntryModel : public app::RecordModel {
    Q_OBJECT
public:
    enum Column { Code, Class, Name, FirstMonth };

    EntryModel(app::App& app, const HalfYear& p, QObject* parent = nullptr);

    const HalfYear& period() const { return period_; }
    int monthOf(int column) const;  // the month of a month column, 0 for the other columns
    int columnOf(int month) const;
    int totalColumn() const { return FirstMonth + period_.months(); }
    bool editable(int column) const { return column == Code || column == Class || monthOf(column) != 0; }

    // Takes the rows of promet as they are now. A new order of the same rows moves the views'
    // current cells and selections with their records; any other change resets the model.
    enum class Change { None, Reordered, Reset };
    Change refresh();
    // A record appended by the grid: shown at the bottom until the next refresh places it.
    int addRow(int recno);
    // Every cell drawn again (the current-row marker moved, the colours changed).
    void redraw();
    // The record of the current row (brojreda), painted as such from the next redraw; 0 for none.
    void setCurrent(int recno) { current_ = recno; }
    int current() const { return current_; }
    // The cells of one record drawn again.
    void redrawRecord(int recno);

signals:
    // A day count typed into the grid has reached the table: the change in days of the month, and
    // the revisions of promet just before and after the write.
    void daysWritten(int month, int difference, quint64 revisionBefore, quint64 revisionAfter);

private:
    // What the rows shown depend on: the records, the order, the filter, the deleted rows shown.
    struct RowsState {
        quint64 revision = 0;
        QString order, filter;
        bool showDeleted = false;
        bool operator==(const RowsState&) const = default;
    };
    RowsState stateOfRows() const;
    QVariant cellColour(const store::Row& r, int column) const;
    const store::Table* records() const override { return &promet; }
    QVariant cell(const store::Row& r, int column, int role) const override;
    bool write(int recno, int column, const QVariant& value, int role) override;

    const HalfYear& period_;
    store::Table& promet;
    RowsState rowsTaken;  // the state the rows were taken in
    int current_ = 0;
    int fScov, fRazred, fDana1;
    QColor shade;  // the shading of the kind-2 columns
};

}  // namespace computation
