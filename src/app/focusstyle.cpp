/*
 * Makes keyboard focus visible and lets the keyboard leave a grid. The style lets the base style
 * paint a control first and then lays its own frame over it, while the base style's focus
 * rectangle is replaced entirely. Separately, an event filter installed on a grid catches Ctrl+Tab
 * before the grid does and walks the window's focus chain to the next usable widget.
 */
#include "app/focusstyle.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOption>

namespace app {

void FocusStyle::drawFocusFrame(QPainter* painter, const QRect& rect)
{
    // Saved and restored because the caller goes on painting with the same painter. For a 20 pixel
    // wide rect at 0, black covers columns 0-1 and 18-19, white columns 2 and 17, so nothing falls
    // outside rect.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    painter->setPen(QPen(Qt::white, 1));
    painter->drawRect(rect.adjusted(2, 2, -3, -3));
    painter->restore();
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    const bool focusable = element == CE_PushButton || element == CE_CheckBox || element == CE_RadioButton;
    if (focusable && (option->state & State_HasFocus))
        drawFocusFrame(painter, option->rect);
}

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    // The current cell of a grid (the only other user of the focus frame here).
    if (element == PE_FrameFocusRect) {
        if (option->state & State_HasFocus || qobject_cast<const QAbstractItemView*>(widget))
            drawFocusFrame(painter, option->rect);
        // Returns even when no frame was drawn, so the base style's own focus rectangle never
        // appears.
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

namespace {

class CtrlTabLeaver : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::ControlModifier)
            || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
            return false;
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        // The cast holds because leaveWithCtrlTab installs the filter on item views alone.
        auto* grid = static_cast<QWidget*>(watched);
        // The focus chain is a ring, so coming back to the grid means that no other widget
        // qualifies.
        for (QWidget* w = back ? grid->previousInFocusChain() : grid->nextInFocusChain(); w && w != grid;
             w = back ? w->previousInFocusChain() : w->nextInFocusChain()) {
            // The grid's own children are in the chain too; stopping at one would keep the focus
            // inside the grid.
            if (grid->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(grid->window())
                || !w->isEnabled() || w->window() != grid->window())
                continue;
            w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
        // Swallowed even without a target, so the grid never takes Ctrl+Tab for a cell move.
        return true;
    }
};

}  // namespace

// The grid owns the filter, which is deleted with it.
void leaveWithCtrlTab(QAbstractItemView* grid) { grid->installEventFilter(new CtrlTabLeaver(grid)); }

}  // namespace app
