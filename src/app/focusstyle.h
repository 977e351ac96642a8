#pragma once
// The keyboard's place made plain on every colour theme: the style of the program draws the
// focus of buttons, check boxes, option buttons and grid cells as a black frame with a white line
// inside, which shows on any background the user may choose; and Ctrl+Tab (Ctrl+Shift+Tab back)
// leaves a grid whose Tab key moves between its cells.

#include <QProxyStyle>

class QAbstractItemView;

namespace app {

class FocusStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // The frame itself, inside rect.
    static void drawFocusFrame(QPainter* painter, const QRect& rect);
};

// Lets Ctrl+Tab and Ctrl+Shift+Tab move the focus out of a grid to the next or previous widget.
void leaveWithCtrlTab(QAbstractItemView* grid);

}  // namespace app
