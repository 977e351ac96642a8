#include "backup/packing.h"
#include "platform/refusal.h"

#include "app/app.h"
#include "archive/ziparchive.h"
#include "backup/archivenames.h"
#include "platform/safesave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace backup {
namespace {

[[noreturn]] void fail(const QString& text) { platform::refuse(text); }

bool isDatabase(const QString& fileName)
{
    return fileName.compare(store::Store::databaseName(), Qt::CaseInsensitive) == 0;
}

// Stages every chosen file in a temporary folder and packs the staged copies, so the archive holds
// what the files were at one moment and the database a snapshot.
Archive pack(app::App& app, const QString& name, const QStringList& files, const QString& password)
{
    QTemporaryDir staging;
    if (!staging.isValid())
        fail(QStringLiteral("Privremena mapa za zaštitu podataka se ne može napraviti: %1")
                 .arg(staging.errorString()));
    Archive result;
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
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Datoteka %1 se ne može pročitati: %2").arg(source, in.errorString()));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        fail(QStringLiteral("Datoteka %1 se ne može pročitati: %2").arg(source, in.errorString()));
    platform::saveFileSafely(target, bytes);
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
    const QStringList all = QDir(app.workdir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    const QString name = archiveName(app.settings.text(QStringLiteral("korime1")), app.now());
    for (const QString& file : all)
        if (passesExitFilter(file) && file != name)
            files << file;
    return pack(app, name, files, password);
}

Archive makeListedArchive(app::App& app, const QString& password)
{
    const QString listPath = app.path(QStringLiteral("listfile.txt"));
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Popis datoteka za zaštitu %1 ne postoji ili se ne može pročitati.")
                 .arg(listPath));
    const QStringList present = QDir(app.workdir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList files;
    for (const QByteArray& raw : list.readAll().split('\n')) {
        const QString wanted = QString::fromUtf8(raw).trimmed();
        // Only plain names of the working folder: the list must not reach outside it.
        if (wanted.isEmpty() || wanted.contains(QLatin1Char('/')) || wanted.contains(QLatin1Char('\\'))
            || wanted == QLatin1String("..") || isDatabaseJournal(wanted))
            continue;
        for (const QString& file : present)
            if (file.compare(wanted, Qt::CaseInsensitive) == 0 && !files.contains(file))
                files << file;
    }
    if (files.isEmpty())
        fail(QStringLiteral("Popis %1 ne navodi nijednu datoteku radne mape.").arg(listPath));
    return pack(app, archiveName(app.settings.text(QStringLiteral("korime1")), app.now()), files, password);
}

}  // namespace backup
