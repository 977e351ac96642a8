/*
 * Shows rows of text in a grid and lets the user confirm one of them. The complete rows stay in
 * rows_ beside the grid, so callers can read cells the grid does not display. Grid row numbers and
 * rows_ indexes are the same, which is what makes the result of highlighted() usable as an index.
 * A caller constructs the dialog, fills it through setRows, runs it and then asks for the
 * highlighted row.
 */
#include "pupils/choicedialog.h"
#include "app/screencolour.h"
#include "app/screenkit.h"

#include "app/app.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pupils {

int highlightRow(const std::vector<QStringList>& rows, const QString& value)
{
    if (rows.empty())
        return -1;
    for (size_t r = 0; r < rows.size(); ++r)
        for (const QString& cell : rows[r])
            if (store::same(cell, value))
                return int(r);
    return 0;
}

// The column count is at least 1, because setRows makes column 0 current and scrolls to its item.
ChoiceDialog::ChoiceDialog(app::App& app, const QString& caption, int shownColumns, QWidget* parent)
    : QDialog(parent), shown(std::max(1, shownColumns))
{
    setWindowTitle(caption);
    setModal(true);
    app::paintBackground(*this, app, QStringLiteral("boja1"));

    list_ = new QTableWidget(0, shown, this);
    app::setUpGrid(list_, nullptr);
    list_->setObjectName(QStringLiteral("list"));
    list_->horizontalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(shown > 1);
    list_->setMinimumSize(320, 300);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("X"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    extras_ = new QVBoxLayout;
    auto* side = new QVBoxLayout;
    side->addLayout(extras_);
    side->addStretch();
    side->addWidget(ok);
    side->addWidget(cancel);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(side);
}

void ChoiceDialog::useFixedFont()
{
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The row height set in the constructor was measured with the earlier font, so it is measured
    // again after the change.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->setMinimumWidth(list_->fontMetrics().horizontalAdvance(QString(52, QLatin1Char('M'))));
}

void ChoiceDialog::setRows(const std::vector<QStringList>& rows, int highlight)
{
    rows_ = rows;
    list_->clearContents();
    list_->setRowCount(int(rows.size()));
    // A row with fewer cells than columns is filled up with empty items, so every grid position
    // has an item.
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < shown; ++c)
            list_->setItem(int(r), c, new QTableWidgetItem(c < rows[r].size() ? rows[r][c] : QString()));
    if (shown > 1)
        list_->resizeColumnsToContents();
    // A highlight outside the rows, such as -1, is skipped.
    if (highlight >= 0 && highlight < int(rows.size())) {
        list_->setCurrentCell(highlight, 0);
        list_->scrollToItem(list_->item(highlight, 0), QAbstractItemView::PositionAtCenter);
    }
    list_->setFocus();
}

int ChoiceDialog::highlighted() const
{
    const int r = list_->currentRow();
    // currentRow() is -1 when no cell is current.
    return r >= 0 && r < int(rows_.size()) ? r : -1;
}

}  // namespace pupils
