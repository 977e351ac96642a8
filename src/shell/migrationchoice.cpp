/*
 * Puts the user's side of a migration around migrateEarlierVersion, which does the copying.
 * wantsMigration only asks; migrateFromEarlierVersion picks the target, runs the migration and
 * shows its report.
 */
#include "shell/migrationchoice.h"

#include "app/interaction.h"
#include "shell/migration.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

QString migrateFromEarlierVersion(app::Interaction& ui, const QString& from)
{
    // The chooser starts in the parent of from, because the new folder must not lie inside from.
    const QString to = ui.chooseFolder(QStringLiteral("Nova radna mapa za podatke ranije verzije (prazna)"),
                                       QFileInfo(QDir(from).absolutePath()).dir().absolutePath());
    if (to.isEmpty())
        return {};
    const MigrationResult result = migrateEarlierVersion(from, to);
    // Refusals come last, so the message ends with the line saying that nothing was made.
    const QStringList lines = result.lines + result.refusals;
    ui.message(lines.join(QLatin1Char('\n')), QStringLiteral("Prijenos podataka ranije verzije"),
               result.done ? app::Icon::Information : app::Icon::Stop);
    return result.done ? QDir(to).absolutePath() : QString();
}

bool wantsMigration(app::Interaction& ui, const QString& from)
{
    const QStringList options{firststart::migrate(), QStringLiteral("Natrag")};
    const int answer = ui.choose(
        QStringLiteral("U mapi %1 nema datoteke veskora.db, ali su u njoj podaci ranije verzije programa "
                       "(cov1.dbf ...). Mapa se samo čita; podaci se prenose u novu radnu mapu.")
            .arg(QDir::toNativeSeparators(from)),
        QStringLiteral("Veskora: radna mapa"), options);
    // Index 0 is firststart::migrate() in options; keep the two in step.
    return answer == 0;
}

}  // namespace shell
