#include "backup/stick.h"
#include "platform/refusal.h"

#include "app/app.h"
#include "app/helpers.h"
#include "backup/archivenames.h"
#include "backup/packing.h"
#include "platform/links.h"
#include "platform/platform.h"
#include "platform/readwhole.h"
#include "platform/safesave.h"
#include "platform/temporaryfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>

namespace backup {
namespace {

[[noreturn]] void fail(const QString& text) { platform::refuse(text); }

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

// The files directly in a folder, in name order, without the database's journals and the
// program's temporary files. A symbolic link is never followed out of its folder: it is left out
// and named in links.
QStringList filesOf(const QString& folder, QStringList* links = nullptr)
{
    QStringList files;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString name = f.fileName();
        if (isDatabaseJournal(name) || name.startsWith(QLatin1String("TEMP~vsk.")))
            continue;
        if (platform::isLink(f)) {
            if (links && !links->contains(leftOutLink(name)))
                *links << leftOutLink(name);
            continue;
        }
        files << name;
    }
    return files;
}

// The folders mkpath would make for folder, the deepest last: what a failed copy takes away again.
QStringList missingFolders(const QString& folder)
{
    QStringList missing;
    for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f);) {
        missing.prepend(f);
        const QString up = QFileInfo(f).absolutePath();
        if (up == f)
            break;
        f = up;
    }
    return missing;
}

// Files written under temporary names and put in place only when every one of them is whole.
class StagedFiles {
public:
    ~StagedFiles() { discard(); }
    // The temporary name that stands for target until commit.
    QString add(const QString& target)
    {
        files.push_back({platform::temporaryNameFor(target, 0), target});
        return files.back().first;
    }
    void commit()
    {
        for (const auto& [staged, target] : files)
            platform::putInPlace(staged, target);
        files.clear();
    }
    void discard()
    {
        for (const auto& [staged, target] : files)
            platform::discardStaged(staged);
        files.clear();
    }
    // Leaves the files that are still staged for the next start to put in place (their journal names them).
    void keep() { files.clear(); }
    const std::vector<std::pair<QString, QString>>& list() const { return files; }

private:
    std::vector<std::pair<QString, QString>> files;
};

void tellLeftOut(app::App& app, const QStringList& links, const QString& what)
{
    if (!links.isEmpty())
        app.ui().message(QStringLiteral("%1: %2.").arg(what, links.join(QStringLiteral(", "))),
                         app.settings.text(QStringLiteral("korime1")), app::Icon::Information);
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

// The run of a load whose files are staged: its journal in the working folder's temporary place
// names the token that the loaded database carries as its application id and the staged files.
// A run killed after the database went in is finished by the next start; one killed before leaves
// the school as it was.
QString loadJournalName() { return platform::temporaryPrefix() + QStringLiteral("ucitavanje.json"); }

qint64 applicationIdOf(const QString& database)
{
    sqlite3* db = nullptr;
    qint64 id = -1;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            id = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return id;
}

void setApplicationId(const QString& database, qint64 id)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, QStringLiteral("PRAGMA application_id=%1").arg(id).toUtf8().constData(),
                          nullptr, nullptr, nullptr);
    const QString problem = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    if (!problem.isEmpty())
        fail(QStringLiteral("Baza podataka %1 se ne može pripremiti za učitavanje: %2")
                 .arg(database, problem));
}

