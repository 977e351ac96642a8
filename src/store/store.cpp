#include "store/sql.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <QFileInfo>

namespace store {
namespace {

QString columnType(const Field& f)
{
    switch (f.kind) {
    case Kind::C: return QStringLiteral("VARCHAR(%1) NOT NULL DEFAULT ''").arg(f.width);
    case Kind::N: return QStringLiteral("NUMERIC(%1,%2) NOT NULL DEFAULT 0").arg(f.width).arg(f.decimals);
    case Kind::D: return QStringLiteral("DATE NOT NULL DEFAULT ''");
    case Kind::L: return QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
    }
    return {};
}

QString createSql(const TableDef& t)
{
    QStringList cols{QStringLiteral("recno INTEGER PRIMARY KEY"), QStringLiteral("deleted INTEGER NOT NULL DEFAULT 0")};
    for (const auto& f : t.fields)
        cols << QStringLiteral("\"%1\" %2").arg(f.name, columnType(f));
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
}

void execOn(sqlite3* db, const QString& sqlText)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sqlText.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        throw StoreError(QStringLiteral("%1: %2").arg(sqlText, msg));
    }
}

void configure(sqlite3* db)
{
    sqlite3_busy_timeout(db, 5000);
    execOn(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    execOn(db, QStringLiteral("PRAGMA synchronous=FULL"));
}

}  // namespace

// --- Transaction

Transaction::Transaction(Store& store) : s(store) { s.begin(); }

Transaction::~Transaction()
{
    if (!done)
        s.rollback();
}

