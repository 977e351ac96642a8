/*
 * Feeds the entry grid from promet and writes each edit back at once. The model keeps the record
 * numbers of the visible rows together with the state of the table they were taken in; refresh()
 * compares that state with the present one and reports whether the rows stayed, changed their
 * order or were replaced. A day count alters neither rows nor order, so write() moves the
 * remembered revision along with it and announces the difference through daysWritten, which spares
 * the listener a new sum.
 */
#include "computation/entrymodel.h"

#include "app/app.h"
#include "app/boundary.h"
#include "app/classspelling.h"
#include "app/environment.h"
#include "app/helpers.h"

#include <QRegularExpression>

namespace computation {

// The period is kept by reference and must outlive the model. The days of a month are read at
// fDana1 + month - 1, so the month fields have to follow dana1 in promet in the order of the
// months.
EntryModel::EntryModel(app::App& a, const HalfYear& p, QObject* parent)
    : RecordModel(a, QStringLiteral("PROMET.grid."), parent), period_(p),
      promet(a.store.table(QStringLiteral("promet"))), fScov(promet.field(QStringLiteral("scov"))),
      fRazred(promet.field(QStringLiteral("razred"))), fDana1(promet.field(QStringLiteral("dana1")))
{
    // The columns: code, class and name, one per month of the period, the total.
    std::vector<app::RecordColumn> columns{
        {QStringLiteral("šifra"), QStringLiteral("scov"), Qt::ItemIsEditable},
        {QStringLiteral("razred"), QStringLiteral("razred"), Qt::ItemIsEditable},
        {QStringLiteral("ime i prezime"), QString()},
    };
    // The positions must agree with the enum Column and the months must follow one another,
    // because monthOf(), columnOf() and totalColumn() calculate from them.
    for (int m = p.firstMonth; m <= p.lastMonth; ++m)
        columns.push_back({monthName(m), dayField(m), Qt::ItemIsEditable});
    columns.push_back({totalHeader(), QString()});
    setColumns(std::move(columns));
    setRows(promet.visible());
    rowsTaken = stateOfRows();
    shade = app::colourOf(app.settings.number(QStringLiteral("boja4")));
}

EntryModel::RowsState EntryModel::stateOfRows() const
{
    return {promet.revision(), promet.order(), promet.filterText(), app.store.showDeleted()};
}

// In a period of months 7 to 12, column 3 is month 7 and column 8 is month 12. The total in column
// 9 would be 13 and gives 0; the name in column 2 would be 6, which the test against FirstMonth
// rules out.
int EntryModel::monthOf(int column) const
{
    const int m = period_.firstMonth + column - FirstMonth;
    return column >= FirstMonth && m <= period_.lastMonth ? m : 0;
}

int EntryModel::columnOf(int month) const { return FirstMonth + month - period_.firstMonth; }

EntryModel::Change EntryModel::refresh()
{
    const RowsState state = stateOfRows();
    if (state == rowsTaken)
        return Change::None;  // nothing that could change the rows or their order has happened
    // Remembered even when the rows turn out the same, so that the next call can stop at the cheap
    // comparison.
    rowsTaken = state;
    const std::vector<int>& now = promet.visible();
    if (now == rows())
        return Change::None;
    // Sorted copies tell a new order from a new set: 4, 7, 9 against 9, 4, 7 is a reordering, 4, 7
    // against 4, 7, 9 is a reset.
    std::vector<int> a = rows(), b = now;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) {
        beginResetModel();
        setRows(now);
        endResetModel();
        return Change::Reset;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the announcement, because views and selection models may create persistent
    // indexes in answer to it.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // The row numbers in the saved indexes refer to the old list, so it is kept until each one has
    // been traced through its record to the new position.
    const std::vector<int> old = rows();
    setRows(now);
    for (const QModelIndex& i : before)
        after << index(promet.position(old[size_t(i.row())]), i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return Change::Reordered;
}

int EntryModel::addRow(int recno)
{
    const int row = int(rows().size());
    rowsTaken = {};  // the next refresh places the row
    appendRow(recno);
    return row;
}

void EntryModel::redraw()
{
    shade = app::colourOf(app.settings.number(QStringLiteral("boja4")));
    // Without rows the lower corner would lie in row -1, which is no valid index.
    if (!rows().empty())
        emit dataChanged(index(0, 0), index(int(rows().size()) - 1, totalColumn()), {Qt::BackgroundRole});
}

void EntryModel::redrawRecord(int recno) { rowChanged(rowOf(recno)); }

QVariant EntryModel::cellColour(const store::Row& r, int column) const
{
    if (column == Code)
        return {};  // the code cell keeps the grid's own colour
    // The class, the total and the months the period marks as shaded form kind 2. The colour from
    // the settings applies to them only in a row that is neither current nor deleted; those rows
    // get their colour from app::cellColour().
    const bool shaded =
        column == Class || column == totalColumn() || (monthOf(column) && period_.shaded(monthOf(column)));
    const int kind = shaded ? 2 : 1;
    const bool current = r.recno() == current_;
    if (kind == 2 && !current && !r.deleted())
        return shade;  // boja4, the shading colour of the settings (pale yellow by default)
    return app::cellColour(kind, r.deleted(), current);
}

QVariant EntryModel::cell(const store::Row& r, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        if (column == Code)
            return r.value(fScov).toString();
        if (column == Class)
            return r.value(fRazred).toString();
        if (column == Name)
            return role == Qt::DisplayRole
                       ? store::rtrim(pupilDisplayName(app, period_.half, r.value(fScov).toString()))
                       : QVariant();
        // The total is added up from the row each time it is asked for. A count of 0 is shown as
        // an empty cell.
        const int days = column == totalColumn() ? rowTotal(r, period_)
                                                 : int(r.value(fDana1 + monthOf(column) - 1).toDouble());
        return days == 0 ? QString() : QString::number(days);
    }
    case Qt::TextAlignmentRole:
        return column >= FirstMonth ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::BackgroundRole:
        return cellColour(r, column);
    case Qt::ForegroundRole:
        return r.deleted() ? QVariant(QColor(Qt::white)) : QVariant();
    default:
        return {};
    }
}

