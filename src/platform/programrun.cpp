// Running a program to its end through QProcess, for the platforms of both systems.

#include "platform/platform.h"

#include <QProcess>
#include <QProcessEnvironment>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace platform {

ProgramResult runWithQProcess(const ProgramRun& run)
{
    ProgramResult result;
    QProcess process;
    process.setProgram(run.program);
    process.setArguments(run.arguments);
    if (!run.environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : run.environment)
            environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        process.setProcessEnvironment(environment);
    }
#ifdef Q_OS_UNIX
    // Its own process group, so that a program that hangs can be stopped with all it started.
    process.setChildProcessModifier([] { ::setsid(); });
#endif
    process.start();
    if (!process.waitForStarted()) {
        result.problem = process.errorString();
        return result;
    }
    [[maybe_unused]] const qint64 group = process.processId();
    if (!process.waitForFinished(int(run.timeout.count()))) {
#ifdef Q_OS_UNIX
        ::kill(-pid_t(group), SIGKILL);
#endif
        process.kill();
        process.waitForFinished();
        result.end = ProgramResult::End::TimedOut;
    } else {
        result.end = process.exitStatus() == QProcess::NormalExit ? ProgramResult::End::Finished
                                                                  : ProgramResult::End::Crashed;
        result.exitCode = process.exitCode();
    }
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

}  // namespace platform
