/*
 * Brings a school kept in the earlier version's folder of DBF tables and memory-variable files
 * into a new working folder. A run first checks both folders, then reads the tables and settings
 * into memory while gathering refusals, and only when there are none does it write. The new school
 * is built in a staging folder beside the target and renamed into place as the last act, so a
 * failure on the way leaves no half-made school there. The earlier folder is only read. Messages
 * gather in three lists shared by all the stages, which become the result's lines and refusals.
 */
#include "shell/migration.h"

#include "shell/migrationfields.h"

#include "app/settings.h"
#include "legacy/memfile.h"
#include "legacy/xbasetable.h"
#include "platform/links.h"
#include "platform/readwhole.h"
#include "platform/safesave.h"
#include "platform/temporaryfiles.h"
#include "shell/workfolder.h"
#include "store/store.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <memory>
#include <optional>

namespace shell {
namespace {

using namespace migrationfields;

using legacy::XbaseField;
using legacy::XbaseTable;
using store::Field;
using store::Kind;

// 1024 * 1024 * 1024 is 1,073,741,824 bytes, handed to the reader as the limit for tables, memo
// files and copied files. The LL suffix makes the product 64-bit.
constexpr qint64 tableFileLimit = 1024LL * 1024 * 1024;
// The limit holds for one table: 45 bad values give 40 lines and one more that says 5 others were
// found.
constexpr int problemLinesShown = 40;

// The files of a folder by their names in lower case: the earlier version ran where letters'
// case does not count (COV1.DBF is cov1.dbf).
QHash<QString, QString> entriesByLowerName(const QString& dir)
{
    // The key is the lower-case name used for lookups; the value keeps the spelling on disk, which
    // a case-sensitive file system needs to open the file.
    QHash<QString, QString> out;
    for (const QString& name : platform::folderEntriesUnmarked(dir))
        out.insert(name.toLower(), name);
    return out;
}

// One table of the earlier folder, read and made into the store's records.
struct TableMove {
    const store::TableDef* def = nullptr;
    QString file;  // the name as it is in the folder
    // Runs parallel to the values of each record: columns[i] describes values[i].
    std::vector<Field> columns;
    std::vector<store::Record> records;
    int deleted = 0;
    QStringList absent;  // fields of the store's table that the file lacks
};

// Holds the state of one run. The lists and sets only grow, so an object serves for a single call
// of run().
class Migration {
public:
    Migration(const QString& fromDir, const QString& toDir, const MigrationHooks& h)
        : from(QDir(fromDir).absolutePath()), to(QDir(toDir).absolutePath()), hooks(h)
    {
    }

    MigrationResult run();

private:
    bool checkFolders();
    void readTables();
    std::optional<TableMove> readTable(const store::TableDef& def);
    void readSettings();
    const legacy::MemFile* readMem(const QString& lowerName, legacy::MemFile& out, QString& problem);
    void applySettings(const legacy::MemFile& mem, const QString& file, bool colours);
    void listUntaken();
    void build(const QString& staging);
    void copyRest(const QString& staging);
    void copyDataFileList(const QString& target);
    // For a name that is not in entries this gives the folder itself, so has() must be asked
    // first.
    QString path(const QString& lowerName) const { return QDir(from).filePath(entries.value(lowerName)); }
    bool has(const QString& lowerName) const { return entries.contains(lowerName); }
    void refuse(const QString& line) { refusals << line; }

