#include "backup/packing.h"
#include "platform/refusal.h"

#include "app/app.h"
#include "archive/ziparchive.h"
#include "backup/archivenames.h"
#include "platform/links.h"
#include "platform/readwhole.h"
#include "platform/safesave.h"
#include "platform/temporaryfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>

namespace backup {
namespace {

[[noreturn]] void fail(const QString& text) { platform::refuse(text); }

bool isDatabase(const QString& fileName)
{
    return fileName.compare(store::Store::databaseName(), Qt::CaseInsensitive) == 0;
}

bool isLink(const app::App& app, const QString& fileName)
{
    return platform::isLink(QFileInfo(app.path(fileName)));
}

// Stages every chosen file in a folder of the working folder's temporary place and packs the
// staged copies, so the archive holds what the files were at one moment and the database a
// snapshot. The staged copies go with the folder when the archive is made.
Archive pack(app::App& app, const QString& name, const QStringList& files, const QString& password,
             Archive result = {})
{
    QTemporaryDir staging(QDir(platform::temporaryPlaceOf(app.workdir))
                              .filePath(platform::temporaryPrefix() + QStringLiteral("XXXXXX")));
    if (!staging.isValid())
        fail(QStringLiteral("Privremena mapa za zaštitu podataka se ne može napraviti: %1")
                 .arg(staging.errorString()));
    result.path = app.path(name);
    archive::ZipWriter writer(result.path);
    for (const QString& file : files) {
        const QString staged = QDir(staging.path()).filePath(file);
        copyWorkingFile(app, file, staged);
        writer.addFile(file, staged, password);
        result.entries << file;
    }
    writer.close();
    return result;
}

}  // namespace

void copyPlainFile(const QString& source, const QString& target)
{
    platform::saveFileSafely(target, platform::readWholeFile(source, platform::copiedFileLimit));
}

QString leftOutLink(const QString& fileName)
{
    return QStringLiteral("%1 (simbolička poveznica)").arg(fileName);
}

void copyWorkingFile(app::App& app, const QString& fileName, const QString& target)
{
    if (!isDatabase(fileName)) {
        copyPlainFile(app.path(fileName), target);
        return;
    }
    if (app.store.databaseOpen()) {
        app.store.snapshotTo(target);
        return;
    }
    // The store is closed (or could not open the file): a connection of its own takes the snapshot,
    // and a file that is no database of ours is refused on the way.
    store::Store own(app.workdir);
    own.openDatabase();
    own.snapshotTo(target);
}

Archive makeExitArchive(app::App& app, const QString& password)
{
    QStringList files;
    Archive result;
    const QStringList all = QDir(app.workdir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    const QString name = archiveName(app.settings.text(QStringLiteral("korime1")), app.now());
    for (const QString& file : all) {
        if (!isSchoolFile(file) || !passesExitFilter(file) || file == name)
            continue;
        if (isLink(app, file))
            result.leftOut << leftOutLink(file);
        else
            files << file;
    }
    return pack(app, name, files, password, result);
}

Archive makeListedArchive(app::App& app, const QString& password)
{
    const QString listPath = app.path(QStringLiteral("listfile.txt"));
    QByteArray listed;
    try {
        listed = platform::readWholeFile(listPath, platform::listFileLimit);
    } catch (const platform::ReadError& e) {
        fail(QStringLiteral("Popis datoteka za zaštitu %1 se ne može pročitati: %2.")
                 .arg(listPath, e.cause()));
    }
    const QStringList present = QDir(app.workdir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList files;
    Archive result;
    for (const QByteArray& raw : listed.split('\n')) {
        const QString wanted = QString::fromUtf8(raw).trimmed();
        // Only plain names of the working folder: the list must not reach outside it.
        if (wanted.isEmpty() || wanted.contains(QLatin1Char('/')) || wanted.contains(QLatin1Char('\\'))
            || wanted == QLatin1String("..") || isDatabaseJournal(wanted))
            continue;
        for (const QString& file : present) {
            if (file.compare(wanted, Qt::CaseInsensitive) != 0 || files.contains(file))
                continue;
            if (!isSchoolFile(file) || !passesExitFilter(file))
                result.leftOut << QStringLiteral("%1 (nije datoteka podataka škole)").arg(file);
            else if (isLink(app, file))
                result.leftOut << leftOutLink(file);
            else
                files << file;
        }
    }
    if (files.isEmpty())
        fail(
            QStringLiteral("Popis %1 ne navodi nijednu datoteku podataka škole.").arg(listPath)
            + (result.leftOut.isEmpty()
                   ? QString()
                   : QStringLiteral(" Izostavljene su: %1.").arg(result.leftOut.join(QStringLiteral(", ")))));
    return pack(app, archiveName(app.settings.text(QStringLiteral("korime1")), app.now()), files, password,
                result);
}

QStringList removeEarlierStagingFolders()
{
    static const QRegularExpression earlier(QStringLiteral("^veskora-[A-Za-z0-9]{6}$"));
    QStringList removed;
    // The system's temporary folder may hold many entries of other programs: only the names of
    // this program's are read and looked at more closely.
    const QDir temp(QDir::tempPath());
    for (const QString& name : platform::entryNamesStartingWith(temp.path(), QStringLiteral("veskora-"))) {
        const QFileInfo folder(temp.filePath(name));
        if (!earlier.match(name).hasMatch() || !folder.isDir() || platform::isLink(folder))
            continue;
        const QFileInfoList inside =
            QDir(folder.filePath())
                .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const bool ours =
            !inside.isEmpty() && std::all_of(inside.begin(), inside.end(), [](const QFileInfo& f) {
                return f.isFile() && !platform::isLink(f) && isSchoolFile(f.fileName())
                       && f.lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
            });
        if (ours && QDir(folder.filePath()).removeRecursively())
            removed << folder.filePath();
    }
    removed.sort();
    return removed;
}

}  // namespace backup
