// Running a program to its end through QProcess, for the platforms of both systems.

#include "platform/platform.h"

#include <QProcess>
#include <QProcessEnvironment>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace platform {

#ifdef _WIN32
namespace {

// A job object holds the program and all it starts afterwards, so that a program that hangs is
// stopped with its children, as a process group is on Unix.
class ProcessJob {
public:
    explicit ProcessJob(qint64 processId) : job(CreateJobObjectW(nullptr, nullptr))
    {
        const HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(processId));
        if (job && process)
            AssignProcessToJobObject(job, process);
        if (process)
            CloseHandle(process);
    }
    ~ProcessJob()
    {
        if (job)
            CloseHandle(job);
    }
    ProcessJob(const ProcessJob&) = delete;
    ProcessJob& operator=(const ProcessJob&) = delete;
    void stopAll()
    {
        if (job)
            TerminateJobObject(job, 1);
    }

private:
    HANDLE job;
};

}  // namespace
#endif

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
#ifdef _WIN32
    ProcessJob job(group);
#endif
    if (!process.waitForFinished(int(run.timeout.count()))) {
#ifdef Q_OS_UNIX
        ::kill(-pid_t(group), SIGKILL);
#elif defined(_WIN32)
        job.stopAll();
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
