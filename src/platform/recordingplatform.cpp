/*
 * Answers from fields the test fills in; opens, starts and runs go into calls before their answer,
 * so failed ones are logged too.
 */
#include "platform/platform.h"

#include <QDir>

namespace platform {

QString RecordingPlatform::specialFolder(Folder folder, bool create) const
{
    QString path;
    switch (folder) {
    case Folder::Desktop:
        path = desktop;
        break;
    case Folder::Documents:
        path = documents;
        break;
    case Folder::ProgramFiles:
        path = programFiles;
        break;
    case Folder::Home:
        path = home;
        break;
    default:
        break;
    }
    // This touches the real disk: mkpath makes the folder with its parents, while an unset field
    // makes nothing and returns empty.
    if (create && !path.isEmpty())
        QDir().mkpath(path);
    return path;
}

bool RecordingPlatform::openWithAssociated(const QString& path, bool maximised)
{
    calls.push_back({QStringLiteral("open"), path, {}, maximised});
    // The match is exact, so another spelling of a listed path still succeeds.
    return !unopenable.contains(path);
}

bool RecordingPlatform::startDetached(const QString& program, const QStringList& arguments)
{
    calls.push_back({QStringLiteral("start"), program, arguments, false});
    return true;
}

ProgramResult RecordingPlatform::runAndWait(const ProgramRun& run)
{
    calls.push_back({QStringLiteral("run"), run.program, run.arguments, false});
    if (answerRun)
        return answerRun(run);
    // Only problem is filled in; end stays NotStarted and exitCode -1 by default.
    ProgramResult result;
    result.problem = QStringLiteral("no answer given");
    return result;
}

QString RecordingPlatform::findProgram(const QString& name) const
{
    return programsOnPath.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
}

}  // namespace platform
