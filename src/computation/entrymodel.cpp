#include "computation/entrymodel.h"

#include "app/app.h"
#include "app/boundary.h"
#include "app/classspelling.h"
#include "app/environment.h"
#include "app/helpers.h"

#include <QRegularExpression>

namespace computation {

EntryModel::EntryModel(app::App& a, const HalfYear& p, QObject* parent)
    : QAbstractTableModel(parent), app(a), period_(p), promet(a.store.table(QStringLiteral("promet"))),
      fScov(promet.field(QStringLiteral("scov"))), fRazred(promet.field(QStringLiteral("razred"))),
      fDana1(promet.field(QStringLiteral("dana1")))
{
    rows = promet.visible();
    rowsTaken = stateOfRows();
    shade = app::colourOf(app.settings.number(QStringLiteral("boja4")));
}

EntryModel::RowsState EntryModel::stateOfRows() const
{
    return {promet.revision(), promet.order(), promet.filterText(), app.store.showDeleted()};
}

int EntryModel::monthOf(int column) const
{
    const int m = period_.firstMonth + column - FirstMonth;
    return column >= FirstMonth && m <= period_.lastMonth ? m : 0;
}

int EntryModel::columnOf(int month) const { return FirstMonth + month - period_.firstMonth; }

int EntryModel::recnoAt(int row) const { return row >= 0 && row < int(rows.size()) ? rows[size_t(row)] : 0; }

int EntryModel::rowOf(int recno) const
{
    const int p = promet.position(recno);
    if (p >= 0 && p < int(rows.size()) && rows[size_t(p)] == recno)
        return p;  // the usual case: the rows are the table's visible rows
    const auto it = std::find(rows.begin(), rows.end(), recno);
    return it == rows.end() ? -1 : int(it - rows.begin());
}

EntryModel::Change EntryModel::refresh()
{
    const RowsState state = stateOfRows();
    if (state == rowsTaken)
        return Change::None;  // nothing that could change the rows or their order has happened
    rowsTaken = state;
    const std::vector<int>& now = promet.visible();
    if (now == rows)
        return Change::None;
    std::vector<int> a = rows, b = now;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) {
        beginResetModel();
        rows = now;
        endResetModel();
        return Change::Reset;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    const std::vector<int> old = rows;
    rows = now;
    for (const QModelIndex& i : before)
        after << index(promet.position(old[size_t(i.row())]), i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return Change::Reordered;
}

int EntryModel::addRow(int recno)
{
    const int row = int(rows.size());
    beginInsertRows({}, row, row);
    rows.push_back(recno);
    rowsTaken = {};  // the next refresh places the row
    endInsertRows();
    return row;
}

void EntryModel::redraw()
{
    shade = app::colourOf(app.settings.number(QStringLiteral("boja4")));
    if (!rows.empty())
        emit dataChanged(index(0, 0), index(int(rows.size()) - 1, totalColumn()), {Qt::BackgroundRole});
}

void EntryModel::redrawRecord(int recno)
{
    const int row = rowOf(recno);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, totalColumn()));
}

int EntryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows.size()); }

int EntryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : totalColumn() + 1;
}

QVariant EntryModel::cellColour(const store::Row& r, int column) const
{
    if (column == Code)
        return {};  // the code cell keeps the grid's own colour
    const bool shaded =
        column == Class || column == totalColumn() || (monthOf(column) && period_.shaded(monthOf(column)));
    const int kind = shaded ? 2 : 1;
    const bool current = r.recno() == app.brojreda;
    if (kind == 2 && !current && !r.deleted())
        return shade;  // boja4, the shading colour of the settings (pale yellow by default)
    return app::cellColour(kind, r.deleted(), current);
}

QVariant EntryModel::data(const QModelIndex& index, int role) const
{
    const int recno = recnoAt(index.row());
    if (!recno || recno > promet.countAll())
        return {};  // records read again under the screen: nothing to draw until the next refresh
    const store::Row r = promet.row(recno);
    const int column = index.column();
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

QVariant EntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case Code:
        return QStringLiteral("šifra");
    case Class:
        return QStringLiteral("razred");
    case Name:
        return QStringLiteral("ime i prezime");
    default:
        return section == totalColumn() ? totalHeader() : monthName(monthOf(section));
    }
}

Qt::ItemFlags EntryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool EntryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Called by the view when an edit is committed: in the boundary, like every action.
    return app::guardedValue(app, QStringLiteral("PROMET.grid."), false,
                             [&] { return writeCell(index, value, role); });
}

bool EntryModel::writeCell(const QModelIndex& index, const QVariant& value, int role)
{
    const int recno = recnoAt(index.row());
    const int column = index.column();
    if (role != Qt::EditRole || !recno || !editable(column))
        return false;
    QVariantMap change;
    if (column == Code) {
        change[QStringLiteral("scov")] = value.toString();
    } else if (column == Class) {
        // "1.a" typed for the listed "1.A" is that class, in the list's spelling, as in the pupil list.
        const QString typed = value.toString();
        const bool listOpen = app.store.isOpen(QStringLiteral("razredi"));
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
    const int before = month ? int(promet.row(recno).value(fDana1 + month - 1).toDouble()) : 0;
    const quint64 revisionBefore = promet.revision();
    const bool written = app.step(QStringLiteral("PROMET.grid.%1.").arg(change.firstKey()),
                                  [&] { promet.replace(recno, change); });
    if (written && month) {
        // The days take part in neither the period's filter nor the orders of promet: the rows
        // stay as they are, and the totals can follow by the difference.
        if (rowsTaken.revision == revisionBefore)
            rowsTaken.revision = promet.revision();
        emit daysWritten(month, int(promet.row(recno).value(fDana1 + month - 1).toDouble()) - before,
                         revisionBefore, promet.revision());
    }
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), totalColumn()));
    return written;
}

}  // namespace computation
