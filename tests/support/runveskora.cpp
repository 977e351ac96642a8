#include "runveskora.h"

#include "filesizelimit.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace testing_support {

ProgramOutcome runVeskora(const QStringList& arguments, const RunOptions& options)
{
    QProcess p;
    if (options.fileSizeLimit > 0)
        limitFileSizeOfChild(p, options.fileSizeLimit);
    p.setProgram(QStringLiteral(VESKORA_BINARY));
    p.setArguments(arguments);
    if (!options.workdir.isEmpty())
        p.setWorkingDirectory(options.workdir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : options.unset)
        env.remove(name);
    env.insert(options.environment);
    p.setProcessEnvironment(env);
    p.start();
    ProgramOutcome outcome;
    outcome.ended = p.waitForFinished(options.timeoutMs);
    if (!outcome.ended) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "veskora " << arguments.join(QLatin1Char(' ')).toStdString() << " did not end";
    }
    outcome.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    outcome.out = QString::fromUtf8(p.readAllStandardOutput());
    outcome.err = QString::fromUtf8(p.readAllStandardError());
    return outcome;
}

}  // namespace testing_support