// The stick's database opened and checked as a start-up opens it: a database of this program, of
// this version or an older one (brought up to date in the staged copy), every table with every
// column, and whole. Returns the problem in words, empty when there is none.
QString problemOfStickDatabase(const QString& staged)
{
    const QString damage = damageOf(staged);
    if (!damage.isEmpty())
        return QStringLiteral("je oštećena (%1)").arg(damage);
    try {
        store::Store probe(QFileInfo(staged).absolutePath());
        probe.openDatabase();
        for (const store::TableDef& t : store::tables())
            probe.open(t.name);
    } catch (const store::StoreError& e) {
        return QStringLiteral("se ne može upotrijebiti: %1").arg(e.message());
    }
    return {};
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
#ifdef _WIN32
    // Windows' paths are told apart without case, and a whole path keeps its folders, not its
    // drive ("D:/skola" is "skola" on the stick).
    if (!base.isEmpty() && work.startsWith(base + QLatin1Char('/'), Qt::CaseInsensitive))
        p = work.mid(base.size());
    else if (p.size() >= 2 && p[1] == QLatin1Char(':'))
        p = p.mid(2);
#else
    if (!base.isEmpty() && work.startsWith(base + QLatin1Char('/')))
        p = work.mid(base.size());
#endif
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
        StagedFiles staged;
        QStringList madeFolders;
        try {
            const QString stamp = app::timestamp14(app.now());
            const QDir backups(QDir(run.home).filePath(QStringLiteral("backup")));
            const QString target = stickCopyFolder(stick, app.workdir, run.home);
            const bool programCopy = QFileInfo::exists(QDir(target).filePath(stickMarker()));
            QStringList links;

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
            for (const QString& f : filesOf(app.workdir, &links))
                if (!isProgramFile(f))
                    files << f;
            for (const QString& f : files)
                copyWorkingFile(app, f, QDir(workBackup).filePath(f));

            bool go = true;
            if (programCopy) {
                go = run.confirm(QStringLiteral("Na STICKU postoji kopija programa. Ako izaberete DA, kopija "
                                                "na sticku bit će izbrisana."));
            } else {
                madeFolders = missingFolders(target);
                makeFolder(target);
            }
            if (go) {
                app.store.closeTables();
                // Every file is written whole beside its place first; only then do they replace
                // the stick's, so a full stick keeps its copy as it was.
                for (const QString& f : files) {
                    if (run.progress)
                        run.progress(f);
                    app.ui().flash(f, 200);
                    const bool spareProgram = f.compare(QStringLiteral("ZE1.ex"), Qt::CaseInsensitive) == 0;
                    const QString to = QDir(target).filePath(spareProgram ? QStringLiteral("ZE1.exe") : f);
                    copyWorkingFile(app, f, staged.add(to));
                }
                for (const auto& [temporary, to] : staged.list())
                    if (isDatabase(QFileInfo(to).fileName()))
                        removeJournals(to);
                staged.commit();
                madeFolders.clear();
                outcome.copied = true;
                tellLeftOut(app, links, QStringLiteral("Nisu kopirane"));
                app.ui().message(QStringLiteral("GOTOVO"), app.settings.text(QStringLiteral("korime1")),
                                 app::Icon::Information);
            }
        } catch (const std::exception& e) {
            staged.discard();
            for (auto it = madeFolders.crbegin(); it != madeFolders.crend(); ++it)
                QDir().rmdir(*it);  // only an empty one goes
            outcome.error = QString::fromUtf8(e.what());
            app.ui().message(outcome.error, app.settings.text(QStringLiteral("korime1")), app::Icon::Stop);
        }
    }
    if (run.progress)
        run.progress(QStringLiteral("gotovo"));
    app.reopenTables();
    return outcome;
}

namespace {

// A stick without a whole copy (its settings and its database, both plain files) is refused
// before anything is made.
void checkStickCopy(const QString& source)
{
    for (const QString& needed : {stickMarker(), store::Store::databaseName()}) {
        const QFileInfo info(QDir(source).filePath(needed));
        if (platform::isLink(info))
            fail(QStringLiteral("Datoteka %1 na sticku je simbolička poveznica; ništa nije učitano.")
                     .arg(QDir::toNativeSeparators(info.filePath())));
        if (!info.isFile())
            fail(QStringLiteral("Na sticku %1 nema kopije programa (nedostaje datoteka %2); ništa nije "
                                "učitano.")
                     .arg(QDir::toNativeSeparators(source), needed));
    }
}

// The stick's database copied to candidate and checked there.
void stageStickDatabase(const QString& stickDatabase, const QString& candidate)
{
    copyPlainFile(stickDatabase, candidate);
    const QString problem = problemOfStickDatabase(candidate);
    if (!problem.isEmpty())
        fail(QStringLiteral("Baza podataka na sticku (%1) %2; ništa nije prepisano.")
                 .arg(QDir::toNativeSeparators(stickDatabase), problem));
}

// The working folder's files into the stamped folder (1/3), the stick's into the stamped folder
// with "stick" (2/3). Returns the stick's files that a load takes; links gets those it passes over.
QStringList backUpBothSides(app::App& app, const QString& source, const QString& stamp, QStringList& links)
{
    app.ui().flash(QStringLiteral("1/3"), 500);
    const QString workBackup = app.path(stamp);
    makeFolder(workBackup);
    for (const QString& f : filesOf(app.workdir))
        if (!isExcludedFromLoad(f))
            copyWorkingFile(app, f, QDir(workBackup).filePath(f));

    app.ui().flash(QStringLiteral("2/3"), 500);
    const QString stickBackup = app.path(stamp + QStringLiteral("stick"));
    makeFolder(stickBackup);
    QStringList files;
    for (const QString& f : filesOf(source, &links))
        if (!isExcludedFromLoad(f)) {
            copyPlainFile(QDir(source).filePath(f), QDir(stickBackup).filePath(f));
            files << f;
        }
    return files;
}

// The stick's files other than the database staged beside their places; returns the journal's
// list of them.
QJsonArray stageOtherFiles(app::App& app, const StickRun& run, const QString& source,
                           const QStringList& files, StagedFiles& staged)
{
    QJsonArray list;
    for (const QString& f : files) {
        const QString upper = f.toUpper();
        if (upper == QLatin1String("ZE1.ICO") || upper == QLatin1String("TAR.EXE") || isDatabase(f))
            continue;
        if (run.progress)
            run.progress(f);
        app.ui().flash(f, 200);
        const QString temporary = staged.add(app.path(f));
        copyPlainFile(QDir(source).filePath(f), temporary);
        list.append(QJsonObject{{QStringLiteral("staged"), QFileInfo(temporary).fileName()},
                                {QStringLiteral("target"), f}});
    }
    return list;
}

}  // namespace

