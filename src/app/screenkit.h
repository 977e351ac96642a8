#pragma once
// What every screen repeats, in one place: the button found by its caption, the buttons of a row,
// the list grid, the option groups bound to a setting, and the questions before a record is
// deleted or a pupil code replaced.

#include "app/boundary.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemModel;
class QButtonGroup;
class QTableView;
class QWidget;

namespace app {

class App;

// The first button below root whose caption is caption; null when there is none.
QPushButton* buttonByCaption(const QWidget* root, const QString& caption);

// A button that Enter does not press by itself, added to a row (or column) of buttons.
QPushButton* addButton(QWidget* owner, QBoxLayout* into, const QString& caption);

// The same button whose click runs action inside the error boundary under the trace label.
template <typename Action>
QPushButton* addButton(App& app, QWidget* owner, QBoxLayout* into, const QString& caption,
                       const QString& trace, Action action)
{
    QPushButton* b = addButton(owner, into, caption);
    QObject::connect(b, &QPushButton::clicked, owner, guarded(app, trace, std::move(action)));
    return b;
}

// How a list grid is chosen in: whole rows (the lists that pick a record) or single cells (the
// lists edited in place).
enum class GridSelection { Rows, Cells };

// The grid setup the list screens share: the model, one row or cell at a time, no row numbers,
// the last column to the edge, and Ctrl+Tab leaving the grid. model may be null (a QTableWidget).
void setUpGrid(QTableView* grid, QAbstractItemModel* model, GridSelection selection = GridSelection::Rows);

// An option group in a frame titled title (none for an empty one): option n sets the numeric
// setting to n as soon as it is clicked. The group carries the setting's name as its object name.
QButtonGroup* boundOptions(App& app, const QString& setting, const QString& title,
                           const QStringList& captions, QWidget* owner, QBoxLayout* into);

// The question stopu before a record is deleted: "Zaista želite izbrisati NAME ?". True for "Da".
bool confirmDelete(App& app, const QString& name);
// The question before a pupil code is replaced by another: "Zaista želite zamijeniti OLD sa NEW?",
// "No" preselected. True for yes.
bool confirmReplace(App& app, const QString& oldCode, const QString& newCode);

}  // namespace app
