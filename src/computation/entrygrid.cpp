/*
 * Turns a table view into an entry grid driven by the keyboard. Keys typed in an open editor reach
 * EntryDelegate::eventFilter(), which commits the text, closes the editor and moves on; Enter
 * without an editor is taken by EntryGrid::keyPressEvent(). Both ways end in moveCursor(), which
 * chooses the next cell and asks belowLast for a row when the move would leave the bottom. The
 * delegate remembers the editor it opened last, so that finishEditing() can write it when a button
 * needs the value.
 */
#include "computation/entrygrid.h"

#include "computation/entrymodel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace computation {

EntryDelegate::EntryDelegate(EntryGrid* g) : QStyledItemDelegate(g), grid(g) {}

QWidget* EntryDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    const EntryModel* model = grid->entryModel();
    if (model && model->monthOf(index.column())) {
        edit->setMaxLength(2);
        // The pattern also accepts an empty text, so a day count can be erased; the model stores
        // that as 0.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), edit));
        edit->setAlignment(Qt::AlignRight);
    } else {
        edit->setMaxLength(10);  // the widths of scov and razred
    }
    // Held in a QPointer, which turns null by itself once the view has destroyed the editor.
    open = edit;
    return edit;
}

void EntryDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A day count of 0 has an empty edit text, so the editor of such a cell starts blank.
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(index.data(Qt::EditRole).toString());
}

void EntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QVariant background = index.data(Qt::BackgroundRole);
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
    else if (background.isValid())
        painter->fillRect(option.rect, background.value<QColor>());
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    painter->setPen(selected               ? option.palette.color(QPalette::HighlightedText)
                    : foreground.isValid() ? foreground.value<QColor>()
                                           : option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    const QRect room = option.rect.adjusted(4, 0, -4, 0);
    // The kept layouts are dropped together once there are more than 20000 texts, which bounds the
    // memory. The key is the text alone, so the cells are expected to share one font.
    if (laidOut.size() > 20000)
        laidOut.clear();
    auto it = laidOut.find(text);
    if (it == laidOut.end()) {
        QStaticText t(text);
        t.setTextFormat(Qt::PlainText);
        // Laying the text out now, in the cell's font, makes the size measured below the size that
        // is drawn.
        t.prepare(QTransform(), option.font);
        it = laidOut.insert(text, t);
    }
    const QSizeF size = it->size();
    if (size.width() > room.width()) {  // too long for its column: cut with an ellipsis
        painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, room.width()));
        return;
    }
    const bool right = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
    // QRect::right() is the last pixel inside, one less than left plus width. With room from 4 and
    // 52 wide it gives 55, so a text 14 wide starts at 56 - 14 = 42.
    const qreal x = right ? room.right() + 1 - size.width() : room.left();
    painter->drawStaticText(QPointF(x, room.top() + (room.height() - size.height()) / 2), *it);
}

// Enter, Up and Down are taken before the base class sees them, because its own handling of Enter
// closes the editor without going to another cell. The commit comes before the close, since
// closing alone would discard the typed text.
bool EntryDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            emit commitData(editor);
            // No closing hint stands for a move up or down, so the editor closes without one and
            // the grid takes the step itself.
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            grid->step(key == Qt::Key_Up ? QAbstractItemView::MoveUp : QAbstractItemView::MoveDown);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

EntryGrid::EntryGrid(QWidget* parent) : QTableView(parent), delegate(new EntryDelegate(this))
{
    setItemDelegate(delegate);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
}

void EntryGrid::setEntryModel(EntryModel* model)
{
    model_ = model;
    setModel(model);
    // Widths from the font: a code of eight digits, a class of six characters, a month's heading
    // or five digits, and at least twenty-two characters of a name.
    const QFontMetrics fm = fontMetrics();
    // The width of n digits in the grid's font plus 14 pixels of margin.
    const auto chars = [&fm](int n) { return fm.horizontalAdvance(QString(n, QLatin1Char('0'))) + 14; };
    setColumnWidth(EntryModel::Code, chars(8));
    setColumnWidth(EntryModel::Class, chars(6));
    for (int c = EntryModel::FirstMonth; c <= model->totalColumn(); ++c) {
        const int heading = horizontalHeader()->fontMetrics().horizontalAdvance(
                                model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString())
                            + 18;
        setColumnWidth(c, std::max(chars(5), heading));
    }
    // Must be set before fitNameColumn(), which uses it as the lower bound.
    nameMinimum = fm.averageCharWidth() * 22 + 14;
    fitNameColumn();
}

void EntryGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitNameColumn();
}

// With a viewport of 1000, other columns of 600 and a minimum of 200, the name gets 400. At a
// viewport of 700 only 100 would be left, so it keeps 200 and the columns outgrow the viewport.
void EntryGrid::fitNameColumn()
{
    if (!model_)
        return;
    int others = 0;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (c != EntryModel::Name)
            others += columnWidth(c);
    setColumnWidth(EntryModel::Name, std::max(nameMinimum, viewport()->width() - others));
}

void EntryGrid::step(CursorAction action)
{
    const QModelIndex next = moveCursor(action, Qt::NoModifier);
    if (next.isValid() && next != currentIndex())
        setCurrentIndex(next);
}

void EntryGrid::finishEditing()
{
    // A closed editor may live on until the event loop deletes it, so the pointer alone is not
    // enough: only in the editing state does it still hold text to be written.
    if (QWidget* editor = delegate->openEditor(); editor && state() == EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Decides where each key leads: below the last row to a row from belowLast, sideways to the next
// cell that takes input, otherwise wherever QTableView goes. When there is nowhere to go it
// answers the current index, which step() takes as no move.
QModelIndex EntryGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (!model_)
        return QTableView::moveCursor(action, modifiers);
    const QModelIndex cur = currentIndex();
    const int rows = model_->rowCount();
    const int lastInput = model_->totalColumn() - 1;  // the last month
    // An empty grid counts as standing on its last row, so that moving down can create the first
    // one.
    const bool onLastRow = rows == 0 || (cur.isValid() && cur.row() == rows - 1);
    const bool below = onLastRow
                       && (action == MoveDown || action == MovePageDown
                           || (action == MoveNext && (!cur.isValid() || cur.column() >= lastInput)));
    if (below && belowLast) {
        const int row = belowLast();
        // Enter and Tab begin the new row at its code, while the down keys stay in their column.
        if (row >= 0)
            return model_->index(row,
                                 action == MoveNext || !cur.isValid() ? int(EntryModel::Code) : cur.column());
        return cur;
    }
    if ((action == MoveNext || action == MovePrevious) && cur.isValid()) {
        // Tab, Enter and Shift+Tab skip the cells that take no input (the name and the total).
        int row = cur.row(), column = cur.column();
        // Forward from the class (column 1) the loop passes the name (2) and stops at the first
        // month (3). Back from the code (0) it reaches -1, wraps to the last month and goes one
        // row up.
        do {
            column += action == MoveNext ? 1 : -1;
            if (column > lastInput) {
                column = EntryModel::Code;
                ++row;
            } else if (column < 0) {
                column = lastInput;
                --row;
            }
        } while (row >= 0 && row < rows && !model_->editable(column));
        return row >= 0 && row < rows ? model_->index(row, column) : cur;
    }
    return QTableView::moveCursor(action, modifiers);
}

void EntryGrid::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        step(MoveNext);
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace computation
