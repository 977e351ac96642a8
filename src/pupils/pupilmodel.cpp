/*
 * Feeds the pupil grid from one register and writes cell edits back to it. reload() takes the
 * columns, with the names in the order set, and the visible records; cell() then answers the
 * view's questions per role, and write() checks an edit before put() stores it. The numbers in
 * fields run parallel to the columns, so takeColumns() always rebuilds both together. The delegate
 * limits what can be typed to the size of the field.
 */
#include "pupils/pupilmodel.h"

#include "app/app.h"
#include "app/boundary.h"
#include "app/environment.h"
#include "app/helpers.h"

#include <QLineEdit>

namespace pupils {

namespace {

// How a column shows its field.
enum class Shown { Text, Check, Date };

struct PupilColumn {
    app::RecordColumn column;
    Shown shown;
};

// The columns in the order of PupilModel::Column. With the surname first (korimpr) the two name
// columns change places.
const std::vector<PupilColumn>& pupilColumns()
{
    static const std::vector<PupilColumn> columns{
        {{QStringLiteral("sel."), QStringLiteral("selekt"), Qt::ItemIsUserCheckable}, Shown::Check},
        {{QStringLiteral("šifra"), QStringLiteral("scov")}, Shown::Text},
        {{QStringLiteral("ime"), QStringLiteral("imecov"), Qt::ItemIsEditable}, Shown::Text},
        {{QStringLiteral("prezime"), QStringLiteral("prezcov"), Qt::ItemIsEditable}, Shown::Text},
        {{QStringLiteral("razred"), QStringLiteral("razred"), Qt::ItemIsEditable}, Shown::Text},
        {{QStringLiteral("radi?"), QStringLiteral("statuscov"), Qt::ItemIsUserCheckable}, Shown::Check},
        {{QStringLiteral("datum rođenja"), QStringLiteral("datrod"), Qt::ItemIsEditable}, Shown::Date},
        {{QStringLiteral("oib"), QStringLiteral("oib"), Qt::ItemIsEditable}, Shown::Text},
    };
    return columns;
}

// Turns a grid column into its place in pupilColumns(). With the surname first, Name1 takes the
// description of Name2 and the reverse, so "prezime" stands before "ime"; other columns map to
// themselves.
int described(int column, bool surnameFirst)
{
    if (surnameFirst && (column == PupilModel::Name1 || column == PupilModel::Name2))
        return column == PupilModel::Name1 ? PupilModel::Name2 : PupilModel::Name1;
    return column;
}

}  // namespace

PupilModel::PupilModel(app::App& a, store::Table& table, const QString& traceName, QObject* parent)
    : RecordModel(a, traceName + QStringLiteral("grid."), parent), reg(table), trace(traceName),
      fSelekt(table.field(QStringLiteral("selekt")))
{
    // A starting order only; reload() takes the one from the settings.
    takeColumns(false);
}

void PupilModel::takeColumns(bool surnameFirst)
{
    std::vector<app::RecordColumn> columns;
    fields.clear();
    for (int c = 0; c < ColumnCount; ++c) {
        columns.push_back(pupilColumns()[size_t(described(c, surnameFirst))].column);
        // The field number is looked up once per column here, so cell() can read by number without
        // searching for the name.
        fields.push_back(reg.field(columns.back().field));
    }
    setColumns(std::move(columns));
}

void PupilModel::reload()
{
    // Columns and rows change inside one reset, so the view does not meet new columns with old
    // rows.
    beginResetModel();
    takeColumns(app::nameOrder(app.settings) == app::NameOrder::SurnameFirst);
    setRows(reg.visible());
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, Name1, Name2);
}

