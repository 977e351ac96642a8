#include "registry/registryimport.h"

#include "app/app.h"
#include "registry/classimport.h"

#include <QFileInfo>

namespace registry {
namespace {

const QString csvFilter = QStringLiteral("CSV (*.csv)");

QString classOfCurrentRow(app::App& app)
{
    store::Table& classes = app.store.table(QStringLiteral("razredi"));
    if (classes.eof())
        return {};
    return classes.current().text(QStringLiteral("razred"));
}

void reportUnreadable(app::App& app, const RegistryFileError& e)
{
    app.ui().message(e.message(), QString(), app::Icon::Stop);
}

}  // namespace

void importClass(app::App& app, app::Half half)
{
    store::Table& reg = app.store.table(app::halfYear(half).registerName);
    const QString cls = classOfCurrentRow(app);
    removePupilsWithoutCode(reg, app.today());

    const QString remembered = app.settings.text(QStringLiteral("korpathimport"));
    const QString start = !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : app.lcmydoc;
    const QString path =
        app.ui().openFileLabelled(QStringLiteral("import iz CSV"), QStringLiteral("CSV datoteka:"),
                                  QStringLiteral("Otvori"), start, csvFilter);
    if (path.isEmpty())
        return;
    app.settings.set(QStringLiteral("korpathimport"), folderOfFile(path));
    // A settings file that cannot be written is reported; the import goes on.
    app.step(QStringLiteral("POSTAVKE.razredi.import.spremi."),
             [&] { app.settings.save(app.path(app::settingsFile())); });
    try {
        importClassFile(app, half, path, cls);
    } catch (const RegistryFileError& e) {
        reportUnreadable(app, e);
        return;
    }
    app.ui().message(QStringLiteral("Import završen."), QString(), app::Icon::Exclamation, 1500);
}

std::optional<ImportCounts> compareWithRegistry(app::App& app, app::Half half,
                                                const ComparisonProgress& progress)
{
    const QString remembered = app.settings.text(QStringLiteral("korpathplista1"));
    const QString path = app.ui().openFile(QString(), remembered, csvFilter);
    if (path.isEmpty())
        return std::nullopt;
    ImportCounts counts;
    try {
        counts = compareFile(app, half, path, progress);
    } catch (const RegistryFileError& e) {
        reportUnreadable(app, e);
        return std::nullopt;
    }
    app.settings.set(QStringLiteral("korpathplista1"), folderOfFile(path));
    return counts;
}

ImportCounts importClassFile(app::App& app, app::Half half, const QString& path, const QString& cls)
{
    const std::vector<ClassFileRow> rows = readClassList(readRegistryFile(path), path);
    store::Table& reg = app.store.table(app::halfYear(half).registerName);
    app.store.select(reg.name());
    return addClassRows(app.store, reg, cls, rows);
}

ImportCounts compareFile(app::App& app, app::Half half, const QString& path,
                         const ComparisonProgress& progress)
{
    const std::vector<ComparisonLine> lines = readComparisonFile(readRegistryFile(path));
    store::Table& reg = app.store.table(app::halfYear(half).registerName);
    store::Table& classes = app.store.table(QStringLiteral("razredi"));
    app.store.select(reg.name());
    return compareLines(app.store, reg, classes, lines, app.today(), progress);
}

}  // namespace registry
