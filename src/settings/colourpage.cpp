// The page "boje": four colour swatches with the system's colour chooser and six theme buttons.

#include "settings/colours.h"
#include "settings/settingspages.h"

#include "app/app.h"
#include "app/boundary.h"
#include "app/environment.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace settings {

const std::vector<Theme>& themes()
{
    // Built on the first call and kept until the program ends. The theme buttons hold references
    // to these elements, so the list must stay constant and must not be returned by value.
    static const std::vector<Theme> all{
        {QStringLiteral("sunshine"),
         {QColor(255, 139, 23), QColor(253, 175, 15), QColor(194, 182, 92), QColor(255, 191, 128)}},
        {QStringLiteral("earth"),
         {QColor(219, 141, 115), QColor(241, 219, 141), QColor(188, 171, 148), QColor(218, 187, 156)}},
        {QStringLiteral("aquaria"),
         {QColor(140, 180, 253), QColor(115, 223, 247), QColor(140, 174, 164), QColor(169, 237, 181)}},
        {QStringLiteral("rosie"),
         {QColor(242, 77, 135), QColor(255, 51, 51), QColor(255, 128, 147), QColor(220, 163, 179)}},
        {QStringLiteral("forest"),
         {QColor(9, 168, 29), QColor(18, 235, 46), QColor(135, 194, 136), QColor(114, 248, 134)}},
        {QStringLiteral("veggie"),
         {QColor(0, 192, 128), QColor(255, 128, 0), QColor(255, 217, 179), QColor(255, 255, 178)}},
    };
    return all;
}

// The number counts from 1, so 3 gives "boja3". The same string serves as the settings key and as
// the object name of the swatch.
QString colourSetting(int which) { return QStringLiteral("boja%1").arg(which); }

namespace {

// Writes what the settings hold at this moment, so callers must set their colours before calling
// it.
void saveColours(app::App& app)
{
    app.step(QStringLiteral("POSTAVKE.boje.spremi."),
             [&] { app.settings.saveColours(app.path(app::coloursFile())); });
}

// The page repaints its swatches from the settings whenever it is shown.
class ColourPage : public QWidget {
public:
    ColourPage(app::App& a, QWidget* parent) : QWidget(parent), app(a)
    {
        auto* layout = new QVBoxLayout(this);
        auto* grid = new QGridLayout;
        const char* labels[] = {"podloga 1:", "podloga 2:", "podloga 3:", "sjenčanje:"};
        // The colours count from 1, but labels, grid rows and the swatch array count from 0:
        // colour 4 uses label 3, row 3 and element 3.
        for (int which = 1; which <= 4; ++which) {
            grid->addWidget(new QLabel(QString::fromUtf8(labels[which - 1]), this), which - 1, 0,
                            Qt::AlignRight);
            auto* swatch = new QPushButton(this);
            swatch->setObjectName(colourSetting(which));
            swatch->setFixedSize(90, 28);
            grid->addWidget(swatch, which - 1, 1, Qt::AlignLeft);
            swatches[size_t(which - 1)] = swatch;
            // The number is captured by value, since the loop variable is long gone when the
            // button is clicked.
            connect(swatch, &QPushButton::clicked, this,
                    app::guarded(app, "POSTAVKE.boje.izbor.", [this, which] { choose(which); }));
        }
        grid->setColumnStretch(2, 1);
        layout->addLayout(grid);
        layout->addSpacing(16);
        auto* buttons = new QHBoxLayout;
        for (const Theme& theme : themes()) {
            auto* b = new QPushButton(theme.name, this);
            b->setObjectName(theme.name);
            // Capturing the theme by reference is valid because it refers to an element of the
            // static list, not to a copy local to the loop.
            connect(b, &QPushButton::clicked, this, app::guarded(app, "POSTAVKE.boje.tema.", [this, &theme] {
                        applyTheme(app, theme);
                        repaintSwatches();
                    }));
            buttons->addWidget(b);
        }
        buttons->addStretch();
        layout->addLayout(buttons);
        layout->addStretch();
        // Must come after the loop that fills the swatch array, because repainting dereferences
        // all four pointers.
        repaintSwatches();
    }

protected:
    // setColour and applyTheme know nothing of the swatches, so a change made through them while
    // the page is hidden becomes visible here.
    void showEvent(QShowEvent* event) override
    {
        repaintSwatches();
        QWidget::showEvent(event);
    }

private:
    void choose(int which)
    {
        const QColor current = app::colourOf(app.settings.number(colourSetting(which)));
        // The chooser opens on the current colour. When it returns no colour, neither the settings
        // nor the file is touched.
        if (const auto chosen = app.ui().chooseColour(current)) {
            setColour(app, which, *chosen);
            repaintSwatches();
        }
    }

    // The settings are the one source of the colours and the swatches keep no copy, so a new
    // colour has to be stored before this is called. A colour of 255, 139, 23 reaches the style
    // sheet as #ff8b17.
    void repaintSwatches()
    {
        for (int which = 1; which <= 4; ++which) {
            QPushButton* swatch = swatches[size_t(which - 1)];
            const QColor colour = app::colourOf(app.settings.number(colourSetting(which)));
            swatch->setStyleSheet(
                QStringLiteral("background-color: %1; border: 1px solid black;").arg(colour.name()));
        }
    }

    app::App& app;
    // Indexed by colour number minus 1. The page owns the buttons as their Qt parent; these
    // pointers are just for repainting.
    std::array<QPushButton*, 4> swatches{};
};

}  // namespace

void setColour(app::App& app, int which, const QColor& colour)
{
    // Stored in the numeric form that colourOf turns back into a colour when the swatches are
    // painted.
    app.settings.set(colourSetting(which), app::settingOf(colour));
    saveColours(app);
}

void applyTheme(app::App& app, const Theme& theme)
{
    // All four colours are set before the single save, so the file is written once and not with a
    // mixture of the old and the new theme.
    for (int which = 1; which <= 4; ++which)
        app.settings.set(colourSetting(which), app::settingOf(theme.colours[size_t(which - 1)]));
    saveColours(app);
}

// The parent owns the page; with a null parent the caller has to delete it.
QWidget* colourPage(app::App& app, QWidget* parent) { return new ColourPage(app, parent); }

}  // namespace settings
