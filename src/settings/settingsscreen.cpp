#include "settings/settingsscreen.h"
#include "app/screencolour.h"

#include "settings/settingspages.h"

#include "app/app.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace settings {

SettingsScreen::SettingsScreen(app::App& a, QWidget* parent, const SettingsLinks& l) : QDialog(parent), app(a), links(l)
{
    setObjectName(QStringLiteral("difo"));
    setWindowTitle(QStringLiteral("postavke"));
    setModal(true);
    setAutoFillBackground(true);
    paintBackground();

    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    const auto plain = [this](QWidget* (*make)(app::App&, QWidget*)) {
        return [this, make](QWidget* page) { return make(app, page); };
    };
    const auto linked = [this](QWidget* (*make)(app::App&, const SettingsLinks&, QWidget*)) {
        return [this, make](QWidget* page) { return make(app, links, page); };
    };
    const std::pair<QString, std::function<QWidget*(QWidget*)>> pageList[] = {
        {QStringLiteral("ustanova"), plain(schoolPage)},
        {QStringLiteral("ministarstvo"), plain(ministryPage)},
        {QStringLiteral("veze"), linked(linksPage)},
        {QStringLiteral("zaštita podataka"), plain(protectionPage)},
        {QStringLiteral("alati"), plain(programsPage)},
        {QStringLiteral("lozinka"), plain(passwordPage)},
        {QStringLiteral("razredi"), linked(classPage)},
        {QStringLiteral("boje"), plain(colourPage)},
    };
    for (const auto& [caption, make] : pageList) {
        QWidget* page = make(tabs);
        page->setObjectName(caption);
        tabs->addTab(page, caption);
    }
    tabs->setCurrentIndex(0);
    layout->addWidget(tabs, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* close = new QPushButton(QStringLiteral("X"), this);
    close->setObjectName(QStringLiteral("kraj"));
    close->setToolTip(QStringLiteral("Kraj"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &SettingsScreen::saveAndClose);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(760, 620);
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
        saveAndClose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SettingsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        paintBackground();
    QDialog::changeEvent(event);
}

void SettingsScreen::paintBackground()
{
    app::paintBackground(*this, app, QStringLiteral("boja1"));
}

void openSettingsScreen(app::App& app, QWidget* parent, const SettingsLinks& links)
{
    SettingsScreen screen(app, parent, links);
    screen.exec();
}

}  // namespace settings
