#pragma once
// The first start's way over from the earlier version: a folder that holds the earlier tables
// instead of a veskora.db is offered "Prenesi podatke iz ranije verzije"; the user names the new
// working folder, the data is brought over and the report shown.

#include <QString>

namespace app {
class Interaction;
}

namespace shell {

namespace firststart {
inline QString migrate() { return QStringLiteral("Prenesi podatke iz ranije verzije"); }
}  // namespace firststart

// Asks for the new folder, brings from over into it and shows what came over (or why not). The new
// working folder, or empty when the chooser was cancelled or the migration refused.
QString migrateFromEarlierVersion(app::Interaction& ui, const QString& from);

// The question of a folder chosen to open that holds the earlier tables: true when the user
// chose to bring them over.
bool wantsMigration(app::Interaction& ui, const QString& from);

}  // namespace shell
