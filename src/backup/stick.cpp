#include "backup/stick.h"

#include "app/app.h"
#include "app/helpers.h"
#include "backup/archivenames.h"
#include "backup/packing.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>

namespace backup {
namespace {

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

bool endsWithUpper(const QString& name, const char* ending)
{
    return name.toUpper().endsWith(QLatin1String(ending));
}

// The program's compiled module files.
bool isCompiledModule(const QString& name) { return endsWithUpper(name, ".FXP"); }

// The program, its runtime libraries and the licence: what a copy of the data leaves behind.
bool isProgramFile(const QString& name)
{
    static const QStringList names{QStringLiteral("ZE1.EXE"), QStringLiteral("VESKORA"),
                                   QStringLiteral("VESKORA.EXE"), QStringLiteral("LICENSE AGREEMENT.RTF")};
    return isCompiledModule(name) || names.contains(name.toUpper()) || endsWithUpper(name, ".DLL");
}

// What the load neither backs up nor brings over: the executable, the runtime libraries.
bool isExcludedFromLoad(const QString& name)
{
    static const QStringList names{QStringLiteral("ZE1.EXE"), QStringLiteral("VESKORA"),
                                   QStringLiteral("VESKORA.EXE")};
    return names.contains(name.toUpper()) || endsWithUpper(name, ".DLL");
}

bool isDatabase(const QString& name)
{
    return name.compare(store::Store::databaseName(), Qt::CaseInsensitive) == 0;
}

// The files directly in a folder, in name order, without the database's journals.
QStringList filesOf(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.erase(std::remove_if(files.begin(), files.end(), isDatabaseJournal), files.end());
    return files;
}

void makeFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Mapa %1 se ne može napraviti.").arg(folder));
}

// The journals of a database that is about to be replaced: left beside the new file, SQLite
// would read them as part of it.
void removeJournals(const QString& database)
{
    for (const char* ending : {"-wal", "-shm", "-journal"}) {
        const QString journal = database + QLatin1String(ending);
        if (QFileInfo::exists(journal) && !QFile::remove(journal))
            fail(QStringLiteral("Datoteka %1 se ne može obrisati.").arg(journal));
    }
}

// A database file is whole: it opens, read only and untouched, and passes integrity_check.
QString damageOf(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
    QString problem;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        problem = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
            problem = QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            const int rc = sqlite3_step(st);
            const QString answer =
                rc == SQLITE_ROW
                    ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                    : QString::fromUtf8(sqlite3_errmsg(db));
            if (answer != QLatin1String("ok"))
                problem = answer;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return problem;
}

void saveSettings(app::App& app)
{
    app.step(app.procedura() + QStringLiteral("postavke."),
             [&] { app.settings.save(app.path(app::settingsFile())); });
}

}  // namespace

QString stickMarker() { return app::settingsFile(); }

QStringList stickDrives(const platform::Platform& os, app::Settings& settings)
{
    QStringList list;
    for (const platform::Drive& d : os.removableDrives())
        list << QDir::cleanPath(d.root);
    std::sort(list.begin(), list.end(), std::greater<>());  // the last one first, as the drive letters go
    const QString chosen = settings.text(QStringLiteral("korstick")).trimmed();
    const bool fixedFolder = QDir::isAbsolutePath(chosen) && QFileInfo(chosen).isDir();
    if (!list.contains(chosen) && !fixedFolder)
        settings.set(QStringLiteral("korstick"), list.isEmpty() ? QString() : list.first());
    if (list.isEmpty())
        list << QString();
    return list;
}

QString stickCopyFolder(const QString& stick, const QString& workdir, const QString& home)
{
    const QString work = QDir::cleanPath(QFileInfo(workdir).absoluteFilePath());
    const QString base = QDir::cleanPath(home);
    QString p = work;
    if (!base.isEmpty() && work.startsWith(base + QLatin1Char('/')))
        p = work.mid(base.size());
    return QDir::cleanPath(stick + QLatin1Char('/') + p);
}