void PupilModel::setCurrent(int recno)
{
    const int before = shownCurrent;
    // Set before the rows are announced, because cell() compares with it when the view asks for
    // the new colours. Only the row losing the highlight and the one gaining it are repainted.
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

// An empty name stands for a column out of range; PupilDelegate::createEditor() relies on this.
QString PupilModel::fieldOf(int column) const
{
    return column >= 0 && column < ColumnCount ? this->column(column).field : QString();
}

int PupilModel::shadingOf(int column)
{
    // The first column and every second one after it are shaded.
    return column % 2 == 0 ? 2 : 1;
}

QVariant PupilModel::cell(const store::Row& r, int column, int role) const
{
    const Shown shown = pupilColumns()[size_t(column)].shown;  // the name columns show alike
    const int f = fields[size_t(column)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The editor gets the date as formatted text too, which is why write() parses text back
        // into a date.
        if (shown == Shown::Date)
            return app::formatDate(r.value(f).toDate());
        return shown == Shown::Text ? r.value(f) : QVariant();
    case Qt::CheckStateRole:
        if (shown == Shown::Check)
            return r.value(f).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        return app::pupilCellColour(shadingOf(column), r.deleted(), r.value(fSelekt).toBool(),
                                    r.recno() == shownCurrent);
    default:
        return {};
    }
}

bool PupilModel::put(int recno, const QString& field, const QVariant& value)
{
    // The field name goes into the step's label, so a class edit ends in "grid.razred.".
    return app.step(trace + QStringLiteral("grid.") + field + QLatin1Char('.'), [&] {
        reg.replace(recno, {{field, value}});
    });
}

// The class check and the write run in the boundary, so a table gone under the screen is a
// message, not the end of the program.
bool PupilModel::write(int recno, int column, const QVariant& value, int role)
{
    const QString field = fieldOf(column);
    // The two tick columns take only the check role and the others only the edit role; anything
    // else is refused without a write.
    if (column == Sel || column == Works) {
        if (role != Qt::CheckStateRole)
            return false;
        // Qt::Checked is 2, so 2 stores true and 0 stores false.
        return put(recno, field, value.toInt() == Qt::Checked);
    }
    if (role != Qt::EditRole)
        return false;
    const store::Row r = reg.row(recno);
    if (column == Born) {
        const QString text = value.toString().trimmed();
        const QDate typed = app::parseDate(text);
        // Empty text passes and clears the date; only text that does not parse is refused with a
        // message.
        if (!text.isEmpty() && !typed.isValid()) {
            app.ui().message(QStringLiteral("Neispravan datum: %1").arg(value.toString().trimmed()),
                             QString(), app::Icon::Exclamation);
            return false;
        }
        // An unchanged value counts as accepted but causes no write, here and for texts below.
        if (typed == r.date(field))
            return true;
        return put(recno, field, typed);
    }
    QString typed = value.toString();
    // Comes before the class check, so confirming a cell without changing it raises no question
    // about a class missing from the list.
    if (store::same(typed, r.text(field)))
        return true;
    if (column == Class && classCheck) {
        const std::optional<QString> known = classCheck(recno, typed);
        if (!known)
            return false;
        typed = *known;
        // Compared again because the check may have changed the spelling: "4.z" typed over "4.Z"
        // can come back as "4.Z", and then nothing needs writing.
        if (store::same(typed, r.text(field)))
            return true;
    }
    return put(recno, field, typed);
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
        // The cast needs the view to sit directly on a PupilModel; with another model in between
        // it gives null and the editor stays without a limit.
        const auto* model = qobject_cast<const PupilModel*>(index.model());
        const QString field = model ? model->fieldOf(index.column()) : QString();
        const int i = field.isEmpty() ? -1 : reg.def().fieldIndex(field);
        if (i >= 0) {
            const store::Field& f = reg.def().fields[size_t(i)];
            // A date is edited as formatted text, so it gets 10 characters in place of the stored
            // width. Other fields stop at their own width, so no more can be typed than the field
            // is defined for.
            line->setMaxLength(f.kind == store::Kind::D ? 10 : f.width);
        }
    }
    return editor;
}

}  // namespace pupils
