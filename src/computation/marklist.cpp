/*
 * Shows a work table as a list of rows to tick and tells the caller whether the user went on.
 * chooseClasses and choosePupils each run a MarkListDialog, whose form picks the table, the
 * captions and the ways out. The dialog puts a MarkListModel over the table, and the model writes
 * ticks straight into the field dali. The choice itself therefore stays in the table, and the
 * returned bool says only whether to go on with it; stopping does not take the ticks back.
 */
#include "computation/marklist.h"
#include "app/screencolour.h"
#include "app/screenfit.h"
#include "app/screenkit.h"

#include "app/app.h"
#include "app/boundary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace computation {
namespace {

// The tint of a marked row: the colour of a selection mark in the pupil lists.
const QColor markedTint(255, 198, 226);

}  // namespace

// The rows are taken from the table here, so its order must be set before the model is made.
MarkListModel::MarkListModel(app::App& a, store::Table& t, const QString& text, const QString& header,
                             QObject* parent)
    : RecordModel(a, QStringLiteral("PROMET.upiši.oznaka."), parent), table(t), textField(t.field(text)),
      markField(t.field(QStringLiteral("dali")))
{
    // The order must follow the enum Column, since cell tells the columns apart by Mark and Text.
    setColumns({{QStringLiteral(" ?"), QStringLiteral("dali"), Qt::ItemIsUserCheckable}, {header, text}});
    setRows(table.visible());
}

// An empty QVariant leaves a role to the view's default. The tint does not look at the column, so
// a marked row is coloured across both.
QVariant MarkListModel::cell(const store::Row& r, int column, int role) const
{
    const bool marked = r.value(markField).toBool();
    switch (role) {
    case Qt::CheckStateRole:
        // Any valid value here would draw a tick box, so the text column has to return none.
        return column == Mark ? QVariant(marked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::DisplayRole:
        return column == Text ? QVariant(r.value(textField).toString()) : QVariant();
    case Qt::BackgroundRole:
        return marked ? QVariant(markedTint) : QVariant();
    default:
        return {};
    }
}

// The column needs no check, because only the tick-box column is declared checkable; other roles
// are turned down with false.
bool MarkListModel::write(int recno, int, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole)
        return false;
    // Only Qt::Checked, which is 2, stores true; 0 and the partial state 1 store false.
    table.replace(recno, {{QStringLiteral("dali"), value.toInt() == Qt::Checked}});
    return true;
}

void MarkListModel::markAll(bool mark)
{
    // Every row may change at once, so the view is told to start afresh instead of being notified
    // row by row.
    beginResetModel();
    table.replaceWhere({}, QVariantMap{{QStringLiteral("dali"), mark}});
    setRows(table.visible());
    endResetModel();
}

MarkListDialog::MarkListDialog(app::App& app, Form f, QWidget* parent) : QDialog(parent), form(f)
{
    const bool classes = form == Form::Classes;
    // The class choice closes through its close box (meaning stop); the pupil choice has none: only
    // its buttons leave it. The object names are the ones the traces and tests know.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // CustomizeWindowHint drops the default title bar buttons, so the close box has to be asked
    // for.
    if (classes)
        flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(classes ? QStringLiteral("izbor razreda") : QStringLiteral("izbor učenika"));
    setObjectName(classes ? QStringLiteral("k2") : QStringLiteral("dodajvp2"));
    app::paintBackground(*this, app, classes ? QStringLiteral("boja2") : QStringLiteral("boja1"));

    store::Table& table = app.store.table(classes ? QStringLiteral("iisraz") : QStringLiteral("iis"));
    // Must come before the model is made, because the model's constructor reads the visible rows.
    table.setOrder(QStringLiteral("kljuc"));
    table.first();
    model = new MarkListModel(app, table, classes ? QStringLiteral("razred") : QStringLiteral("ime"),
                              classes ? QStringLiteral("razred") : QStringLiteral("   ime i prezime"), this);
    grid_ = new QTableView(this);
    app::setUpGrid(grid_, model);
    grid_->horizontalHeader()->setSectionResizeMode(MarkListModel::Mark, QHeaderView::ResizeToContents);
    grid_->setCurrentIndex(model->index(0, MarkListModel::Mark));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    if (!classes)
        layout->addWidget(new QLabel(QStringLiteral("broj označenih:"), this));
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    // Captures locals by reference, so it is for use inside this constructor only; the click
    // handlers outlive it and capture just this. The caption is also part of the button's key, as
    // in "PROMET.upiši.dalje.", so a new caption means a new key.
    auto add = [&](const QString& caption, auto onClick) {
        return app::addButton(app, this, buttons, caption,
                              QStringLiteral("PROMET.upiši.") + caption + QLatin1Char('.'), onClick);
    };
    add(QStringLiteral("označi sve"), [this] { model->markAll(true); });
    add(classes ? QStringLiteral("odznači sve") : QStringLiteral("makni sve oznake"), [this] {
        model->markAll(false);
        // The reset in markAll clears the view's current cell, so it is set again.
        grid_->setCurrentIndex(model->index(0, MarkListModel::Mark));
    });
    QPushButton* go = add(classes ? QStringLiteral("dalje") : QStringLiteral("Dalje"), [this] {
        goOn_ = true;
        accept();
    });
    // Enter then goes on without a click.
    go->setDefault(true);
    if (!classes)
        add(QStringLiteral("X"), [this] { reject(); });
    app::fitOnScreen(this, classes ? app::fontSized(this, 46, 24) : app::fontSized(this, 86, 32));
}

QPushButton* MarkListDialog::button(const QString& caption) const
{
    return app::buttonByCaption(this, caption);
}

// Esc, the button "X" and the window's close box all end up here, so each of them counts as
// stopping.
void MarkListDialog::reject()
{
    goOn_ = false;
    QDialog::reject();
}

// The result of exec is not needed: goOn_ holds the answer, and the dialog is still alive when it
// is read.
bool chooseClasses(app::App& app, QWidget* parent)
{
    MarkListDialog d(app, MarkListDialog::Form::Classes, parent);
    d.exec();
    return d.goOn();
}

bool choosePupils(app::App& app, QWidget* parent)
{
    MarkListDialog d(app, MarkListDialog::Form::Pupils, parent);
    d.exec();
    return d.goOn();
}

}  // namespace computation
