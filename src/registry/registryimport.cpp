/*
 * Runs the class import and the comparison in two layers. The outer functions ask for a file,
 * remember its folder and turn a RegistryFileError into a message; the inner ones work on a named
 * path and let errors through to their caller. Both inner functions read and parse the whole file
 * before they hand the register over for changes, so a file refused there has altered no table.
 * The half of the year decides which register is used.
 */
#include "registry/registryimport.h"

#include "app/app.h"
#include "registry/classimport.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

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
    // Taken before the chooser opens, so the pupils go into the class that was current when the
    // import began.
    const QString cls = classOfCurrentRow(app);
    removePupilsWithoutCode(reg, app.today());

    const QString remembered = app.settings.text(QStringLiteral("korpathimport"));
    // A remembered folder that has since been removed or renamed fails isDir(), and the chooser
    // then starts in lcmydoc.
    const QString start = !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : app.lcmydoc;
    const QString path =
        app.ui().openFileLabelled(QStringLiteral("import iz CSV"), QStringLiteral("CSV datoteka:"),
                                  QStringLiteral("Otvori"), start, csvFilter);
    if (path.isEmpty())
        return;
    // Set before the file is read, so the folder is remembered even when the file is then refused;
    // compareWithRegistry sets its folder only after the comparison has succeeded.
    app.settings.set(QStringLiteral("korpathimport"), folderOfFile(path));
    // A settings file that cannot be written is reported; the import goes on.
    app.step(QStringLiteral("POSTAVKE.razredi.import.spremi."),
             [&] { app.settings.save(app.path(app::settingsFile())); });
    // Only RegistryFileError becomes a message here; a store error passes on to the caller. Either
    // way the closing message is not reached.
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
    const QByteArray bytes = readRegistryFile(path);
    const std::vector<ComparisonLine> lines = readComparisonFile(bytes);
    // A file without a pupil line changes nothing and says why, before the pupils without a code go.
    const bool pupils = std::any_of(lines.begin(), lines.end(),
                                    [](const ComparisonLine& line) { return isPupilLine(line.field(1)); });
    if (!pupils) {
        const QString shown = QDir::toNativeSeparators(path);
        // An empty list means that the marker line was not found. A file whose only line is
        // "Group1,Group2" does give a line, but its first field has no leading digits, so it gets
        // the second message.
        throw RegistryFileError(
            lines.empty()
                ? QStringLiteral(
                      "Datoteka %1 nije zbirni izvještaj e-matice (nema retka s „Group1”). Ništa nije "
                      "promijenjeno.")
                      .arg(shown)
                : QStringLiteral("U datoteci %1 nema nijednog retka s učenikom. Ništa nije promijenjeno.")
                      .arg(shown));
    }
    store::Table& reg = app.store.table(app::halfYear(half).registerName);
    store::Table& classes = app.store.table(QStringLiteral("razredi"));
    app.store.select(reg.name());
    return compareLines(app.store, reg, classes, lines, app.today(), progress);
}

}  // namespace registry
