#include "platform/causes.h"
#include "store/sql.h"

#include "platform/safesave.h"
#include "platform/temporaryfiles.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <utility>

namespace store {
namespace {

QString columnType(const Field& f)
{
    switch (f.kind) {
    case Kind::C:
        return QStringLiteral("VARCHAR(%1) NOT NULL DEFAULT ''").arg(f.width);
    case Kind::N:
        return QStringLiteral("NUMERIC(%1,%2) NOT NULL DEFAULT 0").arg(f.width).arg(f.decimals);
    case Kind::D:
        return QStringLiteral("DATE NOT NULL DEFAULT ''");
    case Kind::L:
        return QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
    }
    return {};
}

QString createSql(const TableDef& t)
{
    QStringList cols{QStringLiteral("recno INTEGER PRIMARY KEY"),
                     QStringLiteral("deleted INTEGER NOT NULL DEFAULT 0")};
    for (const auto& f : t.fields)
        cols << QStringLiteral("\"%1\" %2").arg(f.name, columnType(f));
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
}

void execOn(sqlite3* db, const QString& sqlText) { sql::exec(db, sqlText); }

// Settings every connection gets before its first statement: double-quoted names are names only
// (an unknown one is an error, never a text), and a write waits a little for another copy's lock.
void prepareConnection(sqlite3* db, int busyMs)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db, busyMs);
}

QString single(sqlite3* db, const QString& sqlText)
{
    sql::Statement st(db, sqlText);
    return st.step() ? st.text(0) : QString();
}

}  // namespace

// --- Transaction

Transaction::Transaction(Store& store) : s(store) { s.begin(); }

Transaction::~Transaction()
{
    if (done)
        return;
    try {
        s.rollback();
    } catch (...) {
        // A destructor reports nothing; the store is back in autocommit and reads again later.
    }
}

void Transaction::commit()
{
    if (done)
        return;
    done = true;  // a COMMIT that fails has rolled back already: nothing is left to undo
    s.commit();
}

// --- Store

Store::Store(const QString& workdir) : dir(workdir) {}

Store::~Store() { close(); }

void Store::create(const QString& workdir)
{
    const QString path = QDir(workdir).filePath(databaseName());
    if (QFileInfo::exists(path))
        throw StoreError(QStringLiteral("Baza podataka %1 već postoji.").arg(path));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const StoreError e = sql::errorOf(db, sqlite3_extended_errcode(db),
                                          QStringLiteral("Baza podataka %1 se ne može napraviti").arg(path));
        sqlite3_close(db);
        throw e;
    }
    try {
        prepareConnection(db, defaultBusyTimeout);
        execOn(db, QStringLiteral("PRAGMA journal_mode=WAL"));
        execOn(db, QStringLiteral("PRAGMA synchronous=FULL"));
        execOn(db, QStringLiteral("BEGIN"));
        for (const auto& t : tables())
            execOn(db, createSql(t));
        // The schema of today is made whole, so the file starts at the newest version.
        execOn(db, QStringLiteral("PRAGMA user_version=%1").arg(schemaVersionAfter(migrations())));
        execOn(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

void Store::setBusyTimeout(int milliseconds)
{
    busyMs = milliseconds;
    if (db)
        sqlite3_busy_timeout(db, busyMs);
}

void Store::openDatabase() { openDatabase(migrations()); }

void Store::openDatabase(const std::vector<Migration>& steps)
{
    close();
    const QString path = QDir(dir).filePath(databaseName());
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        throw StoreError(QStringLiteral("Baza podataka %1 ne postoji.").arg(shown), Cause::Missing);
    // Without SQLITE_OPEN_CREATE, and every check before the first write: a file refused is
    // left exactly as it was.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        const StoreError e = sql::errorOf(db, sqlite3_extended_errcode(db),
                                          QStringLiteral("Baza podataka %1 se ne može otvoriti").arg(shown),
                                          sql::Access::Read);
        sqlite3_close(db);
        db = nullptr;
        throw e;
    }
    try {
        prepareConnection(db, busyMs);
        if (sqlite3_db_readonly(db, "main") == 1) {
            const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
            if (!platform::folderTakesNewFiles(QFileInfo(path).absolutePath()))
                throw StoreError(
                    QStringLiteral("Mapa %1 je samo za čitanje: program u njoj ne može mijenjati podatke. "
                                   "Baza je ostavljena kakva jest.")
                        .arg(folder),
                    Cause::ReadOnly);
            throw StoreError(
                QStringLiteral("Datoteka %1 je samo za čitanje: program ne može mijenjati podatke. "
                               "Baza je ostavljena kakva jest.")
                    .arg(shown),
                Cause::ReadOnly);
        }
        // Reading the catalogue finds a damaged file (or one that is no database at all).
        const int known =
            single(db,
                   QStringLiteral(
                       "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN ('cov1','promet')"))
                .toInt();
        const int ver = single(db, QStringLiteral("PRAGMA user_version")).toInt();
        const int newest = schemaVersionAfter(steps);
        if (ver > newest && known > 0)
            throw StoreError(
                QStringLiteral("Bazu podataka %1 napravila je novija inačica programa (inačica baze %2, ovaj "
                               "program poznaje do %3). Baza je ostavljena kakva jest; za rad s njom "
                               "potrebna je novija inačica programa.")
                    .arg(shown)
                    .arg(ver)
                    .arg(newest),
                Cause::Newer);
        if (ver < baseSchemaVersion || ver > newest)
            throw StoreError(
                QStringLiteral("Datoteka %1 nije baza podataka ovog programa. Ostavljena je kakva jest.")
                    .arg(shown),
                Cause::Foreign);
        configure();
        if (ver < newest)
            upgrade(steps, ver);
    } catch (const StoreError&) {
        statements.clear();
        sqlite3_close(db);
        db = nullptr;
        throw;
    }
    version = dataVersion();
}