StickOutcome copyToStick(app::App& app, const StickRun& run)
{
    StickOutcome outcome;
    app.step(QStringLiteral("KSTICK.dalje."));
    saveSettings(app);
    app.store.closeTables();
    const QString stick = app.settings.text(QStringLiteral("korstick")).trimmed();
    if (!stick.isEmpty()) {
        try {
            const QString stamp = app::timestamp14(app.now());
            const QDir backups(QDir(run.home).filePath(QStringLiteral("backup")));
            const QString target = stickCopyFolder(stick, app.workdir, run.home);
            const bool programCopy = QFileInfo::exists(QDir(target).filePath(stickMarker()));

            // What the stick holds now, then the working folder itself.
            const QString stickBackup = backups.filePath(stamp + QStringLiteral("ZE1_stick"));
            makeFolder(stickBackup);
            if (programCopy)
                for (const QString& f : filesOf(target))
                    if (!isCompiledModule(f))
                        copyPlainFile(QDir(target).filePath(f), QDir(stickBackup).filePath(f));
            const QString workBackup = backups.filePath(stamp + QStringLiteral("ZE1"));
            makeFolder(workBackup);
            QStringList files;
            for (const QString& f : filesOf(app.workdir))
                if (!isProgramFile(f))
                    files << f;
            for (const QString& f : files)
                copyWorkingFile(app, f, QDir(workBackup).filePath(f));

            bool go = true;
            if (programCopy)
                go = run.confirm(QStringLiteral("Na STICKU postoji kopija programa. Ako izaberete DA, kopija "
                                                "na sticku bit će izbrisana."));
            else
                makeFolder(target);
            if (go) {
                app.store.closeTables();
                for (const QString& f : files) {
                    if (run.progress)
                        run.progress(f);
                    app.ui().flash(f, 200);
                    const bool spareProgram = f.compare(QStringLiteral("ZE1.ex"), Qt::CaseInsensitive) == 0;
                    const QString to = QDir(target).filePath(spareProgram ? QStringLiteral("ZE1.exe") : f);
                    if (isDatabase(f))
                        removeJournals(to);
                    copyWorkingFile(app, f, to);
                }
                outcome.copied = true;
                app.ui().message(QStringLiteral("GOTOVO"), app.settings.text(QStringLiteral("korime1")),
                                 app::Icon::Information);
            }
        } catch (const std::exception& e) {
            outcome.error = QString::fromUtf8(e.what());
            app.ui().message(outcome.error, app.settings.text(QStringLiteral("korime1")), app::Icon::Stop);
        }
    }
    if (run.progress)
        run.progress(QStringLiteral("gotovo"));
    app.reopenTables();
    return outcome;
}

StickOutcome loadFromStick(app::App& app, const StickRun& run)
{
    StickOutcome outcome;
    app.step(QStringLiteral("KSTICK1.dalje."));
    const QString stick = app.settings.text(QStringLiteral("korstick")).trimmed();
    if (run.confirm(QStringLiteral(
            "ako odaberete DA onda će SVI PODACI u RAČUNALU biti PREPISANI podacima sa sticka."))) {
        app.store.closeTables();
        if (!stick.isEmpty()) {
            saveSettings(app);
            const QString stamp = app::timestamp14(app.now());
            const QString source = stickCopyFolder(stick, app.workdir, run.home);
            const QString staged = app.path(store::Store::databaseName() + QStringLiteral(".load"));
            try {
                app.ui().flash(QStringLiteral("1/3"), 500);
                const QString workBackup = app.path(stamp);
                makeFolder(workBackup);
                for (const QString& f : filesOf(app.workdir))
                    if (!isExcludedFromLoad(f))
                        copyWorkingFile(app, f, QDir(workBackup).filePath(f));

                app.ui().flash(QStringLiteral("2/3"), 500);
                const bool programCopy = QFileInfo::exists(QDir(source).filePath(stickMarker()));
                const QString stickBackup = app.path(stamp + QStringLiteral("stick"));
                makeFolder(stickBackup);
                QStringList files;
                if (programCopy)
                    for (const QString& f : filesOf(source))
                        if (!isExcludedFromLoad(f)) {
                            copyPlainFile(QDir(source).filePath(f), QDir(stickBackup).filePath(f));
                            files << f;
                        }

                app.ui().flash(QStringLiteral("3/3"), 500);
                if (programCopy) {
                    // The stick's database is checked whole before anything of the folder is replaced.
                    const bool withDatabase = std::any_of(files.begin(), files.end(), isDatabase);
                    if (withDatabase) {
                        copyPlainFile(QDir(source).filePath(store::Store::databaseName()), staged);
                        const QString damage = damageOf(staged);
                        if (!damage.isEmpty())
                            fail(QStringLiteral(
                                     "Baza podataka na sticku (%1) je oštećena (%2); ništa nije prepisano.")
                                     .arg(QDir(source).filePath(store::Store::databaseName()), damage));
                    }
                    app.store.close();
                    for (const QString& f : files) {
                        const QString upper = f.toUpper();
                        if (upper == QLatin1String("ZE1.ICO") || upper == QLatin1String("TAR.EXE"))
                            continue;
                        if (run.progress)
                            run.progress(f);
                        app.ui().flash(f, 200);
                        if (isDatabase(f)) {
                            const QString database = app.path(store::Store::databaseName());
                            removeJournals(database);
                            if (std::rename(QFile::encodeName(staged).constData(),
                                            QFile::encodeName(database).constData())
                                != 0)
                                fail(QStringLiteral("Datoteka %1 se ne može zamijeniti.").arg(database));
                        } else {
                            copyPlainFile(QDir(source).filePath(f), app.path(f));
                        }
                    }
                    outcome.copied = true;
                }
                app.ui().message(QStringLiteral("GOTOVO"), app.settings.text(QStringLiteral("korime1")),
                                 app::Icon::Information);
            } catch (const std::exception& e) {
                outcome.error = QString::fromUtf8(e.what());
                app.ui().message(outcome.error, app.settings.text(QStringLiteral("korime1")),
                                 app::Icon::Stop);
            }
            QFile::remove(staged);
        }
    }
    if (run.progress)
        run.progress(QStringLiteral("gotovo"));
    app.reopenTables();
    return outcome;
}

}  // namespace backup