    QString from, to;
    MigrationHooks hooks;
    QHash<QString, QString> entries;
    std::vector<TableMove> moves;
    app::Settings settings;
    // What was done goes into report and what stays behind into notTaken; neither stops the run. A
    // single line in refusals does.
    QStringList report;
    QStringList refusals;
    QStringList notTaken;
    QSet<QString> taken;  // lower-case names of the files and folders brought over or read
};

// Fills entries, on which the later stages rest, and returns true only when nothing was refused. A
// missing source ends the check at once, since there is nothing to list; the other findings are
// gathered, so that the user sees source and target troubles together.
bool Migration::checkFolders()
{
    const QString shownFrom = QDir::toNativeSeparators(from);
    const QString shownTo = QDir::toNativeSeparators(to);
    if (!QFileInfo(from).isDir()) {
        refuse(QStringLiteral("Mapa %1 ne postoji.").arg(shownFrom));
        return false;
    }
    entries = entriesByLowerName(from);
    if (has(store::Store::databaseName()))
        refuse(QStringLiteral("U mapi %1 već je baza %2 ovog programa: to nije mapa ranije verzije.")
                   .arg(shownFrom, store::Store::databaseName()));
    else if (!holdsEarlierVersion(from))
        refuse(QStringLiteral("U mapi %1 nema tablica ranije verzije (cov1.dbf, cov2.dbf, promet.dbf).")
                   .arg(shownFrom));
    const QString fromCanonical = QFileInfo(from).canonicalFilePath();
    const QFileInfo target(to);
    // A folder inside the earlier one would be a write into it.
    QString probe = to;
    // canonicalFilePath() is empty for a path that does not exist, so this climbs to the nearest
    // folder that does. With only /a present, /a/b/c leads to /a. The last condition ends the loop
    // at the root, whose parent is itself.
    while (!probe.isEmpty() && !QFileInfo::exists(probe) && QFileInfo(probe).dir().absolutePath() != probe)
        probe = QFileInfo(probe).dir().absolutePath();
    const QString probeCanonical = QFileInfo(probe).canonicalFilePath();
    // The canonical paths have links resolved, so a target reached through a link into the earlier
    // folder is caught too. The added slash keeps a neighbour apart: /data/old2 does not count as
    // lying in /data/old.
    if (probeCanonical == fromCanonical || probeCanonical.startsWith(fromCanonical + QLatin1Char('/')))
        refuse(QStringLiteral("Nova mapa %1 ne smije biti u mapi ranije verzije %2, koja se samo čita.")
                   .arg(shownTo, shownFrom));
    else if (target.exists() && !target.isDir())
        refuse(QStringLiteral("%1 postoji i nije mapa.").arg(shownTo));
    else if (target.isDir()) {
        if (QFileInfo::exists(QDir(to).filePath(store::Store::databaseName())))
            refuse(QStringLiteral("U mapi %1 već je škola (%2); prijenos je ne mijenja.")
                       .arg(shownTo, store::Store::databaseName()));
        else if (!QDir(to).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            refuse(QStringLiteral("Mapa %1 nije prazna; podaci se prenose samo u novu ili praznu mapu.")
                       .arg(shownTo));
    }
    return refusals.isEmpty();
}

// An empty result has two meanings: the table is not in the folder, which is only reported, or it
// cannot be brought over, which also leaves a line in refusals. The caller tells them apart by
// refusals alone. Fields are matched first and records read after, and faults are gathered within
// both stages rather than stopping at the first.
std::optional<TableMove> Migration::readTable(const store::TableDef& def)
{
    const QString dbfName = def.name + QStringLiteral(".dbf");
    if (!has(dbfName)) {
        report
            << (def.name == QLatin1String("grop")
                    ? QStringLiteral("%1: nema je u mapi; nova mapa ima popis općina programa.").arg(dbfName)
                    : QStringLiteral("%1: nema je u mapi; u novoj mapi tablica %2 je prazna.")
                          .arg(dbfName, def.name));
        return std::nullopt;
    }
    // Marked before the file is opened, so a table that is refused is not listed a second time
    // among the files the program does not use.
    taken.insert(dbfName);
    TableMove move;
    move.def = &def;
    move.file = entries.value(dbfName);
    if (!QFileInfo(path(dbfName)).isFile()) {
        refuse(QStringLiteral("%1 nije obična datoteka.").arg(move.file));
        return std::nullopt;
    }
    std::unique_ptr<XbaseTable> table;
    try {
        table = std::make_unique<XbaseTable>(platform::readWholeFileUnmarked(path(dbfName), tableFileLimit));
    } catch (const legacy::XbaseError& e) {
        refuse(QStringLiteral("%1: tablica se ne može pročitati: %2.").arg(move.file, e.message()));
        return std::nullopt;
    } catch (const platform::ReadError& e) {
        refuse(e.message());
        return std::nullopt;
    }

    legacy::XbaseMemo memo;
    if (table->hasMemoFields()) {
        // The memo file follows the table's variant: a dBase III table promet.dbf goes with
        // promet.dbt, the other variants with promet.fpt.
        const bool fpt = table->variant() != legacy::XbaseVariant::DBase3;
        const QString memoName = def.name + (fpt ? QStringLiteral(".fpt") : QStringLiteral(".dbt"));
        taken.insert(memoName);
        // Records would lose their notes without a word if this were let through, so a missing
        // memo file refuses the whole table.
        if (!has(memoName) || !QFileInfo(path(memoName)).isFile()) {
            refuse(QStringLiteral("%1: tablica ima bilješke, a datoteke %2 nema.").arg(move.file, memoName));
            return std::nullopt;
        }
        try {
            memo = legacy::XbaseMemo(platform::readWholeFileUnmarked(path(memoName), tableFileLimit), fpt);
        } catch (const legacy::XbaseError& e) {
            refuse(QStringLiteral("%1: datoteka s bilješkama se ne može pročitati: %2.")
                       .arg(entries.value(memoName), e.message()));
            return std::nullopt;
        } catch (const platform::ReadError& e) {
            refuse(e.message());
            return std::nullopt;
        }
    }

    // The fields are taken by name; a payroll-line table keeps the ones the store does not define.
    static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    // True for a table whose layout is not known in full. There a field the store lacks is kept if
    // its name is plain lower-case letters, digits and underscores; recno and deleted are turned
    // away, as a record carries these two itself. In the other tables an unknown field is a
    // refusal.
    const bool keepEvery = !layoutKnown(def.name);
    // sources, defined and move.columns grow together, one entry for each accepted field, so one
    // index serves all three. The pointers lead into table, which must live until the records are
    // read.
    std::vector<const XbaseField*> sources;
    std::vector<bool> defined;
    QSet<QString> seen;
    bool fieldsSound = true;
    for (const XbaseField& f : table->fields()) {
        if (seen.contains(f.name)) {
            refuse(QStringLiteral("%1: polje %2 je u tablici dvaput.").arg(move.file, f.name));
            fieldsSound = false;
            continue;
        }
        seen.insert(f.name);
        const int at = def.fieldIndex(f.name);
        // In a table that keeps every field, one that the store defines but the program does not
        // read falls through to the next branch and is kept in the file's own form.
        if (at >= 0 && (!keepEvery || readByTheProgram(def.name, f.name))) {
            const Field& target = def.fields[size_t(at)];
            if (!kindsMeet(target.kind, f.kind)) {
                refuse(QStringLiteral("%1: polje %2 je %3, a program ga drži kao %4.")
                           .arg(move.file, f.name, kindName(f.kind), storeKindName(target.kind)));
                fieldsSound = false;
                continue;
            }
            move.columns.push_back(target);
            defined.push_back(true);
        } else if (keepEvery && plainName.match(f.name).hasMatch() && f.name != QLatin1String("recno")
                   && f.name != QLatin1String("deleted")) {
            // Kept as the earlier version held it: nothing of this program reads the field.
            move.columns.push_back(columnFor(f));
            defined.push_back(false);
        } else {
            refuse(QStringLiteral("%1: polje %2 (%3) program ne poznaje, pa ga ne može prenijeti.")
                       .arg(move.file, f.name, kindName(f.kind)));
            fieldsSound = false;
            continue;
        }
        sources.push_back(&f);
    }
    // A field missing from the file is no refusal; run() names it in the table's line as left
    // empty.
    for (const Field& f : def.fields)
        if (!seen.contains(f.name))
            move.absent << f.name;
    // The table is already refused, so its records are not worth reading.
    if (!fieldsSound)
        return std::nullopt;

    int problems = 0;
    move.records.reserve(size_t(table->recordCount()));
    for (int r = 1; r <= table->recordCount(); ++r) {
        store::Record rec;
        // Records are numbered from 1 in file order, and deleted ones are kept with their mark, so
        // the numbers of those after them do not shift.
        rec.recno = r;
        rec.deleted = table->deleted(r);
        move.deleted += rec.deleted ? 1 : 0;
        rec.values.reserve(sources.size());
        for (size_t i = 0; i < sources.size(); ++i) {
            const XbaseField& f = *sources[i];
            legacy::XbaseValue v = table->value(r, f, memo);
            QString problem = v.problem;
            // A value that could not be read already has its problem; only a readable one is
            // tested against its column.
            if (problem.isEmpty())
                problem = fit(move.columns[i], defined[i], f.kind, v.value);
            if (!problem.isEmpty()) {
                if (++problems <= problemLinesShown)
                    refuse(QStringLiteral("%1, zapis %2, polje %3: %4.")
                               .arg(move.file)
                               .arg(r)
                               .arg(f.name, problem));
                // The null only keeps the later values in line with their columns. It never
                // reaches the new database, because a table with any problem is dropped below.
                rec.values.push_back(QVariant());
                continue;
            }
            // A kept text column grows to its longest value: at width 10, a value of 14 characters
            // makes it 14. Columns the store defines keep their width. This has to come before the
            // value is moved into the record.
            if (!defined[i] && move.columns[i].kind == Kind::C)
                move.columns[i].width = std::max<int>(move.columns[i].width, int(v.value.toString().size()));
            rec.values.push_back(std::move(v.value));
        }
        move.records.push_back(std::move(rec));
    }
    if (problems > problemLinesShown)
        refuse(QStringLiteral("%1: i još %2 vrijednosti koje ne stanu u svoja polja.")
                   .arg(move.file)
                   .arg(problems - problemLinesShown));
    // One bad value refuses the table, even when its line was past the limit and is only counted.
    if (problems > 0)
        return std::nullopt;
    // Names are marked whether or not such files exist; listUntaken() later mentions those that
    // do.
    for (const char* order : {".cdx", ".idx"})
        taken.insert(def.name + QString::fromLatin1(order));
    return move;
}

// A refused table does not stop the loop, so one run tells the user the faults of all the tables.
void Migration::readTables()
{
    for (const store::TableDef& def : store::tables())
        if (auto move = readTable(def))
            moves.push_back(std::move(*move));
}

// Three outcomes: null with an empty problem means the file is not there, null with a problem
// means it could not be read, and a pointer to out means it was parsed. In the last case problem
// may still be set, and out then holds the variables read up to that point, perhaps none. The
// pointer is to the caller's object, which must outlive its use.
const legacy::MemFile* Migration::readMem(const QString& lowerName, legacy::MemFile& out, QString& problem)
{
    if (!has(lowerName))
        return nullptr;
    taken.insert(lowerName);
    if (!QFileInfo(path(lowerName)).isFile()) {
        problem = QStringLiteral("%1 nije obična datoteka").arg(entries.value(lowerName));
        return nullptr;
    }
    try {
        out = legacy::readMemFile(
            platform::readWholeFileUnmarked(path(lowerName), platform::settingsFileLimit));
    } catch (const platform::ReadError& e) {
        problem = e.message();
        return nullptr;
    }
    if (!out.problem.isEmpty())
        problem = QStringLiteral("%1: %2").arg(entries.value(lowerName), out.problem);
    else if (out.variables.empty())
        problem = QStringLiteral("%1: u datoteci nema nijedne postavke").arg(entries.value(lowerName));
    return &out;
}

// Takes variables over the defaults already in settings, so one that is passed over keeps its
// default. Nothing here refuses the migration: what cannot be used goes into notTaken. With
// colours set, only names beginning with "boja" are taken, otherwise only those beginning with
// "kor".
void Migration::applySettings(const legacy::MemFile& mem, const QString& file, bool colours)
{
    // A name cut to the ten letters an older memory-variable file keeps is the setting it begins,
    // when only one setting begins so.
    const QStringList known = settings.names();
    int brought = 0;
    QStringList skipped;
    for (const legacy::MemVariable& v : mem.variables) {
        QString name = v.name;
        const bool wanted =
            colours ? name.startsWith(QLatin1String("boja")) : name.startsWith(QLatin1String("kor"));
        if (!wanted) {
            skipped << name;
            continue;
        }
        // For example korftpserv, ten letters, becomes korftpserver if no other setting begins so.
        // With two candidates the short name stays, as there is no telling which was meant.
        if (!settings.has(name) && name.size() == 10) {
            QStringList longer;
            for (const QString& k : known)
                if (k.startsWith(name))
                    longer << k;
            if (longer.size() == 1) {
                report
                    << QStringLiteral("%1: %2 je skraćeno ime postavke %3.").arg(file, name, longer.first());
                name = longer.first();
            }
        }
        // Tested after the name is completed, so the message shows the setting's full name.
        if (!v.problem.isEmpty()) {
            notTaken << QStringLiteral("%1: postavka %2 se ne može pročitati (%3); ostaje zadana.")
                            .arg(file, name, v.problem);
            continue;
        }
        // Any letter other than N, D and L is taken as text.
        const Kind kind = v.kind == 'N'   ? Kind::N
                          : v.kind == 'D' ? Kind::D
                          : v.kind == 'L' ? Kind::L
                                          : Kind::C;
        // A name the settings do not hold has no kind to compare with; it passes and is defined
        // with the kind from the file.
        if (settings.has(name) && settings.kind(name) != kind) {
            notTaken << QStringLiteral("%1: postavka %2 je %3, a program je drži kao %4; ostaje zadana.")
                            .arg(file, name, kindName(v.kind), storeKindName(settings.kind(name)));
            continue;
        }
        // This matters for password names that settings does not hold, since the test above lets
        // those through with any kind.
        if ((app::Settings::isPassword(name) || app::Settings::isEntryField(name)) && kind != Kind::C) {
            notTaken << QStringLiteral("%1: lozinka %2 nije tekst; ostaje prazna.").arg(file, name);
            continue;
        }
        settings.define(name, kind, v.value);
        ++brought;
    }
    report << QStringLiteral("%1: prenesenih %2: %3.")
                  .arg(file, colours ? QStringLiteral("boja") : QStringLiteral("postavki"))
                  .arg(brought);
    if (!skipped.isEmpty())
        notTaken << QStringLiteral("%1: varijable %2 nisu %3 pa nisu prenesene.")
                        .arg(file, skipped.join(QStringLiteral(", ")),
                             colours ? QStringLiteral("boje") : QStringLiteral("postavke"));
}

// The order of choice is a settings file without problems, then a safety copy without problems,
// then whatever could be read of a flawed settings file, then the defaults. Colours have no second
// copy.
void Migration::readSettings()
{
    // Defaults come first, because applySettings() only writes over them and looks up the known
    // names and kinds there.
    settings.setDefaults();
    legacy::MemFile first, copy;
    QString firstProblem, copyProblem;
    const legacy::MemFile* main = readMem(app::settingsFile(), first, firstProblem);
    // Read even when the settings file is good, which also marks the copy as taken and keeps it
    // off the list of files left behind.
    const legacy::MemFile* safety = readMem(app::safetyCopyFile(), copy, copyProblem);
    // As start-up does: the safety copy stands in for a settings file that is missing or unreadable.
    if (main && firstProblem.isEmpty()) {
        applySettings(*main, entries.value(app::settingsFile()), false);
    } else if (safety && copyProblem.isEmpty()) {
        if (!firstProblem.isEmpty())
            notTaken << firstProblem + QStringLiteral("; postavke su uzete iz sigurnosne kopije.");
        else
            report << QStringLiteral("korisnik.mem: nema je u mapi; postavke su uzete iz sigurnosne kopije.");
        applySettings(*safety, entries.value(app::safetyCopyFile()), false);
    } else if (main) {
        // Reached only when the safety copy is missing or has a problem of its own.
        notTaken << firstProblem + QStringLiteral("; preneseno je ono što je pročitano prije toga.");
        applySettings(*main, entries.value(app::settingsFile()), false);
    } else {
        if (!firstProblem.isEmpty())
            notTaken << firstProblem;
        report << QStringLiteral(
            "korisnik.mem: nema postavki ranije verzije; nova mapa ima zadane postavke.");
    }

    legacy::MemFile colours;
    QString coloursProblem;
    if (const legacy::MemFile* c = readMem(app::coloursFile(), colours, coloursProblem)) {
        if (!coloursProblem.isEmpty())
            notTaken << coloursProblem;
        // Colours read before a problem in the file are still applied; the rest keep their
        // defaults.
        applySettings(*c, entries.value(app::coloursFile()), true);
    } else {
        if (!coloursProblem.isEmpty())
            notTaken << coloursProblem;
        report << QStringLiteral("boja.mem: nema je u mapi; nova mapa ima zadane boje.");
    }
}

// Relies on taken being complete, so it must run after the tables and settings have been read.
void Migration::listUntaken()
{
    // The same names are listed in copyRest(), which does the copying. A name added there but not
    // here would be both copied and reported as left behind.
    for (const QString& name :
         {QStringLiteral("nsl2mjv"), QStringLiteral("stil.css"), QStringLiteral("listfile.txt"),
          QStringLiteral("0108"), QStringLiteral("0912")})
        taken.insert(name);
    QStringList orders, others;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (taken.contains(it.key())) {
            // Only order files of tables that were read are in taken; one belonging to no such
            // table is listed with the other unused files.
            if (it.key().endsWith(QLatin1String(".cdx")) || it.key().endsWith(QLatin1String(".idx")))
                orders << it.value();
            continue;
        }
        others << it.value();
    }
    // A QHash gives its entries in no fixed order; sorting keeps the message the same from run to
    // run.
    others.sort();
    if (!orders.isEmpty())
        report << QStringLiteral("Datoteke redoslijeda (.cdx) se ne čitaju: program redoslijede slaže sam.");
    if (!others.isEmpty())
        notTaken << QStringLiteral("Nije preneseno iz mape (program ih ne koristi): %1.")
                        .arg(others.join(QStringLiteral(", ")));
}

// Copies a file or a folder with all it holds; links and special files are not followed but named
// in skipped.
void copyTree(const QString& source, const QString& target, QStringList& skipped)
{
    const QFileInfo info(source);
    // The link test is needed besides the other two because isDir() and isFile() answer for the
    // link's target. Leaving links out also keeps the recursion from going round in a loop.
    if (platform::isLink(info) || (!info.isDir() && !info.isFile())) {
        skipped << QDir::toNativeSeparators(source);
        return;
    }
    if (info.isDir()) {
        // mkpath() also succeeds when the folder is already there, so its contents are then simply
        // added to.
        if (!QDir().mkpath(target))
            throw std::runtime_error(QStringLiteral("Mapa %1 se ne može napraviti.")
                                         .arg(QDir::toNativeSeparators(target))
                                         .toStdString());
        for (const QString& name : platform::folderEntriesUnmarked(source))
            copyTree(QDir(source).filePath(name), QDir(target).filePath(name), skipped);
        return;
    }
    // Read without the mark of a read, so the earlier folder keeps every time of its files.
    platform::saveFileSafely(target, platform::readWholeFileUnmarked(source, tableFileLimit));
}

void Migration::copyDataFileList(const QString& target)
{
    // The backup packs the files the list names: the earlier tables it names are not in the new
    // folder, and the new folder's own data files must be in it, or a backup would leave out the
    // database. The school's other lines stay as they are.
    QSet<QString> brought;
    // Built from the tables actually brought over, so a line naming some other table's file stays
    // in the list.
    for (const TableMove& m : moves)
        for (const char* ext : {".dbf", ".fpt", ".dbt", ".cdx", ".idx"})
            brought.insert(m.def->name + QString::fromLatin1(ext));
    QList<QByteArray> kept;
    QSet<QString> named;
    for (QByteArray line :
         platform::readWholeFileUnmarked(path(QStringLiteral("listfile.txt")), tableFileLimit).split('\n')) {
        // Splitting at the line feed leaves the carriage return of a Windows line; it goes here,
        // since one is added to each line when the list is put together.
        if (line.endsWith('\r'))
            line.chop(1);
        // The trimmed lower-case name serves only for comparing; the line itself is kept as
        // written. With cov1 brought over, " COV1.DBF " is compared as cov1.dbf and dropped.
        const QString name = QString::fromLatin1(line).trimmed().toLower();
        if (name.isEmpty() || brought.contains(name))
            continue;
        named.insert(name);
        kept << line;
    }
    QStringList added;
    for (const QString& file : dataFiles())
        if (!named.contains(file.toLower())) {
            // Only files the list did not already name are added, so none of the program's own
            // appears twice through this step.
            kept << file.toUtf8();
            added << file;
        }
    QByteArray bytes;
    for (const QByteArray& line : kept)
        bytes += line + "\r\n";
    platform::saveFileSafely(target, bytes);
    report << QStringLiteral(
                  "%1: preuzeta; popis sad navodi i datoteke ovog programa (%2), a ne tablice ranije "
                  "verzije.")
                  .arg(entries.value(QStringLiteral("listfile.txt")), added.join(QStringLiteral(", ")));
}

void Migration::copyRest(const QString& staging)
{
    const QDir target(staging);
    for (const QString& name :
         {QStringLiteral("nsl2mjv"), QStringLiteral("stil.css"), QStringLiteral("listfile.txt"),
          QStringLiteral("0108"), QStringLiteral("0912")}) {
        if (!has(name))
            continue;
        // Only a regular file can be rewritten line by line; a folder of this name goes through
        // copyTree() like the other entries.
        if (name == QLatin1String("listfile.txt") && QFileInfo(path(name)).isFile()) {
            copyDataFileList(target.filePath(name));
            continue;
        }
        QStringList skipped;
        copyTree(path(name), target.filePath(name), skipped);
        if (!skipped.isEmpty())
            notTaken << QStringLiteral("Nije kopirano (poveznica ili posebna datoteka): %1.")
                            .arg(skipped.join(QStringLiteral(", ")));
        // The ending depends on what was copied: "kopirana mapa" for a folder, "kopirano" for
        // anything else.
        report << QStringLiteral("%1: kopiran%2.")
                      .arg(entries.value(name),
                           QFileInfo(path(name)).isDir() ? QStringLiteral("a mapa") : QStringLiteral("o"));
    }
}

// Makes a complete school in staging: an empty one first, whose database then receives the tables,
// followed by the settings, the colours and the other files. It reports failure by throwing, and
// run() then removes the folder.
void Migration::build(const QString& staging)
{
    createWorkfolder(staging, false);
    {
        // The inner block destroys the store before the folder is renamed; Windows does not rename
        // a folder while a file in it is open.
        store::Store st(staging);
        st.openDatabase();
        for (const TableMove& m : moves) {
            // Goes by the table's name in the store, with the columns gathered from the file,
            // which may be more or fewer than the store defines.
            store::fillTable(st, m.def->name, m.columns, m.records);
            if (hooks.tableWritten)
                hooks.tableWritten(m.def->name, int(m.records.size()));
        }
    }
    try {
        settings.save(QDir(staging).filePath(app::settingsFile()));
        settings.saveColours(QDir(staging).filePath(app::coloursFile()));
    } catch (const app::SettingsError& e) {
        // Passed on as a runtime_error, which the handler in run() catches along with the other
        // failures.
        throw std::runtime_error(e.what());
    }
    copyRest(staging);
}

// The new folder is built beside its place under a hidden name that carries the run's temporary
// prefix, so that a later migration can tell a killed run's half-built folder from a running one's.
QString stagingLead(const QFileInfo& target)
{
    return QStringLiteral(".%1.prijenos-").arg(target.fileName());
}

QString stagingFolderFor(const QString& to)
{
    const QFileInfo target(to);
    // Staying in the target's own parent keeps the final rename within one folder, so it need not
    // copy data between file systems.
    const QDir parent = target.dir();
    for (int tries = 0; tries < 100; ++tries) {
        // The random number is written as eight hexadecimal digits with leading zeros: 6699
        // becomes 00001a2b. removeStagingLeftovers() looks for exactly this ending, so the two
        // must change together.
        const QString name =
            stagingLead(target) + platform::temporaryPrefix()
            + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // mkdir() fails when the name exists, so success means that this run made the folder and
        // may remove it later. After 100 failed tries, as in a parent that cannot be written, the
        // function throws.
        if (parent.mkdir(name))
            return parent.filePath(name);
    }
    throw std::runtime_error(QStringLiteral("U mapi %1 ne može se napraviti privremena mapa.")
                                 .arg(QDir::toNativeSeparators(parent.path()))
                                 .toStdString());
}

// Removes the staging folders that killed migrations into the same folder left beside it: only
// names of stagingFolderFor's making whose run is over; a link is never followed.
void removeStagingLeftovers(const QString& to)
{
    const QFileInfo target(to);
    const QString lead = stagingLead(target);
    static const QRegularExpression ending(QStringLiteral("\\.[0-9a-f]{8}$"));
    const QFileInfoList entries =
        target.dir().entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        // All the tests must hold before anything is deleted: the lead for this very target, the
        // ending, no link, and isLeftover(), which is told where in the name the temporary prefix
        // begins.
        if (name.startsWith(lead) && ending.match(name).hasMatch() && !platform::isLink(entry)
            && platform::isLeftover(entry, lead.size()))
            QDir(entry.filePath()).removeRecursively();
    }
}

// Everything that can refuse the migration comes before the first write. Later failures arrive as
// exceptions and end in the same kind of refusal, with done left unset.
MigrationResult Migration::run()
{
    MigrationResult result;
    // Captures by reference, so it returns the lists as they stand at the moment of the call.
    const auto refused = [&] {
        result.lines = report + notTaken;
        result.refusals = refusals;
        result.refusals << QStringLiteral("Prijenos je odbijen; u mapi %1 nije napravljeno ništa.")
                               .arg(QDir::toNativeSeparators(to));
        return result;
    };
    if (!checkFolders())
        return refused();
    readTables();
    readSettings();
    listUntaken();
    // Tested only after all the reading, so the user gets the refusals of every table at once.
    if (!refusals.isEmpty())
        return refused();
    QStringList tableLines;
    for (const TableMove& m : moves) {
        // With 120 records of which 5 are deleted, the line gives 120, 115 and 5.
        QString line = QStringLiteral("%1 → %2: zapisa %3 (neobrisanih %4, obrisanih %5).")
                           .arg(m.file, m.def->name)
                           .arg(m.records.size())
                           .arg(qsizetype(m.records.size()) - m.deleted)
                           .arg(m.deleted);
        if (!m.absent.isEmpty())
            line += QStringLiteral(" U tablici nema polja %1; u novoj su prazna.")
                        .arg(m.absent.join(QStringLiteral(", ")));
        tableLines << line;
    }
    // Table lines go ahead of the notes gathered while reading; what copyRest() reports is
    // appended after them.
    report = tableLines + report;

    QString staging;
    try {
        // The staging folder is made with mkdir(), which creates one level only, so the parent
        // must exist by now.
        if (!QDir().mkpath(QFileInfo(to).dir().absolutePath()))
            throw std::runtime_error(QStringLiteral("Mapa %1 se ne može napraviti.")
                                         .arg(QDir::toNativeSeparators(QFileInfo(to).dir().absolutePath()))
                                         .toStdString());
        // Done before this run has a staging folder of its own beside the target.
        removeStagingLeftovers(to);
        staging = stagingFolderFor(to);
        build(staging);
        // The whole school goes into its place at once; an empty folder of that name gives way.
        if (QFileInfo(to).isDir())
            QDir().rmdir(to);
        // rmdir() removes only an empty folder. If something was put into the target since the
        // check, the folder stays, the rename fails and those files are left alone.
        if (!QDir().rename(staging, to))
            throw std::runtime_error(QStringLiteral("Mapa %1 se ne može preimenovati u %2.")
                                         .arg(QDir::toNativeSeparators(staging), QDir::toNativeSeparators(to))
                                         .toStdString());
    } catch (const std::exception& e) {
        // Empty when the failure came before the staging folder was made; then there is nothing to
        // remove.
        if (!staging.isEmpty())
            QDir(staging).removeRecursively();  // the folder this run made, nothing else
        refusals << QString::fromUtf8(e.what());
        return refused();
    }
    // Set only after the rename, so a caller that sees it can count on the school being in place.
    result.done = true;
    result.lines = report + notTaken;
    result.lines << QStringLiteral(
                        "Podaci su preneseni u mapu %1; pri prvom pokretanju program iznova numerira "
                        "retke obračuna.")
                        .arg(QDir::toNativeSeparators(to));
    return result;
}

}  // namespace

// One of the three tables is enough, in any letter case. This program's own database in the folder
// decides against it, even beside old tables, and a folder that merely bears a table's name does
// not count.
bool holdsEarlierVersion(const QString& dir)
{
    const QHash<QString, QString> entries = entriesByLowerName(dir);
    if (entries.contains(store::Store::databaseName()))
        return false;
    for (const char* table : {"cov1.dbf", "cov2.dbf", "promet.dbf"})
        if (entries.contains(QString::fromLatin1(table))
            && QFileInfo(QDir(dir).filePath(entries.value(QString::fromLatin1(table)))).isFile())
            return true;
    return false;
}

// A new Migration for each call, so no messages or tables carry over from one run to the next.
MigrationResult migrateEarlierVersion(const QString& from, const QString& to, const MigrationHooks& hooks)
{
    return Migration(from, to, hooks).run();
}

}  // namespace shell