void Store::takeDatabase(Store& other)
{
    close();
    other.closeTables();
    db = std::exchange(other.db, nullptr);
    statements = std::move(other.statements);
    other.statements.clear();
    version = other.version;
    journal = std::exchange(other.journal, QString());
    onNetwork = other.onNetwork;
    if (db)
        sqlite3_busy_timeout(db, busyMs);
}

void Store::snapshotTo(const QString& path)
{
    if (!db)
        throw StoreError(QStringLiteral("Baza podataka nije otvorena; preslika se ne može napraviti."));
    const QString temporary = platform::temporaryNameFor(path, 0);
    QFile::remove(temporary);
    sqlite3* copy = nullptr;
    QString failure;
    bool full = false;
    if (sqlite3_open_v2(temporary.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr)
        != SQLITE_OK) {
        failure = QString::fromUtf8(sqlite3_errmsg(copy));
    } else {
        // The whole file in one step: a write of another connection cannot slip in between pages.
        sqlite3_backup* b = sqlite3_backup_init(copy, "main", db, "main");
        if (!b) {
            failure = QString::fromUtf8(sqlite3_errmsg(copy));
        } else {
            int rc = SQLITE_OK;
            for (int tries = 0; tries < 100; ++tries) {
                rc = sqlite3_backup_step(b, -1);
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                    break;
                sqlite3_sleep(50);
            }
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) {
                // A full disk is told in the program's words, SQLite's after them.
                full = (rc & 0xff) == SQLITE_FULL
                       || ((rc & 0xff) == SQLITE_IOERR
                           && platform::causeOfNativeError(sqlite3_system_errno(copy))
                                  == platform::Cause::DiskFull);
                failure = QString::fromUtf8(sqlite3_errstr(rc));
                if (full)
                    failure = platform::explainCause(platform::Cause::DiskFull, failure);
            }
        }
    }
    if (sqlite3_close(copy) != SQLITE_OK && failure.isEmpty())
        failure = QStringLiteral("datoteka se ne može zatvoriti");
    if (failure.isEmpty()) {
        // Over an earlier copy of the same name too: Windows' own rename refuses an existing target.
        try {
            platform::putInPlace(temporary, path);
        } catch (const platform::SaveError& e) {
            failure = e.cause();
        }
    }
    if (!failure.isEmpty()) {
        QFile::remove(temporary);
        throw StoreError(
            QStringLiteral("Preslika baze podataka %1 se ne može napraviti: %2.").arg(path, failure),
            full ? Cause::Full : Cause::Other);
    }
}

