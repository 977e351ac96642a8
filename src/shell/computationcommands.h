#pragma once
// The computation's commands of the command line: "report" writes ispis.html, "period 0108|0912"
// the half-year print, "workbook FILE" fills the ministry's workbook. Each prints the path it
// wrote and opens it only when asked to (--open).

#include <QString>
#include <QStringList>

namespace shell {

bool isComputationCommand(const QString& command);

// args: the command and its arguments. Returns the exit code: 0 done, 1 failed, 2 wrong use.
int runComputationCommand(const QString& workdir, const QStringList& args, bool open);

}  // namespace shell
