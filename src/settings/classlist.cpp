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
    bool taken = false;
    {
        // The check and the change under one write lock, so no other copy takes the name between.
        store::Transaction tx(app.store);
        if (store::same(classes.row(recno).text(razred), name))
            return true;
        taken = classes.find([&](const store::Row& r) {
            return r.recno() != recno && store::same(r.text(razred), name);
        }) != 0;
        if (!taken) {
            classes.replace(recno, {{razred, name}});
            tx.commit();
        }
    }
    if (taken)
        app.ui().message(QStringLiteral("Šifra već postoji."), QStringLiteral(" "));
    return !taken;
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
ClassListModel::ClassListModel(app::App& a, QObject* parent)
    : RecordModel(a, QStringLiteral("POSTAVKE.razredi.naziv."), parent)
{
    setColumns({{QStringLiteral("naziv"), razred, Qt::ItemIsEditable}});
}

// A table gone under the screen: nothing to draw until the next reload.
const store::Table* ClassListModel::records() const
{
    return app.store.isOpen(QStringLiteral("razredi")) ? &classTable(app) : nullptr;
}

QVariant ClassListModel::cell(const store::Row& r, int, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return r.text(razred);
    case Qt::BackgroundRole:
        return app::cellColour(1, r.deleted(), r.recno() == current_);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

// The old name shows again when the rename was refused.
bool ClassListModel::write(int recno, int, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return false;
    const bool kept = renameClass(app, recno, value.toString());
    if (kept && !value.toString().trimmed().isEmpty()) {
        unnamed.erase(recno);
        emit renamed(recno);
    }
    return kept;
}

void ClassListModel::reload()
{
    beginResetModel();
    std::vector<int> rows;
    store::Table& classes = classTable(app);
    classes.setOrder(razred);
    for (int recno : classes.visible())
        if (!unnamed.count(recno))
            rows.push_back(recno);
    for (int recno : unnamed)
        if (classes.isVisible(recno))
            rows.push_back(recno);
    setRows(std::move(rows));
    endResetModel();
}

int ClassListModel::appendEmpty()
{
    const int recno = classTable(app).append({{razred, QString()}});
    const int row = int(rows().size());
    unnamed.insert(recno);
    appendRow(recno);
    return row;
}

void ClassListModel::setCurrent(int recno)
{
    current_ = recno;
    if (!rows().empty())
        emit dataChanged(index(0, 0), index(int(rows().size()) - 1, 0), {Qt::BackgroundRole});
}

}  // namespace settings
