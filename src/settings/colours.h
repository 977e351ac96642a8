#pragma once
// The four screen colours boja1..boja4 and the six themes of the page "boje". Every change is
// written to the colours file at once.

#include <QColor>
#include <QString>
#include <array>
#include <vector>

namespace app {
class App;
}

namespace settings {

struct Theme {
    QString name;                   // the caption of its button
    std::array<QColor, 4> colours;  // boja1..boja4
};

const std::vector<Theme>& themes();

QString colourSetting(int which);  // "boja1".."boja4"

// Sets one colour (which: 1..4) and writes the colours file.
void setColour(app::App& app, int which, const QColor& colour);
// Sets all four colours of a theme and writes the colours file.
void applyTheme(app::App& app, const Theme& theme);

}  // namespace settings
