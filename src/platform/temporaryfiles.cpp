#include "platform/temporaryfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace platform {
namespace {

const QString marker = QStringLiteral("TEMP~vsk.");

// The process id in one of the program's temporary names; 0 when the name is none.
qint64 ownerOf(const QString& name)
{
    if (!name.startsWith(marker))
        return 0;
    const qsizetype dot = name.indexOf(QLatin1Char('.'), marker.size());
    bool ok = false;
    const qint64 pid = name.mid(marker.size(), dot - marker.size()).toLongLong(&ok);
    return ok && dot > 0 ? pid : 0;
}

bool isEarlierName(const QString& name)
{
    static const QRegularExpression numbered(QStringLiteral("^.+\\.tmp[0-9]{1,2}$"));
    return numbered.match(name).hasMatch() || name == QLatin1String("veskora.db.snapshot")
           || name == QLatin1String("veskora.db.load");
}

}  // namespace

QString temporaryPrefix()
{
    return marker + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.');
}

QString temporaryNameFor(const QString& target, int attempt)
{
    const QFileInfo info(target);
    return QDir(info.absolutePath())
        .filePath(temporaryPrefix() + QString::number(attempt) + QLatin1Char('~') + info.fileName());
}

QString temporaryPlaceOf(const QString& workdir)
{
    const QString place = QDir(workdir).filePath(QStringLiteral("temp"));
    if (!QDir().mkpath(place))
        throw std::runtime_error(QStringLiteral("Privremena mapa %1 se ne može napraviti.")
                                     .arg(QDir::toNativeSeparators(place))
                                     .toStdString());
    return place;
}

bool processRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef _WIN32
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

QStringList removeLeftovers(const QString& folder)
{
    QStringList removed;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const qint64 owner = ownerOf(name);
        const bool leftover = owner > 0 ? !processRunning(owner) : (entry.isFile() && isEarlierName(name));
        if (!leftover)
            continue;
        // A link is removed itself, never what it points to.
        const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                              : QFile::remove(entry.filePath());
        if (gone)
            removed << name;
    }
    return removed;
}

}  // namespace platform
