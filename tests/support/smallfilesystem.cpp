#include "smallfilesystem.h"

#include <QProcess>
#include <QStringList>

namespace testing_support {

SmallFileSystem::SmallFileSystem(const QString& folder, const char* size) : dir(folder)
{
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=%1").arg(QLatin1String(size)), QStringLiteral("tmpfs"), dir});
    isMounted =
        mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    if (isMounted)
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), dir});
}

bool SmallFileSystem::readOnly()
{
    return isMounted
           && QProcess::execute(QStringLiteral("mount"),
                                {QStringLiteral("-o"), QStringLiteral("remount,ro"), dir})
                  == 0;
}

}  // namespace testing_support
