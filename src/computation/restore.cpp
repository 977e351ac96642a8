/*
 * Shows a period's deleted promet rows in a modal grid, where a code can be corrected and the
 * current row brought back. restoreDeletedRows prepares the table, runs the dialog and puts the
 * period's view back afterwards. The model takes its rows from promet.visible() when it is built
 * and again on reload(), so the filter must be set before the dialog exists and the model reloaded
 * after a recall. Edits and recalls go straight to promet, each inside an app.step.
 */
#include "computation/restore.h"
#include "app/screencolour.h"
#include "app/screenfit.h"
#include "app/screenkit.h"

#include "app/app.h"
#include "app/boundary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace computation {

// The period and promet are kept as references, so both must outlive the model.
RestoreModel::RestoreModel(app::App& a, const HalfYear& p, QObject* parent)
    : RecordModel(a, QStringLiteral("PROMET.povratak.sifra."), parent), period(p),
      promet(a.store.table(QStringLiteral("promet")))
{
    // The second column names no field and has no editable flag, since cell() works its text out.
    setColumns({{QStringLiteral("šifra"), QStringLiteral("scov"), Qt::ItemIsEditable},
                {QStringLiteral("ime i prezime"), QString()}});
    setRows(promet.visible());
}

QVariant RestoreModel::cell(const store::Row& r, int column, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QString code = r.text(QStringLiteral("scov"));
    if (column == Code)
        return code;
    // The name is looked up from the row's present code at each request, so it follows a
    // correction. The trim takes off the 100 blanks that pupilDisplayName adds to an unknown code.
    return store::rtrim(pupilDisplayName(app, period.half, code));
}

bool RestoreModel::write(int recno, int, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return false;
    // The row list is not rebuilt here, so a row whose code was just emptied stays in the list
    // until reload().
    app.step(QStringLiteral("PROMET.povratak.sifra."), [&] {
        promet.replace(recno, {{QStringLiteral("scov"), value.toString()}});
    });
    return true;
}

void RestoreModel::reload()
{
    // A model reset makes the view lose its current cell, which is why restoreCurrent notes the
    // row beforehand and sets it again.
    beginResetModel();
    setRows(promet.visible());
    endResetModel();
}

RestoreDialog::RestoreDialog(app::App& a, const HalfYear& p, QWidget* parent)
    : QDialog(parent), app(a), sobr(p.period)
{
    // The hints leave a title bar without a close button. With reject() doing nothing, Escape does
    // not close the dialog either, and "X" goes through accept().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("povratak brisanih"));
    setObjectName(QStringLiteral("povratak"));
    setModal(true);
    app::paintBackground(*this, app, QStringLiteral("boja1"));

    model = new RestoreModel(app, p, this);
    grid_ = new QTableView(this);
    app::setUpGrid(grid_, model);
    grid_->setColumnWidth(RestoreModel::Code, 110);
    grid_->setCurrentIndex(model->index(0, RestoreModel::Code));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    app::addButton(app, this, buttons, QStringLiteral("povratak"), QStringLiteral("PROMET.povratak.vrati."),
                   [this] { restoreCurrent(); });
    QPushButton* close = app::addButton(this, buttons, QStringLiteral("X"));
    close->setToolTip(QStringLiteral("Kraj"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    app::fitOnScreen(this, app::fontSized(this, 80, 28));
}

QPushButton* RestoreDialog::button(const QString& caption) const
{
    return app::buttonByCaption(this, caption);
}

void RestoreDialog::restoreCurrent()
{
    const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
    // The record number must be read before reload() changes which row stands at this position; 0
    // is treated as no row.
    const int recno = model->recnoAt(row);
    // A code emptied in the dialog makes the row a blank row, which is not brought back.
    if (recno && restorable(app.store.table(QStringLiteral("promet")).row(recno), sobr))
        app.step(QStringLiteral("PROMET.povratak.vrati."),
                 [&] { app.store.table(QStringLiteral("promet")).recall(recno); });
    model->reload();
    // The restored row leaves the list, so the same position now holds the one after it. With
    // three rows and the last (2) restored, min(2, 1) gives 1; with an empty list the result is -1
    // and no cell is current.
    const int next = std::min(std::max(row, 0), model->rowCount() - 1);
    grid_->setCurrentIndex(model->index(next, RestoreModel::Code));
    grid_->setFocus();
}

void restoreDeletedRows(app::App& app, const HalfYear& p, QWidget* parent)
{
    store::Table& promet = app.store.table(QStringLiteral("promet"));
    // Must be on before the model asks for the visible rows, because the restorable filter accepts
    // deleted rows only.
    app.store.setShowDeleted(true);
    app.step(QStringLiteral("PROMET.povratak.dijalog."), [&] {
        if (hasDeletedRows(promet, p.period)) {
            promet.setFilter(restorableFilter(p.period));
            RestoreDialog d(app, p, parent);
            d.exec();
        } else {
            app.ui().message(QStringLiteral("Nema pobrisanih."), QStringLiteral("daziv"),
                             app::Icon::Information);
        }
    });
    // Both resets stand outside the dialog's step and so also follow the case where only the
    // message was shown.
    app.store.setShowDeleted(false);
    app.step(QStringLiteral("PROMET.povratak.filter."), [&] { promet.setFilter(periodFilter(p.period)); });
}

}  // namespace computation
