#include "pupils/pupilmodel.h"

#include "app/app.h"
#include "app/boundary.h"
#include "app/environment.h"
#include "app/helpers.h"

#include <QLineEdit>

namespace pupils {

PupilModel::PupilModel(app::App& a, store::Table& table, const QString& traceName, QObject* parent)
    : QAbstractTableModel(parent), app(a), reg(table), trace(traceName),
      fScov(table.field(QStringLiteral("scov"))), fIme(table.field(QStringLiteral("imecov"))),
      fPrez(table.field(QStringLiteral("prezcov"))), fRazred(table.field(QStringLiteral("razred"))),
      fStatus(table.field(QStringLiteral("statuscov"))), fSelekt(table.field(QStringLiteral("selekt"))),
      fDatrod(table.field(QStringLiteral("datrod"))), fOib(table.field(QStringLiteral("oib")))
{
}

void PupilModel::reload()
{
    beginResetModel();
    surnameFirst = app::nameOrder(app.settings) == app::NameOrder::SurnameFirst;
    rows = reg.visible();
    rowPos.assign(size_t(reg.countAll()) + 1, 0);
    for (size_t i = 0; i < rows.size(); ++i)
        rowPos[size_t(rows[i])] = int(i) + 1;
    shownCurrent = app.brojreda;
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, Name1, Name2);
}

int PupilModel::recnoAt(int row) const { return row >= 0 && row < int(rows.size()) ? rows[size_t(row)] : 0; }

int PupilModel::rowOf(int recno) const
{
    return recno > 0 && recno < int(rowPos.size()) ? rowPos[size_t(recno)] - 1 : -1;
}

void PupilModel::rowChanged(int row, const QList<int>& roles)
{
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1), roles);
}

void PupilModel::setCurrent(int recno)
{
    const int before = shownCurrent;
    shownCurrent = recno;
    if (before == recno)
        return;
    rowChanged(rowOf(before), {Qt::BackgroundRole});
    rowChanged(rowOf(recno), {Qt::BackgroundRole});
}

void PupilModel::refreshRecord(int recno)
{
    rowChanged(rowOf(recno), {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole, Qt::BackgroundRole});
}

QString PupilModel::fieldOf(int column) const
{
    switch (column) {
    case Sel:
        return QStringLiteral("selekt");
    case Code:
        return QStringLiteral("scov");
    case Name1:
        return surnameFirst ? QStringLiteral("prezcov") : QStringLiteral("imecov");
    case Name2:
        return surnameFirst ? QStringLiteral("imecov") : QStringLiteral("prezcov");
    case Class:
        return QStringLiteral("razred");
    case Works:
        return QStringLiteral("statuscov");
    case Born:
        return QStringLiteral("datrod");
    case Oib:
        return QStringLiteral("oib");
    default:
        return {};
    }
}

int PupilModel::shadingOf(int column)
{
    // The first column and every second one after it are shaded.
    return column % 2 == 0 ? 2 : 1;
}

int PupilModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows.size()); }

int PupilModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PupilModel::data(const QModelIndex& index, int role) const
{
    const int recno = recnoAt(index.row());
    if (!recno || recno > reg.countAll())
        return {};  // records read again under the screen: nothing to draw until the next reload
    const store::Row r = reg.row(recno);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (column) {
        case Code:
            return r.value(fScov);
        case Name1:
            return r.value(surnameFirst ? fPrez : fIme);
        case Name2:
            return r.value(surnameFirst ? fIme : fPrez);
        case Class:
            return r.value(fRazred);
        case Born:
            return app::formatDate(r.value(fDatrod).toDate());
        case Oib:
            return r.value(fOib);
        default:
            return {};
        }
    case Qt::CheckStateRole:
        if (column == Sel || column == Works)
            return r.value(column == Sel ? fSelekt : fStatus).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        return app::pupilCellColour(shadingOf(column), r.deleted(), r.value(fSelekt).toBool(),
                                    recno == shownCurrent);
    default:
        return {};
    }
}

QVariant PupilModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Sel:
        return QStringLiteral("sel.");
    case Code:
        return QStringLiteral("šifra");
    case Name1:
        return surnameFirst ? QStringLiteral("prezime") : QStringLiteral("ime");
    case Name2:
        return surnameFirst ? QStringLiteral("ime") : QStringLiteral("prezime");
    case Class:
        return QStringLiteral("razred");
    case Works:
        return QStringLiteral("radi?");
    case Born:
        return QStringLiteral("datum rođenja");
    case Oib:
        return QStringLiteral("oib");
    default:
        return {};
    }
}

Qt::ItemFlags PupilModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (index.column()) {
    case Sel:
    case Works:
        return base | Qt::ItemIsUserCheckable;
    case Code:
        return base;
    default:
        return base | Qt::ItemIsEditable;
    }
}

bool PupilModel::write(int recno, const QString& field, const QVariant& value)
{
    return app.step(trace + QStringLiteral("grid.") + field + QLatin1Char('.'), [&] {
        reg.replace(recno, {{field, value}});
    });
}

bool PupilModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Called by the view when an edit is committed: the class check and the write run in the
    // boundary, so a table gone under the screen is a message, not the end of the program.
    return app::guardedValue(app, trace + QStringLiteral("grid."), false,
                             [&] { return writeCell(index, value, role); });
}

bool PupilModel::writeCell(const QModelIndex& index, const QVariant& value, int role)
{
    const int recno = recnoAt(index.row());
    if (!recno || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int column = index.column();
    const QString field = fieldOf(column);
    bool written = false;
    if (column == Sel || column == Works) {
        if (role != Qt::CheckStateRole)
            return false;
        written = write(recno, field, value.toInt() == Qt::Checked);
    } else {
        if (role != Qt::EditRole)
            return false;
        const store::Row r = reg.row(recno);
        if (column == Born) {
            const QString text = value.toString().trimmed();
            const QDate typed = app::parseDate(text);
            if (!text.isEmpty() && !typed.isValid()) {
                app.ui().message(QStringLiteral("Neispravan datum: %1").arg(value.toString().trimmed()),
                                 QString(), app::Icon::Exclamation);
                return false;
            }
            if (typed == r.date(field))
                return true;
            written = write(recno, field, typed);
        } else {
            QString typed = value.toString();
            if (store::same(typed, r.text(field)))
                return true;
            if (column == Class && classCheck) {
                const std::optional<QString> known = classCheck(recno, typed);
                if (!known)
                    return false;
                typed = *known;
                if (store::same(typed, r.text(field)))
                    return true;
            }
            written = write(recno, field, typed);
        }
    }
    rowChanged(index.row(), {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole, Qt::BackgroundRole});
    return written;
}

PupilDelegate::PupilDelegate(const store::Table& table, QObject* parent)
    : QStyledItemDelegate(parent), reg(table)
{
}

QWidget* PupilDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const auto* model = qobject_cast<const PupilModel*>(index.model());
        const QString field = model ? model->fieldOf(index.column()) : QString();
        const int i = field.isEmpty() ? -1 : reg.def().fieldIndex(field);
        if (i >= 0) {
            const store::Field& f = reg.def().fields[size_t(i)];
            line->setMaxLength(f.kind == store::Kind::D ? 10 : f.width);
        }
    }
    return editor;
}

}  // namespace pupils
