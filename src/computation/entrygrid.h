#pragma once
// The grid of the practice-days entry screen, made for typing for hours: a key on a cell starts
// editing it, Enter and Tab go to the next cell that takes input, the arrow keys up and down leave
// an editor for the row above or below, and moving below the last row asks for a new row.
// Day cells take digits only, two at most.

#include <QHash>
#include <QPointer>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

namespace computation {

class EntryModel;
class EntryGrid;

class EntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    EntryDelegate(EntryGrid* grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // A cell drawn plainly (its colour, its text on one line), the text's layout kept from one
    // drawing to the next: the grid is drawn again on every move and most texts recur.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* openEditor() const { return open; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    EntryGrid* grid;
    mutable QPointer<QWidget> open;
    mutable QHash<QString, QStaticText> laidOut;
};

class EntryGrid : public QTableView {
    Q_OBJECT
public:
    explicit EntryGrid(QWidget* parent = nullptr);
    void setEntryModel(EntryModel* model);
    EntryModel* entryModel() const { return model_; }

    // Called when the user moves below the last row; gives the row to go to (-1: stay).
    std::function<int()> belowLast;

    // Writes what an open editor holds into the model and closes it.
    void finishEditing();

protected:
    friend class EntryDelegate;
    // Moves the current cell as a key would.
    void step(CursorAction action);
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Letters typed on a cell that takes no input do not jump to a row starting with them.
    void keyboardSearch(const QString&) override {}
    void resizeEvent(QResizeEvent* event) override;

private:
    // The name takes the room the other columns leave, but never less than a readable name: on a
    // narrow or scaled screen the grid scrolls sideways instead.
    void fitNameColumn();
    int nameMinimum = 0;

    EntryModel* model_ = nullptr;
    EntryDelegate* delegate;
};

}  // namespace computation
