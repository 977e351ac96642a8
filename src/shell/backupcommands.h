#pragma once
// The backups on the command line: "backup" (the backup on demand by korazpgroup, no question),
// "backup --mail" (the exit backup's archive and mail, no question) and "stick copy|load FOLDER"
// (FOLDER stands for the stick; the questions are answered "yes").

#include <QString>
#include <QStringList>

namespace shell {

bool isBackupCommand(const QString& command);

// args: the command and its arguments. Returns the exit code: 0 done, 1 failed, 2 wrong use.
int runBackupCommand(const QString& workdir, const QStringList& args, bool mail);

}  // namespace shell
