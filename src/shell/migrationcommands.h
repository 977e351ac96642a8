#pragma once
// "migrate FROM TO" on the command line: a new working folder TO from the earlier version's
// folder FROM. Prints the report line by line; exit code 0 when the school came over, 1 when it
// was refused (TO then holds nothing of it), 2 on wrong use.

#include <QString>
#include <QStringList>

namespace shell {

bool isMigrationCommand(const QString& command);
int runMigrationCommand(const QStringList& args);

}  // namespace shell
