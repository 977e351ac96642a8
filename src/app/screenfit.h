#pragma once
// Window sizes that follow the font and the screen: a screen asks for so many average characters
// across and so many lines down, and gets that or, on a small or strongly scaled screen, the
// available area at most, placed within it.

#include <QSize>

class QWidget;

namespace app {

// The size of columns average characters by lines text lines in the widget's font.
QSize fontSized(const QWidget* widget, int columns, int lines);

// Resizes a window to preferred, bounded by the available area of the screen it opens on (and
// grown to what its layout needs at least), and centres it there.
void fitOnScreen(QWidget* window, QSize preferred);

}  // namespace app
