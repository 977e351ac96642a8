#pragma once
// The background of a screen in one of the colour settings boja1..boja4, as it is now.

#include <QString>

class QWidget;

namespace app {

class App;

void paintBackground(QWidget& screen, const App& app, const QString& colourSetting);

}  // namespace app
