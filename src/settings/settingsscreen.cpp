/*
 * Assembles the settings dialog from page-building functions, one scrollable tab for each, and
 * decides which ways of closing write the settings file. The pages change the settings in memory
 * themselves, so this code collects no values: saveAndClose saves the whole Settings object and
 * accepts, while a reject only ends the dialog. openSettingsScreen keeps the dialog on the stack
 * and returns when its exec has ended.
 */
#include "settings/settingsscreen.h"
#include "app/screencolour.h"

#include "settings/settingspages.h"

#include "app/app.h"
#include "app/screenfit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

namespace settings {

SettingsScreen::SettingsScreen(app::App& a, QWidget* parent) : SettingsScreen(a, SettingsLinks{}, parent) {}

SettingsScreen::SettingsScreen(app::App& a, const SettingsLinks& l, QWidget* parent)
    : QDialog(parent), app(a), links(l)
{
    setObjectName(QStringLiteral("difo"));
    setWindowTitle(QStringLiteral("postavke"));
    setModal(true);
    setAutoFillBackground(true);
    paintBackground();

    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    // Adapts a page function that needs the links to the two-argument form of the list. It passes
    // the member links, not the constructor's argument: linksPage keeps the reference for later
    // clicks, and the argument may be a temporary that is gone by then.
    const auto withLinks = [this](QWidget* (*make)(app::App&, const SettingsLinks&, QWidget*)) {
        return [this, make](app::App& screenApp, QWidget* p) { return make(screenApp, links, p); };
    };
    const std::pair<QString, std::function<QWidget*(app::App&, QWidget*)>> pageList[] = {
        {QStringLiteral("ustanova"), schoolPage},
        {QStringLiteral("ministarstvo"), ministryPage},
        {QStringLiteral("veze"), withLinks(linksPage)},
        {QStringLiteral("zaštita podataka"), withLinks(protectionPage)},
        {QStringLiteral("alati"), programsPage},
        {QStringLiteral("lozinka"), passwordPage},
        {QStringLiteral("razredi"), withLinks(classPage)},
        {QStringLiteral("boje"), colourPage},
    };
    for (const auto& [caption, make] : pageList) {
        // A page taller than a small or scaled screen scrolls, so the screen and its X always fit.
        auto* scroll = new QScrollArea(tabs);
        scroll->setObjectName(caption);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        QWidget* page = make(app, scroll);
        page->setObjectName(caption + QStringLiteral("_polja"));
        scroll->setWidget(page);
        scroll->viewport()->setAutoFillBackground(false);  // the page shows the screen's colours as before
        tabs->addTab(scroll, caption);
    }
    tabs->setCurrentIndex(0);
    layout->addWidget(tabs, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* close = new QPushButton(QStringLiteral("X"), this);
    close->setObjectName(QStringLiteral("kraj"));
    close->setToolTip(QStringLiteral("Kraj"));
    // Buttons in a dialog are auto-default, so without this Enter in a field could press X and
    // thereby save and close.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &SettingsScreen::saveAndClose);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    app::fitOnScreen(this, app::fontSized(this, 115, 41));
}

void SettingsScreen::saveAndClose()
{
    app.step(QStringLiteral("POSTAVKE.kraj."), [this] { app.settings.save(app.path(app::settingsFile())); });
    accept();
}

void SettingsScreen::keyPressEvent(QKeyEvent* event)
{
    // Esc is "X"; the window's close box (reject) leaves without saving.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would answer Esc with reject, so the key is handled here and not passed on.
        saveAndClose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SettingsScreen::changeEvent(QEvent* event)
{
    // ActivationChange comes both when the window gains activation and when it loses it; the
    // background is painted again only on gaining it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        paintBackground();
    QDialog::changeEvent(event);
}

void SettingsScreen::paintBackground() { app::paintBackground(*this, app, QStringLiteral("boja1")); }

void openSettingsScreen(app::App& app, QWidget* parent) { openSettingsScreen(app, SettingsLinks{}, parent); }

void openSettingsScreen(app::App& app, const SettingsLinks& links, QWidget* parent)
{
    SettingsScreen screen(app, links, parent);
    screen.exec();
}

}  // namespace settings
