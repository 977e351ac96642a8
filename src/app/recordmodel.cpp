/*
 * Maps the rows of a Qt table to record numbers and back, and turns Qt's calls into the cell and
 * write of a derived model. rows_ holds the record numbers in display order and rowPos the reverse
 * lookup, so setRows and appendRow have to change both together. Drawing goes from a row through
 * recnoAt to the record in the table; an edit goes the same way to write and then has its row
 * redrawn.
 */
#include "app/recordmodel.h"

#include "app/boundary.h"

namespace app {

RecordModel::RecordModel(App& a, QString traceLabel, QObject* parent)
    : QAbstractTableModel(parent), app(a), trace(std::move(traceLabel))
{
}

int RecordModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for the children of a cell, and a flat table has none.
    return parent.isValid() ? 0 : int(rows_.size());
}

int RecordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

int RecordModel::recnoAt(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)] : 0;
}

int RecordModel::rowOf(int recno) const
{
    return recno > 0 && recno < int(rowPos.size()) ? rowPos[size_t(recno)] - 1 : -1;
}

void RecordModel::setRows(std::vector<int> recnos)
{
    rows_ = std::move(recnos);
    rowPos.clear();
    // Record numbers 7, 3, 7 give rowPos[7] = 1 and rowPos[3] = 2: rows are stored plus one so
    // that 0 can mean absent, and a record listed twice keeps its first row.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const size_t recno = size_t(rows_[i]);
        if (recno >= rowPos.size())
            rowPos.resize(recno + 1, 0);
        if (rowPos[recno] == 0)
            rowPos[recno] = int(i) + 1;
    }
}

void RecordModel::appendRow(int recno)
{
    const int row = int(rows_.size());
    // Qt requires this call before the model grows, and rowCount reads the size of rows_.
    beginInsertRows({}, row, row);
    rows_.push_back(recno);
    if (size_t(recno) >= rowPos.size())
        rowPos.resize(size_t(recno) + 1, 0);
    if (rowPos[size_t(recno)] == 0)
        rowPos[size_t(recno)] = row + 1;
    endInsertRows();
}

void RecordModel::rowChanged(int row, const QList<int>& roles)
{
    // Without columns the right-hand index would be in column -1 and so invalid.
    if (row >= 0 && row < int(rows_.size()) && !columns_.empty())
        emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1), roles);
}

QVariant RecordModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, for which recnoAt gives 0, so the table is not even asked for.
    const int recno = recnoAt(index.row());
    const store::Table* table = recno ? records() : nullptr;
    if (!table || recno > table->countAll() || index.column() >= int(columns_.size()))
        return {};  // records read again under the screen: nothing to draw until the next reload
    return cell(table->row(recno), index.column(), role);
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < int(columns_.size()) ? QVariant(columns_[size_t(section)].header)
                                                          : QVariant();
}

Qt::ItemFlags RecordModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() >= int(columns_.size()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | columns_[size_t(index.column())].edit;
}

bool RecordModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int recno = recnoAt(index.row());
    if (!recno || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const bool written =
        guardedValue(app, trace, false, [&] { return write(recno, index.column(), value, role); });
    rowChanged(index.row());
    return written;
}

}  // namespace app