void Store::restoreFrom(const QString& source)
{
    if (!db)
        throw StoreError(QStringLiteral("Baza podataka nije otvorena; podaci se ne mogu učitati."));
    if (depth > 0)
        throw StoreError(QStringLiteral("Podaci se ne mogu učitati usred promjene."));
    // The records in memory are the old file's: no table may keep them.
    closeTables();
    for (auto& [name, t] : parked)
        retire(std::move(t));
    parked.clear();
    statements.clear();

    sqlite3* src = nullptr;
    const QString shown = QDir::toNativeSeparators(source);
    if (sqlite3_open_v2(source.toUtf8().constData(), &src, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const StoreError e = sql::errorOf(src, sqlite3_extended_errcode(src),
                                          QStringLiteral("Baza podataka %1 se ne može otvoriti").arg(shown));
        sqlite3_close(src);
        throw e;
    }
    try {
        prepareConnection(src, busyMs);
        // A file in WAL mode takes no other page size, and the journal mode travels with the
        // first page: the copy is made like the live file before its pages go over.
        const QString pageSize = single(db, QStringLiteral("PRAGMA page_size"));
        if (single(src, QStringLiteral("PRAGMA page_size")) != pageSize) {
            execOn(src, QStringLiteral("PRAGMA journal_mode=DELETE"));
            execOn(src, QStringLiteral("PRAGMA page_size=%1").arg(pageSize.toInt()));
            execOn(src, QStringLiteral("VACUUM"));
        }
        const QString mode = journal.isEmpty() ? single(db, QStringLiteral("PRAGMA journal_mode")) : journal;
        execOn(src,
               QStringLiteral("PRAGMA journal_mode=%1")
                   .arg(mode == QLatin1String("wal") ? QStringLiteral("WAL") : QStringLiteral("DELETE")));
        sqlite3_backup* b = sqlite3_backup_init(db, "main", src, "main");
        if (!b)
            throw sql::errorOf(db, sqlite3_extended_errcode(db), QStringLiteral("backup"));
        // All pages in one step: the write lock is taken once (waiting for another copy's change
        // as every writer does) and the new content lands whole or not at all.
        const int rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE)
            throw sql::errorOf(db, rc, QStringLiteral("backup"));
    } catch (...) {
        sqlite3_close(src);
        version = dataVersion();
        throw;
    }
    sqlite3_close(src);
    version = dataVersion();
}

void Store::configure()
{
    // WAL needs every copy of the program on one computer (its index lives in shared memory); on
    // a network share the rollback journal is the safe one.
    const QString wanted = onNetwork ? QStringLiteral("delete") : QStringLiteral("wal");
    if (single(db, QStringLiteral("PRAGMA journal_mode")).toLower() != wanted)
        journal = single(db, QStringLiteral("PRAGMA journal_mode=%1").arg(wanted)).toLower();
    else
        journal = wanted;
    execOn(db, QStringLiteral("PRAGMA synchronous=FULL"));
}

void Store::upgrade(const std::vector<Migration>& steps, int from)
{
    for (const Migration& step : steps) {
        if (step.version <= from)
            continue;
        execOn(db, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            for (const QString& statement : step.sql)
                execOn(db, statement);
            execOn(db, QStringLiteral("PRAGMA user_version=%1").arg(step.version));
            execOn(db, QStringLiteral("COMMIT"));
        } catch (const StoreError& e) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw StoreError(
                QStringLiteral("Baza podataka se ne može nadograditi na inačicu %1 (%2): %3. Ostala je "
                               "na inačici %4.")
                    .arg(step.version)
                    .arg(step.what, e.message())
                    .arg(from),
                e.cause());
        }
        from = step.version;
    }
}

