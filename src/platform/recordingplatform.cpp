#include "platform/platform.h"

#include <QDir>

namespace platform {

QString RecordingPlatform::specialFolder(int number, bool create) const
{
    QString path;
    switch (number) {
    case int(Folder::Desktop): path = desktop; break;
    case int(Folder::Documents): path = documents; break;
    case int(Folder::ProgramFiles): path = programFiles; break;
    default: break;
    }
    if (create && !path.isEmpty())
        QDir().mkpath(path);
    return path;
}

bool RecordingPlatform::openWithAssociated(const QString& path, bool maximised)
{
    calls.push_back({QStringLiteral("open"), path, {}, maximised});
    return !unopenable.contains(path);
}

bool RecordingPlatform::startDetached(const QString& program, const QStringList& arguments)
{
    calls.push_back({QStringLiteral("start"), program, arguments, false});
    return true;
}

QString RecordingPlatform::findProgram(const QString& name) const
{
    return programsOnPath.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
}

}  // namespace platform
