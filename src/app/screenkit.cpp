/*
 * Builds the widgets that screens have in common and words the two confirmation questions.
 * Buttons, frames and option groups get a Qt parent that deletes them, so callers must not delete
 * what is returned. An option group reads its setting once, when it is built, and from then on
 * only writes clicks to it.
 */
#include "app/screenkit.h"

#include "app/app.h"
#include "app/focusstyle.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace app {

QPushButton* buttonByCaption(const QWidget* root, const QString& caption)
{
    if (!root)
        return nullptr;
    // The match is exact, so an & that marks a shortcut in the button's text belongs in caption
    // too.
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

QPushButton* addButton(QWidget* owner, QBoxLayout* into, const QString& caption)
{
    auto* b = new QPushButton(caption, owner);
    // In a dialog a push button is auto-default unless told otherwise.
    b->setAutoDefault(false);
    into->addWidget(b);
    return b;
}

void setUpGrid(QTableView* grid, QAbstractItemModel* model, GridSelection selection)
{
    leaveWithCtrlTab(grid);
    if (model)
        grid->setModel(model);
    grid->setSelectionBehavior(selection == GridSelection::Rows ? QAbstractItemView::SelectRows
                                                                : QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
}

QButtonGroup* boundOptions(App& app, const QString& setting, const QString& title,
                           const QStringList& captions, QWidget* owner, QBoxLayout* into)
{
    auto* frame = new QGroupBox(title, owner);
    auto* layout = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(frame);
    group->setObjectName(setting);
    const int current = app.settings.integer(setting);
    // Ids count from 1 because they are the stored values: setting 2 checks the second caption,
    // and a value that matches no id leaves all options unchecked.
    for (int n = 1; n <= captions.size(); ++n) {
        auto* option = new QRadioButton(captions[n - 1], frame);
        option->setChecked(n == current);
        group->addButton(option, n);
        layout->addWidget(option);
    }
    // The connection ends with owner; app is held by reference and has to outlive it.
    QObject::connect(group, &QButtonGroup::idClicked, owner,
                     [&app, setting](int n) { app.settings.set(setting, n); });
    into->addWidget(frame);
    return group;
}

bool confirmDelete(App& app, const QString& name)
{
    return app.ui().stopu(QStringLiteral("Zaista želite izbrisati ") + name + QStringLiteral(" ?"));
}

bool confirmReplace(App& app, const QString& oldCode, const QString& newCode)
{
    return app.ui().question(QStringLiteral("Zaista želite zamijeniti ") + oldCode.trimmed()
                                 + QStringLiteral(" sa ") + newCode.trimmed() + QLatin1Char('?'),
                             QString(), Icon::Question);
}

}  // namespace app