void Store::close()
{
    closeTables();
    for (auto& [name, t] : parked)
        retire(std::move(t));
    parked.clear();
    statements.clear();
    if (db) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    db = nullptr;
    depth = 0;
    failed = false;
    touched.clear();
    journal.clear();
}

void Store::retire(std::unique_ptr<Table> t)
{
    if (!t)
        return;
    t->retire();
    retired.push_back(std::move(t));
}

Table& Store::open(const QString& name)
{
    if (!db)
        throw StoreError(
            QStringLiteral("Baza podataka nije otvorena; tablica %1 ostaje zatvorena.").arg(name));
    const TableDef* def = findTable(name);
    if (!def)
        def = findWorkTable(name);
    if (!def)
        throw StoreError(QStringLiteral("Nepoznata tablica %1.").arg(name));
    if (auto it = open_.find(name); it != open_.end()) {
        retire(std::move(it->second));
        open_.erase(it);
    }
    sync();  // forgets the kept records when another process has written since
    std::unique_ptr<Table> t;
    if (auto kept = parked.find(name); kept != parked.end()) {
        t = std::move(kept->second);
        parked.erase(kept);
        t->resetState();
    } else {
        t = std::make_unique<Table>(*this, *def);
        t->load();
    }
    Table& ref = *t;
    open_[name] = std::move(t);
    sel = name;
    return ref;
}

void Store::closeTables()
{
    // The records stay in memory for a reopening over the same file: opening them again is then
    // only a matter of a fresh cursor, order and filter.
    for (auto& [name, t] : open_) {
        if (findWorkTable(name))
            retire(std::move(t));
        else
            parked[name] = std::move(t);
    }
    open_.clear();
    touched.clear();
    sel.clear();
}

bool Store::isOpen(const QString& name) const { return open_.count(name) > 0; }

Table& Store::table(const QString& name)
{
    auto it = open_.find(name);
    if (it == open_.end())
        throw StoreError(QStringLiteral("Tablica %1 nije otvorena.").arg(name));
    return *it->second;
}

Table* Store::tryTable(const QString& name)
{
    auto it = open_.find(name);
    return it == open_.end() ? nullptr : it->second.get();
}

void Store::setShowDeleted(bool show)
{
    if (show == showDel)
        return;
    showDel = show;
    for (auto& [name, t] : open_)
        t->viewValid = false;
}

void Store::setCollation(std::function<QString(const QString&)> key)
{
    collate = std::move(key);
    for (auto& [name, t] : open_) {
        t->orderCache.clear();
        t->viewValid = false;
    }
}

void Store::exec(const char* sqlText)
{
    if (!db)
        throw StoreError(QStringLiteral("Baza podataka nije otvorena."));
    execOn(db, QString::fromUtf8(sqlText));
}

sql::Statement& Store::statement(const QString& sqlText)
{
    if (!db)
        throw StoreError(QStringLiteral("Baza podataka nije otvorena."));
    auto it = statements.find(sqlText);
    if (it == statements.end())
        it = statements.emplace(sqlText, std::make_unique<sql::Statement>(db, sqlText)).first;
    it->second->reset();
    return *it->second;
}

long long Store::dataVersion()
{
    sql::Statement& v = statement(QStringLiteral("PRAGMA data_version"));
    v.step();
    const long long dv = v.integer(0);
    v.reset();
    return dv;
}

void Store::readAgainIfChanged()
{
    const long long dv = dataVersion();
    if (dv == version)
        return;
    for (auto& [name, t] : parked)
        retire(std::move(t));
    parked.clear();
    // A table that can no longer be read (dropped or damaged by another tool) is reported, at this
    // and at every later change of the file; the others take the file's records, so the work on
    // them goes on.
    QStringList problems;
    for (auto& [name, t] : open_) {
        try {
            t->load();
        } catch (const StoreError& e) {
            problems << e.message();
        }
    }
    version = dv;
    if (!problems.isEmpty())
        throw StoreError(problems.join(QLatin1Char(' ')));
}

