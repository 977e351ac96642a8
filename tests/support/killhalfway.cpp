/*
 * Starts this same test binary again with a filter that selects what the child runs. The parent
 * and the child it kills share only the folder: the child learns it from the environment and
 * answers with a marker file, which the parent polls for.
 */
#include "killhalfway.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace testing_support {

bool killChildHalfway(const QString& childTest, const QString& folder, int waitMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VESKORA_KILL_DIR"), folder);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                          QStringLiteral("--gtest_filter=") + childTest});
    if (!child.waitForStarted())
        return false;
    const QString halfway = QDir(folder).filePath(QStringLiteral("halfway"));
    for (int waited = 0; waited < waitMs && !QFile::exists(halfway); waited += 50)
        QThread::msleep(50);
    // Looks once more, as the marker may have appeared during the last sleep. The child is killed
    // either way.
    const bool reached = QFile::exists(halfway);
    child.kill();  // SIGKILL
    child.waitForFinished();
    return reached;
}

qint64 endedChildProcess()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=-*")});
    if (!child.waitForStarted())
        return 0;
    // Read before the wait, because QProcess reports 0 once the process has ended.
    const qint64 pid = child.processId();
    child.waitForFinished();
    return pid;
}

}  // namespace testing_support
