#pragma once
// The registry imports on the command line: "import-class cov1|cov2 FILE [--class C]" adds the
// pupils of a class list (into class C, empty by default), "compare cov1|cov2 FILE" compares the
// register with the registry's grouped report. Each prints how many pupils were added and
// changed and how many lines were skipped.

#include <QString>
#include <QStringList>

namespace shell {

bool isRegistryCommand(const QString& command);

// args: the command and its arguments. Returns the exit code: 0 done, 1 failed, 2 wrong use.
int runRegistryCommand(const QString& workdir, const QStringList& args, const QString& cls);

}  // namespace shell
