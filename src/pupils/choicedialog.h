#pragma once
// The list dialog under the search match list and the choice lists: a list of rows, "OK" and "X",
// a double click or Enter equal to OK, Esc equal to X, background boja1.

#include <QDialog>
#include <QStringList>
#include <vector>

class QTableWidget;
class QVBoxLayout;

namespace app {
class App;
}

namespace pupils {

// The row to highlight when a list opens: the first row with a cell equal to value (trailing
// blanks aside), else the first row; -1 for no rows.
int highlightRow(const std::vector<QStringList>& rows, const QString& value);

class ChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // shownColumns: how many leading cells of each row the list shows.
    ChoiceDialog(app::App& app, const QString& caption, int shownColumns, QWidget* parent = nullptr);

    // Replaces the rows; highlight is the row to highlight (-1 for none).
    void setRows(const std::vector<QStringList>& rows, int highlight);
    // The highlighted row, -1 for none.
    int highlighted() const;
    const std::vector<QStringList>& rows() const { return rows_; }

    QTableWidget* list() const { return list_; }
    // Where a caller adds controls of its own, above the OK and X buttons.
    QVBoxLayout* extras() const { return extras_; }
    void useFixedFont();

private:
    std::vector<QStringList> rows_;
    int shown;
    QTableWidget* list_;
    QVBoxLayout* extras_;
};

}  // namespace pupils
