/*
 * Sets up a file system of limited size, mounted with the mount program or, on Windows, laid out
 * as a folder on the small drive. The constructor reports no error itself: it leaves isMounted
 * false, and readOnly() then returns false as well.
 */
#include "smallfilesystem.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

namespace testing_support {

#ifdef _WIN32
namespace {

// "4m" in bytes.
qint64 bytesOf(const char* size)
{
    const QString text = QString::fromLatin1(size).toLower();
    // "4m" gives 4 times 1024 * 1024, or 4194304; a text without k or m counts as plain bytes.
    const qint64 unit = text.endsWith(u'm') ? 1024 * 1024 : text.endsWith(u'k') ? 1024 : 1;
    return QStringView(text).left(unit == 1 ? text.size() : text.size() - 1).toLongLong() * unit;
}

}  // namespace

SmallFileSystem::SmallFileSystem(const QString&, const char* size)
{
    if (smallDrive().isEmpty())
        return;
    place = std::make_unique<FullDiskPlace>();
    folderOnTheDrive = std::make_unique<QTemporaryDir>(place->folderTemplate());
    if (!folderOnTheDrive->isValid())
        return;
    dir = folderOnTheDrive->path();
    // Made last, because the folder has to be created while there is still room for it.
    room = std::make_unique<FileSizeLimit>(bytesOf(size));
    isMounted = true;
}

// The filler goes before the folder, the folder before the turn on the drive.
SmallFileSystem::~SmallFileSystem()
{
    room.reset();
    folderOnTheDrive.reset();
}

bool SmallFileSystem::readOnly()
{
    const QString view = readOnlyViewOfSmallDrive();
    if (!isMounted || view.isEmpty())
        return false;
    // The view is joined without a separator, so it has to end with one.
    dir = view + QDir(smallDrive()).relativeFilePath(folderOnTheDrive->path());
    return true;
}
#else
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
    // With -l the mount is detached even while a file on it is still open.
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
#endif

}  // namespace testing_support