void Store::sync()
{
    if (!db || depth > 0)
        return;
    readAgainIfChanged();
}

void Store::begin()
{
    if (!db)
        throw StoreError(QStringLiteral("Baza podataka nije otvorena."));
    if (depth > 0) {
        ++depth;
        return;
    }
    // Nothing is counted before the lock is held: a begin refused leaves the store as it was.
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw sql::errorOf(db, sqlite3_extended_errcode(db), QStringLiteral("BEGIN IMMEDIATE"));
    // With the lock held no other copy can commit: what it wrote before is read now, so the
    // transaction works on the file's records and the version noted is the one it read.
    try {
        readAgainIfChanged();
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    depth = 1;
    failed = false;
    touched.clear();
}

void Store::reloadTouched(QString* problem)
{
    std::vector<Table*> again;
    for (Table* t : touched)
        if (std::find(again.begin(), again.end(), t) == again.end())
            again.push_back(t);
    touched.clear();
    for (auto& [name, t] : open_)
        if (std::find(again.begin(), again.end(), t.get()) != again.end()) {
            try {
                t->load();
            } catch (const StoreError& e) {
                if (problem)
                    *problem += QLatin1Char(' ') + e.message();
            }
        }
}

void Store::commit()
{
    if (depth == 0)
        return;
    if (depth > 1) {
        --depth;
        return;
    }
    depth = 0;
    QString problem;
    if (failed) {
        // A part of the transaction failed and was let through: nothing of it may stay.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        reloadTouched(&problem);
        throw StoreError(
            QStringLiteral("Promjena nije spremljena: jedan njezin dio nije uspio, pa je vraćena cijela.")
            + problem);
    }
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        touched.clear();
        return;
    }
    // A COMMIT refused (a constraint checked at the end, a full disk, another copy's lock) may
    // leave the transaction open: it is rolled back, and memory takes the file's records again.
    const StoreError e = sql::errorOf(db, sqlite3_extended_errcode(db), QStringLiteral("COMMIT"));
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    reloadTouched(&problem);
    throw StoreError(QStringLiteral("Promjena nije spremljena i vraćena je: %1").arg(e.message()) + problem,
                     e.cause());
}

void Store::rollback()
{
    if (depth == 0)
        return;
    failed = true;
    if (--depth > 0)
        return;
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    reloadTouched(nullptr);
}

Table& Store::createWorkTable(const QString& name)
{
    const TableDef* def = findWorkTable(name);
    if (!def)
        throw StoreError(QStringLiteral("Nepoznata radna tablica %1.").arg(name));
    dropWorkTable(name);
    exec(createSql(*def).toUtf8().constData());
    return open(name);
}

void Store::dropWorkTable(const QString& name)
{
    if (auto it = open_.find(name); it != open_.end()) {
        retire(std::move(it->second));
        open_.erase(it);
    }
    statements.clear();  // statements may name the table
    exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(name).toUtf8().constData());
}

// --- the procedures

QString registerOrderName(RegisterOrder order)
{
    switch (order) {
    case RegisterOrder::ByCodeDescending:
        return QStringLiteral("scovd");
    case RegisterOrder::ByClass:
        return QStringLiteral("porecov");
    default:
        return QStringLiteral("scov");
    }
}

void setRegisterOrder(Table& reg, RegisterOrder order, int returnRecord)
{
    reg.setOrder({});
    reg.first();
    reg.setOrder(registerOrderName(order));
    if (returnRecord >= 1 && returnRecord <= reg.countAll())
        reg.go(returnRecord);
    else
        reg.first();
}

