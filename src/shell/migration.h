#pragma once
// Bringing a school over from the earlier version of the program: its folder of xBase tables
// (.dbf with their memo files) and memory-variable settings files (.mem) becomes a new working
// folder. The earlier folder is only read. The new folder is made whole beside its place and
// renamed into it at the end, so a refusal or a crash leaves no school there.

#include <QString>
#include <QStringList>
#include <functional>

namespace shell {

struct MigrationResult {
    bool done = false;     // the new folder holds the school
    QStringList lines;     // the report: what came over and what could not
    QStringList refusals;  // why it was refused, the last line saying that nothing was made
};

struct MigrationHooks {
    // After each table is written into the new folder (before the folder is in its place).
    std::function<void(const QString& table, int records)> tableWritten;
};

// True when dir holds the tables of the earlier version (cov1.dbf, cov2.dbf or promet.dbf, in
// any case of letters) and no veskora.db.
bool holdsEarlierVersion(const QString& dir);

// Makes the working folder to from the earlier version's folder from. to must not exist or must
// be an empty folder; it must not lie inside from.
MigrationResult migrateEarlierVersion(const QString& from, const QString& to,
                                      const MigrationHooks& hooks = {});

}  // namespace shell