StickOutcome loadFromStick(app::App& app, const StickRun& run)
{
    StickOutcome outcome;
    app.step(QStringLiteral("KSTICK1.dalje."));
    const QString stick = app.settings.text(QStringLiteral("korstick")).trimmed();
    const QString title = app.settings.text(QStringLiteral("korime1"));
    if (run.confirm(QStringLiteral(
            "ako odaberete DA onda će SVI PODACI u RAČUNALU biti PREPISANI podacima sa sticka."))) {
        app.store.closeTables();
        if (!stick.isEmpty()) {
            saveSettings(app);
            const QString stamp = app::timestamp14(app.now());
            const QString source = stickCopyFolder(stick, app.workdir, run.home);
            const QString stickDatabase = QDir(source).filePath(store::Store::databaseName());
            StagedFiles staged;
            QString journal;
            try {
                checkStickCopy(source);

                // The stick's database, staged in the working folder's temporary place, is opened
                // and checked as a start-up would open it before anything is replaced.
                QTemporaryDir check(QDir(platform::temporaryPlaceOf(app.workdir))
                                        .filePath(platform::temporaryPrefix() + QStringLiteral("XXXXXX")));
                if (!check.isValid())
                    fail(QStringLiteral("Privremena mapa za učitavanje se ne može napraviti: %1")
                             .arg(check.errorString()));
                const QString candidate = check.filePath(store::Store::databaseName());
                stageStickDatabase(stickDatabase, candidate);

                QStringList links;
                const QStringList files = backUpBothSides(app, source, stamp, links);

                app.ui().flash(QStringLiteral("3/3"), 500);
                // The other files wait beside their places; the journal names them and the token
                // that the database carries once it is in, so the two go together or not at all.
                const qint64 token = 1 + QRandomGenerator::global()->bounded(0x7ffffffe);
                setApplicationId(candidate, token);
                const QJsonArray list = stageOtherFiles(app, run, source, files, staged);
                journal = QDir(platform::temporaryPlaceOf(app.workdir)).filePath(loadJournalName());
                platform::saveFileSafely(journal, QJsonDocument(QJsonObject{{QStringLiteral("token"), token},
                                                                            {QStringLiteral("files"), list}})
                                                      .toJson());
                if (run.progress)
                    run.progress(store::Store::databaseName());
                app.ui().flash(store::Store::databaseName(), 200);
                if (!app.store.databaseOpen())
                    app.store.openDatabase();
                app.store.restoreFrom(candidate);  // under the write lock; from here the load has happened
                outcome.copied = true;
                staged.commit();
                QFile::remove(journal);
                journal.clear();
                // What this run holds in memory is the other school's from now on.
                app.step(app.procedura() + QStringLiteral("postavke."),
                         [&] { app.settings.load(app.path(app::settingsFile())); });
                tellLeftOut(app, links, QStringLiteral("Nisu učitane"));
                app.ui().message(QStringLiteral("GOTOVO"), title, app::Icon::Information);
            } catch (const std::exception& e) {
                if (outcome.copied) {
                    staged.keep();  // the database is in: the next start brings the rest
                } else {
                    staged.discard();
                    if (!journal.isEmpty())
                        QFile::remove(journal);
                }
                outcome.error = QString::fromUtf8(e.what());
                app.ui().message(outcome.error, title, app::Icon::Stop);
            }
        }
    }
    if (run.progress)
        run.progress(QStringLiteral("gotovo"));
    app.reopenTables();
    return outcome;
}

QStringList finishInterruptedLoads(const QString& workdir)
{
    QStringList done;
    const QDir place(QDir(workdir).filePath(QStringLiteral("temp")));
    const QString pattern = QStringLiteral("TEMP~vsk.*.ucitavanje.json");
    for (const QString& name : place.entryList({pattern}, QDir::Files)) {
        if (!platform::isLeftover(QFileInfo(place.filePath(name))))
            continue;  // a copy of the program is loading now
        QJsonObject journal;
        try {
            journal = QJsonDocument::fromJson(
                          platform::readWholeFile(place.filePath(name), platform::listFileLimit))
                          .object();
        } catch (const platform::ReadError&) {
        }
        const qint64 token = journal.value(QStringLiteral("token")).toInteger(-1);
        const bool databaseIn =
            token > 0 && applicationIdOf(QDir(workdir).filePath(store::Store::databaseName())) == token;
        for (const QJsonValue& v : journal.value(QStringLiteral("files")).toArray()) {
            const QString staged =
                QFileInfo(v.toObject().value(QStringLiteral("staged")).toString()).fileName();
            const QString target =
                QFileInfo(v.toObject().value(QStringLiteral("target")).toString()).fileName();
            if (staged.isEmpty() || target.isEmpty() || !QFileInfo::exists(QDir(workdir).filePath(staged)))
                continue;
            if (databaseIn) {
                platform::putInPlace(QDir(workdir).filePath(staged), QDir(workdir).filePath(target));
                done << target;
            } else {
                platform::discardStaged(QDir(workdir).filePath(staged));
            }
        }
        QFile::remove(place.filePath(name));
    }
    return done;
}

}  // namespace backup