void Transaction::commit()
{
    if (done)
        return;
    done = true;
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
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw StoreError(QStringLiteral("Baza podataka %1 se ne može napraviti: %2").arg(path, msg));
    }
    try {
        configure(db);
        execOn(db, QStringLiteral("BEGIN"));
        for (const auto& t : tables())
            execOn(db, createSql(t));
        execOn(db, QStringLiteral("PRAGMA user_version=%1").arg(schemaVersion));
        execOn(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

void Store::openDatabase()
{
    close();
    const QString path = QDir(dir).filePath(databaseName());
    if (!QFileInfo::exists(path))
        throw StoreError(QStringLiteral("Baza podataka %1 ne postoji.").arg(path));
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        db = nullptr;
        throw StoreError(QStringLiteral("Baza podataka %1 se ne može otvoriti: %2").arg(path, msg));
    }
    try {
        sqlite3_busy_timeout(db, 5000);
        sql::Statement v(db, QStringLiteral("PRAGMA user_version"));
        v.step();
        const long long ver = v.integer(0);
        if (ver < 1 || ver > schemaVersion)
            throw StoreError(QStringLiteral("Datoteka %1 nije baza podataka ovog programa.").arg(path));
        configure(db);
    } catch (const StoreError& e) {
        sqlite3_close(db);
        db = nullptr;
        throw StoreError(QStringLiteral("Baza podataka %1 je oštećena ili nije baza ovog programa (%2).").arg(path, e.message()));
    }
    version = dataVersion();
}

void Store::snapshotTo(const QString& path)
{
    if (!db)
        throw StoreError(QStringLiteral("Baza podataka nije otvorena; preslika se ne može napraviti."));
    const QString temporary = path + QStringLiteral(".snapshot");
    QFile::remove(temporary);
    sqlite3* copy = nullptr;
    QString failure;
    if (sqlite3_open_v2(QFile::encodeName(temporary).constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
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
            if (rc != SQLITE_DONE)
                failure = QString::fromUtf8(sqlite3_errstr(rc));
        }
    }
    if (sqlite3_close(copy) != SQLITE_OK && failure.isEmpty())
        failure = QStringLiteral("datoteka se ne može zatvoriti");
    if (failure.isEmpty()) {
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
            failure = QStringLiteral("datoteka se ne može preimenovati");
    }
    if (!failure.isEmpty()) {
        QFile::remove(temporary);
        throw StoreError(QStringLiteral("Preslika baze podataka %1 se ne može napraviti: %2").arg(path, failure));
    }
}

void Store::close()
{
    closeTables();
    parked.clear();
    statements.clear();
    if (db)
        sqlite3_close(db);
    db = nullptr;
    depth = 0;
}

Table& Store::open(const QString& name)
{
    if (!db)
        throw StoreError(QStringLiteral("Baza podataka nije otvorena; tablica %1 ostaje zatvorena.").arg(name));
    const TableDef* def = findTable(name);
    if (!def)
        def = findWorkTable(name);
    if (!def)
        throw StoreError(QStringLiteral("Nepoznata tablica %1.").arg(name));
    open_.erase(name);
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
    for (auto& [name, t] : open_)
        if (!findWorkTable(name))
            parked[name] = std::move(t);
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

void Store::sync()
{
    if (!db || depth > 0)
        return;
    const long long dv = dataVersion();
    if (dv == version)
        return;
    version = dv;
    parked.clear();
    for (auto& [name, t] : open_)
        t->load();
}

void Store::begin()
{
    if (!db)
        throw StoreError(QStringLiteral("Baza podataka nije otvorena."));
    if (depth++ == 0) {
        sync();
        failed = false;
        touched.clear();
        execOn(db, QStringLiteral("BEGIN IMMEDIATE"));
    }
}

void Store::commit()
{
    if (depth == 0)
        return;
    if (--depth > 0)
        return;
    if (failed) {
        rollback();
        return;
    }
    execOn(db, QStringLiteral("COMMIT"));
    touched.clear();
    version = dataVersion();
}

void Store::rollback()
{
    if (depth == 0) {
        // The outermost rollback: the file goes back, and so do the records in memory.
        if (db)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    failed = true;
    if (--depth > 0)
        return;
    if (db)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    std::vector<Table*> again;
    for (Table* t : touched)
        if (std::find(again.begin(), again.end(), t) == again.end())
            again.push_back(t);
    touched.clear();
    for (auto& [name, t] : open_)
        if (std::find(again.begin(), again.end(), t.get()) != again.end())
            t->load();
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
    open_.erase(name);
    statements.clear();  // statements may name the table
    exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(name).toUtf8().constData());
}

// --- the procedures

QString registerOrderName(int korporedakcov)
{
    switch (korporedakcov) {
    case 2: return QStringLiteral("scovd");
    case 3: return QStringLiteral("porecov");
    default: return QStringLiteral("scov");
    }
}

void poredakcov(Table& reg, int korporedakcov, int polazakcov)
{
    reg.setOrder({});
    reg.first();
    reg.setOrder(registerOrderName(korporedakcov));
    if (polazakcov >= 1 && polazakcov <= reg.countAll())
        reg.go(polazakcov);
    else
        reg.first();
}

void obaze(Store& store, const ObazeHooks& hooks)
{
    auto trace = [&](const char* label) {
        if (hooks.trace)
            hooks.trace(QString::fromLatin1(label));
    };
    trace("OBAZE.start.");
    store.closeTables();
    for (const TableDef& def : tables()) {
        try {
            Table& t = store.open(def.name);
            if (def.name == QLatin1String("cov1") || def.name == QLatin1String("cov2")) {
                poredakcov(t, hooks.korporedakcov, hooks.polazakcov);
                t.first();
                continue;
            }
            t.setOrder(def.openingOrder);
            t.first();
        } catch (const StoreError& e) {
            if (hooks.report)
                hooks.report(def.name, e.message());
        }
    }
    // promet: every live row gets its record number as its row identifier.
    try {
        Table& promet = store.table(QStringLiteral("promet"));
        store.select(QStringLiteral("promet"));
        const int codepro = promet.field(QStringLiteral("codepro"));
        Transaction tx(store);
        for (int r = 1; r <= promet.countAll(); ++r) {
            const Row row = promet.row(r);
            if (row.deleted())
                continue;
            const QString number = QString::number(r);
            if (row.value(codepro).toString() != number)
                promet.replace(r, {{QStringLiteral("codepro"), number}});
        }
        tx.commit();
        promet.goEnd();
    } catch (const StoreError& e) {
        if (hooks.report)
            hooks.report(QStringLiteral("promet"), e.message());
    }
    trace("OBAZE.end.");
}

}  // namespace store
