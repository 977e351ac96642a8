/*
 * Builds the child's environment and limits, runs it to its end or its time-out, and gathers the
 * exit code and output into a ProgramOutcome. The home helpers set one variable, chosen per
 * platform, for a child or for this process.
 */
#include "runveskora.h"

#include "filesizelimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <memory>

namespace testing_support {
namespace {

#ifdef _WIN32
constexpr const char* homeVariable = "USERPROFILE";
#else
constexpr const char* homeVariable = "HOME";
#endif

}  // namespace

ProgramOutcome runVeskora(const QStringList& arguments, const RunOptions& options)
{
    QProcess p;
#ifdef _WIN32
    // The small drive is filled while the child runs: its working folder must lie there.
    std::unique_ptr<FileSizeLimit> full;
    // The filler stays on the drive until this function returns, thus for the whole run of the
    // child.
    if (options.fileSizeLimit > 0)
        full = std::make_unique<FileSizeLimit>(options.fileSizeLimit);
#else
    if (options.fileSizeLimit > 0)
        limitFileSizeOfChild(p, options.fileSizeLimit);
#endif
    p.setProgram(QStringLiteral(VESKORA_BINARY));
    p.setArguments(arguments);
    if (!options.workdir.isEmpty())
        p.setWorkingDirectory(options.workdir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : options.unset)
        env.remove(name);
    // Comes after the removals, so a caller can set DISPLAY in environment although unset lists it
    // by default.
    env.insert(options.environment);
    p.setProcessEnvironment(env);
    p.start();
    ProgramOutcome outcome;
    outcome.ended = p.waitForFinished(options.timeoutMs);
    if (!outcome.ended) {
        p.kill();
        // The second wait lets the kill take effect before the exit status and the remaining
        // output are read.
        p.waitForFinished();
        ADD_FAILURE() << "veskora " << arguments.join(QLatin1Char(' ')).toStdString() << " did not end";
    }
    // A killed or crashed run does not count as a normal exit and gives -1, so its code cannot
    // pass for a 0.
    outcome.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    outcome.out = QString::fromUtf8(p.readAllStandardOutput());
    outcome.err = QString::fromUtf8(p.readAllStandardError());
    return outcome;
}

void giveHome(QProcessEnvironment& environment, const QString& home)
{
    environment.insert(QString::fromLatin1(homeVariable), QDir::toNativeSeparators(home));
}

ScopedHome::ScopedHome(const QString& home)
    : had_(qEnvironmentVariableIsSet(homeVariable)), old_(qgetenv(homeVariable))
{
    qputenv(homeVariable, QDir::toNativeSeparators(home).toUtf8());
}

ScopedHome::~ScopedHome()
{
    // had_ keeps apart a variable that was empty and one that was not set, which old_ alone could
    // not tell.
    if (had_)
        qputenv(homeVariable, old_);
    else
        qunsetenv(homeVariable);
}

}  // namespace testing_support
