#pragma once
// The registration's commands of the command line: "registration cov1|cov2 list|file|letter|form"
// write the registration list, the registration file (with the OIB warning on stderr), the cover
// letter, or the printed form into a PDF file (--pdf FILE), on the marks as stored.

#include <QString>
#include <QStringList>

namespace shell {

bool isRegistrationCommand(const QString& command);

// args: the command and its arguments; pdf: the value of --pdf. Returns the exit code: 0 done,
// 1 failed, 2 wrong use.
int runRegistrationCommand(const QString& workdir, const QStringList& args, const QString& pdf, bool open);

}  // namespace shell
