/*
 * Names temporary files and folders after the process and computer that make them, and later uses
 * those names to find and remove what finished runs left. temporaryPrefix() writes the name that
 * ownerOf() takes apart again, so the two must change together. isLeftover() asks processRunning()
 * about a run on this computer and goes by age for another's; removeLeftovers() applies it to the
 * entries of one folder. Separate helpers list entries by prefix and test whether a folder takes
 * new files.
 */
#include "platform/temporaryfiles.h"
#include "platform/links.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <dirent.h>
#endif

namespace platform {
namespace {

const QString marker = QStringLiteral("TEMP~vsk.");

// This computer's name as a name may carry it: letters, digits and hyphens, at most 24.
QString thisComputer()
{
    QString host;
    // Dots must go, since ownerOf() ends the run part at the first one: pc.local becomes pclocal.
    // isLetterOrNumber() also accepts letters such as č, hence the limit to ASCII.
    for (QChar c : QSysInfo::machineHostName())
        if (host.size() < 24 && (c.isLetterOrNumber() || c == QLatin1Char('-')) && c.unicode() < 128)
            host += c;
    return host.isEmpty() ? QStringLiteral("x") : host;
}

struct Owner {
    qint64 pid = 0;  // 0 when the name is none of the program's
    QString computer;
};

// The run that made one of the program's temporary names: "TEMP~vsk.<pid>-<computer>.<rest>".
Owner ownerOf(const QString& name)
{
    if (!name.startsWith(marker))
        return {};
    // The search starts behind the marker, which has a dot of its own. In
    // TEMP~vsk.4711-pc1.0~a.zip the dot is at 17, the run part is 4711-pc1, and the result is 4711
    // and pc1.
    const qsizetype dot = name.indexOf(QLatin1Char('.'), marker.size());
    const QString run = name.mid(marker.size(), dot - marker.size());
    const qsizetype dash = run.indexOf(QLatin1Char('-'));
    bool ok = false;
    const qint64 pid = run.left(dash).toLongLong(&ok);
    // Without a hyphen left(-1) yields the whole part, so a bare number would pass as a process
    // id; dash <= 0 rejects that, and an empty or negative id too.
    if (!ok || dot < 0 || dash <= 0)
        return {};
    return {pid, run.mid(dash + 1)};
}

bool isEarlierName(const QString& name)
{
    static const QRegularExpression numbered(QStringLiteral("^.+\\.tmp[0-9]{1,2}$"));
    return numbered.match(name).hasMatch() || name == QLatin1String("veskora.db.snapshot")
           || name == QLatin1String("veskora.db.load");
}

}  // namespace

QString temporaryPrefix(qint64 pid)
{
    return marker + QString::number(pid) + QLatin1Char('-') + thisComputer() + QLatin1Char('.');
}

QString temporaryPrefix() { return temporaryPrefix(QCoreApplication::applicationPid()); }

bool isLeftover(const QFileInfo& entry, qsizetype from)
{
    const Owner owner = ownerOf(entry.fileName().mid(from));
    if (owner.pid == 0)
        return false;
    // On this computer age plays no part: an entry stays while its process id is in use, even if a
    // newer process has taken that id.
    if (owner.computer == thisComputer())
        return !processRunning(owner.pid);
    // Another computer's run, in a folder shared over the network: its process cannot be asked
    // after, so only what is a day old is taken for a leftover.
    return entry.lastModified().secsTo(QDateTime::currentDateTime()) > 24 * 3600;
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

QStringList entryNamesStartingWith(const QString& folder, const QString& prefix)
{
    QStringList names;
#ifdef _WIN32
    const std::wstring pattern =
        QDir::toNativeSeparators(QDir(folder).filePath(prefix + u'*')).toStdWString();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        if (name.startsWith(prefix))  // the pattern also matches short 8.3 names
            names << name;
    } while (FindNextFileW(search, &found));
    FindClose(search);
#else
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    const QByteArray start = QFile::encodeName(prefix);
    while (const dirent* entry = readdir(dir))
        if (std::strncmp(entry->d_name, start.constData(), size_t(start.size())) == 0)
            names << QFile::decodeName(entry->d_name);
    closedir(dir);
#endif
    return names;
}

bool folderTakesNewFiles(const QString& folder)
{
#ifdef _WIN32
    const QString probe = QDir(folder).filePath(QStringLiteral("probe"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = QDir::toNativeSeparators(temporaryNameFor(probe, attempt)).toStdWString();
        const HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return true;
        }
        const DWORD error = GetLastError();
        // A taken name leads to the next attempt. Of the other errors, just denied access and
        // write protection mean no.
        if (error != ERROR_FILE_EXISTS)
            return error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT;
    }
    return true;
#else
    return QFileInfo(folder).isWritable();
#endif
}

bool processRunning(qint64 pid)
{
    // kill() takes 0 and negative ids as process groups, so they must not reach it.
    if (pid <= 0)
        return false;
#ifdef _WIN32
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    // A finished process can still be opened while another handle to it is held, so its exit code
    // decides.
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    // Signal 0 delivers nothing and just checks; EPERM means that the process exists but may not
    // be signalled.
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
        // The earlier names carry no process id, so the name alone decides, and folders that have
        // one are left.
        const bool leftover =
            ownerOf(name).pid > 0 ? isLeftover(entry) : (entry.isFile() && isEarlierName(name));
        if (!leftover)
            continue;
        // Links are tested first because isDir() follows them: a link to a folder would otherwise
        // reach removeRecursively().
        const bool gone = isLink(entry)   ? removeLink(entry.filePath())
                          : entry.isDir() ? QDir(entry.filePath()).removeRecursively()
                                          : QFile::remove(entry.filePath());
        // An entry that cannot be removed is left out of the result without an error.
        if (gone)
            removed << name;
    }
    return removed;
}

}  // namespace platform
