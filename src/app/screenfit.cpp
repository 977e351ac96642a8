/*
 * Turns a size counted in characters and lines into pixels of the widget's font, and sizes and
 * centres a window in the available area of its screen.
 */
#include "app/screenfit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace app {

QSize fontSized(const QWidget* widget, int columns, int lines)
{
    const QFontMetrics fm = widget->fontMetrics();
    return {fm.averageCharWidth() * columns, fm.lineSpacing() * lines};
}

void fitOnScreen(QWidget* window, QSize preferred)
{
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen* screen = parent ? parent->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(preferred);
        return;
    }
    // The frame of a window the system decorates lies outside its size; leave room for it.
    const QRect area = screen->availableGeometry();
    // A title bar of 30 pixels makes frame 60, which takes 20 off the width and 60 off the height.
    const int frame = window->style() ? 2 * window->style()->pixelMetric(QStyle::PM_TitleBarHeight) : 60;
    const QSize room(area.width() - frame / 3, area.height() - frame);
    const QSize least = window->minimumSizeHint().isValid() ? window->minimumSizeHint() : QSize(0, 0);
    QSize size = preferred.boundedTo(room).expandedTo(least.boundedTo(room));
    window->resize(size);
    // Read back because the widget's own size limits may have changed what was asked, and centring
    // needs the size it really got.
    size = window->size();
    window->move(area.x() + std::max(0, (area.width() - size.width()) / 2),
                 area.y() + std::max(0, (area.height() - size.height() - frame / 2) / 2));
}

}  // namespace app
