/*
 * Colours a widget's window background from a numeric setting, read once per call; a later change
 * needs another call.
 */
#include "app/screencolour.h"

#include "app/app.h"
#include "app/environment.h"

#include <QWidget>

namespace app {

void paintBackground(QWidget& screen, const App& app, const QString& colourSetting)
{
    screen.setAutoFillBackground(true);
    QPalette p = screen.palette();
    p.setColor(QPalette::Window, colourOf(app.settings.number(colourSetting)));
    screen.setPalette(p);
}

}  // namespace app