// Answers false for another role or an unfit day count before the table is touched; otherwise the
// answer is whether the step succeeded.
bool EntryModel::write(int recno, int column, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return false;
    QVariantMap change;
    if (column == Code) {
        change[QStringLiteral("scov")] = value.toString();
    } else if (column == Class) {
        // "1.a" typed for the listed "1.A" is that class, in the list's spelling, as in the pupil list.
        const QString typed = value.toString();
        const bool listOpen = app.store.isOpen(QStringLiteral("razredi"));
        // A class that the list does not know, or any class while razredi is closed, is stored as
        // typed.
        change[QStringLiteral("razred")] =
            listOpen
                ? app::ClassSpelling(app.store.table(QStringLiteral("razredi"))).listed(typed).value_or(typed)
                : typed;
    } else {
        // A day count is at most two digits; the cell's editor lets nothing else through.
        static const QRegularExpression twoDigits(QStringLiteral("^\\d{0,2}$"));
        const QString text = value.toString().trimmed();
        if (!twoDigits.match(text).hasMatch())
            return false;
        change[dayField(monthOf(column))] = text.toInt();
    }
    const int month = monthOf(column);
    // Read before the write, since the old count is gone afterwards.
    const int before = month ? int(promet.row(recno).value(fDana1 + month - 1).toDouble()) : 0;
    const quint64 revisionBefore = promet.revision();
    const bool written = app.step(QStringLiteral("PROMET.grid.%1.").arg(change.firstKey()),
                                  [&] { promet.replace(recno, change); });
    // The remembered revision advances only if it was current just before the write; otherwise an
    // earlier change would stay hidden from refresh().
    if (written && month) {
        // The days take part in neither the period's filter nor the orders of promet: the rows
        // stay as they are, and the totals can follow by the difference.
        if (rowsTaken.revision == revisionBefore)
            rowsTaken.revision = promet.revision();
        // The new count is read back from the table, so the difference is that of the stored
        // values: 12 replaced by 15 gives 3.
        emit daysWritten(month, int(promet.row(recno).value(fDana1 + month - 1).toDouble()) - before,
                         revisionBefore, promet.revision());
    }
    return written;
}

}  // namespace computation