void reopenTables(Store& store, const ReopenHooks& hooks)
{
    auto trace = [&](const char* label) {
        if (hooks.trace)
            hooks.trace(QString::fromLatin1(label));
    };
    trace("OBAZE.start.");
    if (store.databaseOpen() && store.networkFolder() && hooks.trace)
        hooks.trace(QStringLiteral("OBAZE.mreza.journal_mode=%1.").arg(store.journalMode()));
    store.closeTables();
    bool damageTold = false;
    for (const TableDef& def : tables()) {
        try {
            Table& t = store.open(def.name);
            if (def.name == QLatin1String("cov1") || def.name == QLatin1String("cov2")) {
                setRegisterOrder(t, hooks.registerOrder, 0);  // no record to return to: the first
                t.first();
                continue;
            }
            t.setOrder(def.openingOrder);
            t.first();
        } catch (const StoreError& e) {
            if (hooks.report && !(e.cause() == Cause::Damaged && damageTold))
                hooks.report(def.name, e);
            damageTold = damageTold || e.cause() == Cause::Damaged;
        }
    }
    // promet: every live row gets its record number as its row identifier.
    try {
        Table& promet = store.table(QStringLiteral("promet"));
        store.select(QStringLiteral("promet"));
        const int codepro = promet.field(QStringLiteral("codepro"));
        const auto renumber = [&](bool write) {
            bool needed = false;
            for (int r = 1; r <= promet.countAll(); ++r) {
                const Row row = promet.row(r);
                if (row.deleted())
                    continue;
                const QString number = QString::number(r);
                if (row.textAt(codepro) != number) {
                    needed = true;
                    if (!write)
                        break;
                    promet.replace(r, {{QStringLiteral("codepro"), number}});
                }
            }
            return needed;
        };
        // A start that finds every row numbered writes nothing, so it takes no lock and cannot
        // meet another copy's.
        if (renumber(false)) {
            Transaction tx(store);
            renumber(true);
            tx.commit();
        }
        promet.goEnd();
    } catch (const StoreError& e) {
        if (hooks.report && !damageTold)
            hooks.report(QStringLiteral("promet"), e);
    }
    trace("OBAZE.end.");
}

void fillTable(Store& store, const QString& table, const std::vector<Field>& columns,
               const std::vector<Record>& records)
{
    if (store.isOpen(table))
        throw StoreError(QStringLiteral("Tablica %1 je otvorena i ne može se napuniti.").arg(table));
    Transaction tx(store);
    QSet<QString> have;
    {
        sql::Statement info(store.handle(), QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        info.bindText(1, table);
        while (info.step())
            have.insert(info.text(0));
    }
    if (have.isEmpty())
        throw StoreError(QStringLiteral("Tablica %1 ne postoji u bazi podataka.").arg(table), Cause::Missing);
    // The names are the schema's or checked plain names (letters, digits, underscores).
    sql::exec(store.handle(), QStringLiteral("DELETE FROM \"%1\"").arg(table));
    for (const Field& f : columns)
        if (!have.contains(f.name))
            sql::exec(
                store.handle(),
                QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3").arg(table, f.name, columnType(f)));

    QStringList names{QStringLiteral("recno"), QStringLiteral("deleted")};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
    for (const Field& f : columns) {
        names << QStringLiteral("\"%1\"").arg(f.name);
        marks << QStringLiteral("?");
    }
    sql::Statement insert(store.handle(),
                          QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                              .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const Record& r : records) {
        if (r.values.size() != columns.size())
            throw StoreError(QStringLiteral("Zapis %1 tablice %2 nema svih polja.").arg(r.recno).arg(table));
        insert.reset();
        insert.bindInt(1, r.recno);
        insert.bindInt(2, r.deleted ? 1 : 0);
        for (size_t i = 0; i < columns.size(); ++i) {
            const QVariant& v = r.values[i];
            const int at = int(i) + 3;
            switch (columns[i].kind) {
            case Kind::C:
                insert.bindText(at, rtrim(v.toString()));  // texts are kept without trailing blanks
                break;
            case Kind::N:
                insert.bind(at, v.toDouble());
                break;
            case Kind::D: {
                const QDate d = v.toDate();
                insert.bindText(at, d.isValid() ? d.toString(Qt::ISODate) : QString());
                break;
            }
            case Kind::L:
                insert.bindInt(at, v.toBool() ? 1 : 0);
                break;
            }
        }
        insert.run();
    }
    tx.commit();
}

}  // namespace store
