#include "settings/classlist.h"

#include "app/app.h"
#include "app/boundary.h"
#include "app/helpers.h"

#include <algorithm>

namespace settings {
namespace {

const QString razred = QStringLiteral("razred");

}  // namespace

store::Table& classTable(app::App& app) { return app.store.table(QStringLiteral("razredi")); }

bool renameClass(app::App& app, int recno, const QString& name)
{
    store::Table& classes = classTable(app);
    app.store.select(classes.name());
    if (store::same(classes.row(recno).text(razred), name))
        return true;
    const int other = classes.find(
        [&](const store::Row& r) { return r.recno() != recno && store::same(r.text(razred), name); });
    if (other != 0) {
        app.ui().message(QStringLiteral("Šifra već postoji."), QStringLiteral(" "));
        return false;
    }
    classes.replace(recno, {{razred, name}});
    return true;
}

bool deleteClass(app::App& app, int recno)
{
    store::Table& classes = classTable(app);
    app.store.select(classes.name());
    const QString name = classes.row(recno).text(razred);
    if (!app.ui().stopu(QStringLiteral("Zaista želite poništiti razred ") + name.trimmed()
                        + QStringLiteral(" ?")))
        return false;

    const auto inClass = [&name](const store::Row& r) { return store::same(r.text(razred), name); };
    // Every pupil of the class counts, whatever filter another screen left on a register.
    int pupils = 0;
    for (const app::Half half : app::bothHalves) {
        store::Table& t = app.store.table(app::halfYear(half).registerName);
        pupils += store::View(t, t.order()).count(inClass);
    }
    if (pupils > 0
        && !app.ui().stopu(
            QStringLiteral("Razred ima upisano %1 učenica/učenika. Da li ga svejedno želite izbrisati?")
                .arg(pupils)))
        return false;

    // The class and its pupils go together or not at all.
    store::Transaction tx(app.store);
    classes.remove(recno);
    if (pupils > 0) {
        for (const app::Half half : app::bothHalves) {
            store::Table& t = app.store.table(app::halfYear(half).registerName);
            app.store.select(t.name());
            t.removeWhere(store::View(t, t.order()), inClass);
        }
    }
    tx.commit();
    app.store.select(classes.name());
    return true;
}

// --- the model

// Empty until reload(): the page reads the list inside a step of its own, so that a class list
// missing from the file is a message and the settings screen still opens.
ClassListModel::ClassListModel(app::App& a, QObject* parent) : QAbstractTableModel(parent), app(a) {}

int ClassListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int ClassListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

int ClassListModel::recnoAt(int row) const
{
    return row >= 0 && row < int(rows.size()) ? rows[size_t(row)] : 0;
}

int ClassListModel::rowOf(int recno) const
{
    const auto it = std::find(rows.begin(), rows.end(), recno);
    return it == rows.end() ? -1 : int(it - rows.begin());
}

QVariant ClassListModel::data(const QModelIndex& index, int role) const
{
    const int recno = recnoAt(index.row());
    if (recno == 0 || !app.store.isOpen(QStringLiteral("razredi")) || recno > classTable(app).countAll())
        return {};  // a table gone under the screen: nothing to draw until the next reload
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return classTable(app).row(recno).text(razred);
    case Qt::BackgroundRole:
        return app::cellColour(1, classTable(app).row(recno).deleted(), recno == app.brojreda);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant ClassListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0)
        return QStringLiteral("naziv");
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ClassListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool ClassListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int recno = recnoAt(index.row());
    if (role != Qt::EditRole || recno == 0)
        return false;
    const bool kept = app::guardedValue(app, QStringLiteral("POSTAVKE.razredi.naziv."), false,
                                        [&] { return renameClass(app, recno, value.toString()); });
    emit dataChanged(index, index);  // the old name shows again when the rename was refused
    if (kept && !value.toString().trimmed().isEmpty()) {
        unnamed.erase(recno);
        emit renamed(recno);
    }
    return kept;
}

void ClassListModel::reload()
{
    beginResetModel();
    rows.clear();
    store::Table& classes = classTable(app);
    classes.setOrder(razred);
    for (int recno : classes.visible())
        if (!unnamed.count(recno))
            rows.push_back(recno);
    for (int recno : unnamed)
        if (classes.isVisible(recno))
            rows.push_back(recno);
    endResetModel();
}

int ClassListModel::appendEmpty()
{
    const int recno = classTable(app).append({{razred, QString()}});
    const int row = int(rows.size());
    beginInsertRows({}, row, row);
    rows.push_back(recno);
    unnamed.insert(recno);
    endInsertRows();
    return row;
}

void ClassListModel::setCurrent(int recno)
{
    app.brojreda = recno;
    if (!rows.empty())
        emit dataChanged(index(0, 0), index(int(rows.size()) - 1, 0), {Qt::BackgroundRole});
}

}  // namespace settings
