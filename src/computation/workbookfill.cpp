/*
 * Carries the yearly computation into the ministry's workbook: chooseAndFillWorkbook obtains the
 * path and passes it to fillMinistryWorkbook, which turns the computed pupils into rows for the
 * writer. Both use the setting kordirproracxls, one to start the chooser and the other to store
 * the folder of the chosen file.
 */
#include "computation/workbookfill.h"

#include "app/app.h"
#include "app/viewer.h"

#include <QDir>
#include <QFileInfo>

namespace computation {

QString workbookOpenMessage() { return QStringLiteral("Ne mogu popuniti obrazac jer je otvoren."); }

bool workbookIsOpen(app::App& app)
{
    return app::windowIsOpen(app.os(), QString(workbook::workbookWindowTitle));
}

std::vector<workbook::WorkbookLine> workbookLines(const YearlyComputation& year)
{
    std::vector<workbook::WorkbookLine> lines;
    lines.reserve(year.pupils.size());
    for (const ReportedPupil& p : year.pupils)
        lines.push_back({p.oib, p.firstName.trimmed(), p.surname.trimmed(), p.yearlyBasis});
    return lines;
}

void fillMinistryWorkbook(app::App& app, const QString& path, const PupilProgress& progress)
{
    // The folder is remembered even when the workbook then fails, so the chooser opens there again.
    QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    // A root folder already ends with a separator and must not get a second one.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    app.settings.set(QStringLiteral("kordirproracxls"), folder);

    // Must come before computeYear, which would otherwise work on a table still narrowed to one
    // period.
    app.store.table(QStringLiteral("promet")).clearFilter();
    workbook::fillWorkbook(path, workbookLines(computeYear(app, progress)), app.os());
}

void chooseAndFillWorkbook(app::App& app, const PupilProgress& progress)
{
    if (workbookIsOpen(app)) {
        app.ui().message(workbookOpenMessage(), QString(), app::Icon::Stop, 1500);
        return;
    }
    const QString remembered = app.settings.text(QStringLiteral("kordirproracxls")).trimmed();
    // The remembered folder may have been deleted or renamed since; the working folder then takes
    // its place.
    const QString start = !remembered.isEmpty() && QDir(remembered).exists() ? remembered : app.workdir;
    const QString path =
        app.ui().openFile(QStringLiteral("obrazac ministarstva"), start, QStringLiteral("Excel (*.xls*)"));
    // An empty path means that the chooser was cancelled, so no setting changes.
    if (path.isEmpty())
        return;
    app.step(QStringLiteral("kispisplace.obrazac."), [&] { fillMinistryWorkbook(app, path, progress); });
    app.step(QStringLiteral("kispisplace.obrazac.otvaranje."),
             [&] { app.os().openWithAssociated(path, false); });
}

}  // namespace computation
