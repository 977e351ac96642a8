// Start-up, opening the tables, finding a pupil and replacing over a register on the large folder.
//
// The start-up is timed beside its floor: a bare Qt window with six buttons (floor/sixbuttons.cpp),
// started the same way in turns within one run. What a profile of the start on the demo school
// found (valgrind --tool=callgrind, instructions; perf has no counters on this machine), before the
// changes: 123 M instructions against the floor's 52 M.
// - The dynamic loader: 45 M against 15 M. The program loaded 80 shared objects against the floor's
//   48; libcurl alone brought in some 25 (OpenSSL, GnuTLS, Kerberos, LDAP, SSH, RTMP ...), each
//   relocated and searched by every later symbol lookup; the same six buttons linked with the
//   program's libraries started in 31 ms against 21 ms, 7 ms of that curl's. The curl transfers
//   are now a module loaded at the first transfer (platform/networkmodule.cpp): 55 objects.
// - The program's icon: 12 M, its six PNG pictures decoded when the icon was made. They are now
//   decoded when a window system first asks for them (app/programicon.cpp).
// - Fontconfig's set read and the font database filled: about 30 M, once, the same in the floor
//   (the main menu's first size hint); the second parse seen in traces is fontconfig's own
//   include of conf.d, not a second read. Left as it is.
// - The tables of the demo school opened: 15 M (startUp, most of it Table::load).
// After the changes: 91 M; the start in 1.7 times the floor (32 against 18 ms, fastest runs).
// What is left above the floor: the loader, 29 M against 15 M (Qt PrintSupport, SQLite, libzip,
// libsodium, pugixml and xcb, and the program's own symbols); the tables opened, 15 M, a third of
// it preparing SQL statements; the settings read and checked, 4 M. Qt PrintSupport, used only by
// the print dialog and the registration form, is the next candidate for a module of its own.
// Measured again after the yearly computation's change (callgrind, the demo school): 94.4 M
// instructions against the floor's 53.4 M, 1.77 times. The loader's relocations 29.5 M against
// 14.8 M (both programs are linked with BIND_NOW, which stays: lazy binding would give up the
// read-only relocations); fontconfig's set 24 M and the main menu's first size hint, the same in
// both; startUp 16.8 M (the tables opened 7.7 M, of it 4.3 M sqlite3_prepare_v2; the settings
// read, checked and their safety copy written 4.4 M). Reaching 1.5 times means cutting some 14 M:
// the loader's share of Qt PrintSupport and of the libraries only transfers, backups and imports
// use, and the statements prepared at the first use of a table rather than at its opening.
// The statements kept for reuse were already prepared at their first use; what each opening
// prepared was its read and a listing of its columns (pragma_table_info) to check them. The read
// prepared now checks the columns itself (each result column named as declared), the listing only
// where it does not: 96.1 M before (this run's count; the floor 53.3 M, 1.80 times), 93.0 M after
// (1.74 times); startUp 18.5 M to 15.4 M, 17 tables opened, sqlite3_prepare_v2 4.4 M to 3.4 M.
// The loader's share, measured by preloading into the bare window what only the program loads
// (seven objects more, 54 against 47): libzip with the libcrypto and libbz2 it brings 4.9 M
// (libcrypto alone binds 3,400 symbols, a fifth of all), Qt PrintSupport 1.6 M; SQLite, libsodium
// and pugixml the rest. So the next steps, each a module loaded at first use like the transfers'
// (the archives: backups, imports, the workbook; the printer and its dialog), give some 6.5 M,
// about 1.62 times; the rest of startUp is the catalogue read twice (the work folder checked,
// then opened: 1.2 M each), the settings' safety copy made through QJsonObject (2.3 M, 89
// entries) and the cursors put on each table's first record in its order (1.2 M, the sort).
// The next round, each step measured on its own (callgrind, the demo school, the floor 53.3 M):
// - 93.6 M before (1.76 times). The archives' work is now the module veskora_zip, loaded at the
//   first archive (archive/zipengine.h): 84.9 M. It gave more than the preloading had shown (8.7 M
//   against 4.9 M): libzip stood in the program's list before libstdc++ and libc, so every lookup
//   of their symbols passed it, libcrypto and libbz2 first.
// - The earlier staging folders were looked for with Qt's listing of the system's temporary folder,
//   which gathers the details of every entry and sorts them; that folder held 337 entries of other
//   programs here (1.8 M). Only the names are read now (platform::entryNamesStartingWith): 83.1 M.
// - The printer and its dialog are the module veskora_print (app/printer.h): 81.6 M.
// - The settings files' JSON text is written directly (app/settingsjson.h, the same bytes as Qt's
//   indented document): the safety copy renewed at every start went from 2.3 M to 0.2 M, 79.5 M.
// - The database that the check of the working folder opened is the one the start goes on with
//   (Store::takeDatabase): the catalogue is read once, 78.1 M.
// After: 78.1 M against 53.3 M, 1.46 times (12 shared objects linked, 50 loaded against 47). What is
// left above the floor: the loader, 19.5 M against 14.8 M (SQLite, libsodium, pugixml and the
// program's own 1,300 imports; pugixml, which only the workbook uses, would be the next module,
// about 0.9 M); startUp, 10.9 M (the tables read, 7.8 M, most of it Table::load and its SQL; the
// settings read and checked, 2.5 M); the first paint of the main menu, 6.5 M against the floor's
// 1.3 M (more and wider buttons drawn by Fusion, the same pixels as before). The cursors' first
// sort is some 0.3 M: the 1.2 M counted above was callgrind's inclusive count through a cycle.
// By the clock the ratio stayed above the instructions' (this benchmark 1.5 to 1.64 times on the
// shared machine, 29 against 18 ms at best): perf stat counted 1,540 page faults against 1,120 and
// 18 context switches against none. The program starts no thread; its waits were the four syncs
// of the safe saves (the safety copy at the start, the settings' listing at the end, each file and
// its folder), which wrote the bytes the files held. A settings file that holds them already is
// now left as it is: no context switch, 1.40 times by the clock (26 against 18.5 ms), the peak
// memory on the large folder 61.6 MB.
// Measured again (78.4 M instructions against 53.4 M, 1.47 times; perf stat over 30 starts: 32.5
// against 19.1 ms of processor time, 1,530 against 1,122 page faults, no context switch; perf record
// at 20 kHz, the program's samples beyond the floor's): the kernel over a quarter (mapping more of
// the libraries' pages, the heap, the database's write-ahead files made and removed), SQLite a
// fifth (the catalogue parsed, 17 reads prepared and stepped), the loader and Qt Core a seventh each
// (Qt Core's spread, string comparisons the most), the C library and the program's own code a tenth
// each, the main menu's painting (more buttons than the floor's six, 6.4 M instructions against
// 1.3 M) the rest. No single part is left that would move the ratio by a tenth. On the shared
// machine the median of the pairs' ratios read 1.39 with the load about 1, and 1.55 to 1.66 while
// other builds ran: the program's larger share of page faults and file mappings is what a busy
// machine slows most.
#include "inturns.h"
#include "largefolder.h"

#include "app/app.h"
#include "shell/startup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

std::unique_ptr<app::App> openApp(const QString& dir)
{
    auto a = std::make_unique<app::App>(dir, std::make_unique<platform::RecordingPlatform>(),
                                        std::make_unique<app::ScriptedInteraction>());
    shell::startUp(*a);
    return a;
}

// Runs the program until its main menu is shown; the time and the peak memory of that one process.
struct StartUpRun {
    double seconds = 0;
    long peakKb = 0;
    bool ok = false;
};

StartUpRun startProgram(const QByteArrayList& arguments)
{
    std::vector<char*> argv;
    for (const QByteArray& a : arguments)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    StartUpRun run;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = double(t.nsecsElapsed()) / 1e9;
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

QByteArrayList programStart(const QString& dir)
{
    return {QByteArrayLiteral(VESKORA_BINARY), "--workdir", dir.toLocal8Bit(), "--quit-after-start"};
}

// The start on the demo school beside the bare window, in turns (inturns.h).
void StartUpBesideABareWindow(benchmark::State& state)
{
    const QString demo = QDir::temp().filePath(QStringLiteral("veskora-bench-demo"));
    // Made by the program itself, so that this process stays small for the peak memory below.
    if (!QFileInfo::exists(QDir(demo).filePath(QStringLiteral("veskora.db"))))
        startProgram({QByteArrayLiteral(VESKORA_BINARY), "init", demo.toLocal8Bit(), "--demo"});
    const QByteArrayList floor{QByteArrayLiteral(SIX_BUTTONS_BINARY)};
    bench::InTurns turns;
    for (auto _ : state) {
        const StartUpRun program = startProgram(programStart(demo));
        const StartUpRun bare = startProgram(floor);
        if (!program.ok || !bare.ok) {
            state.SkipWithError(program.ok ? "the bare window did not start" : "the program did not start");
            return;
        }
        state.SetIterationTime(program.seconds);
        turns.add(program.seconds, bare.seconds);
    }
    turns.report(state, "program", "floor", "ratio");
    state.SetLabel("demo school; target ratio_median <= 1.5");
}
BENCHMARK(StartUpBesideABareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);

void StartUpToMainMenu(benchmark::State& state)
{
    const QString dir = bench::largeFolder();
    long peakKb = 0;
    for (auto _ : state) {
        const StartUpRun run = startProgram(programStart(dir));
        state.SetIterationTime(run.seconds);
        if (!run.ok)
            state.SkipWithError("the program did not start");
        peakKb = std::max(peakKb, run.peakKb);
    }
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
    state.SetLabel("large folder; target < 500 ms; peak memory target <= 66 MB");
}
BENCHMARK(StartUpToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// reopenTables over the file as it is (after a copy to a memory stick), and after the file was closed
// and opened again (after a load from one): every record read anew.
void ObazeWithRenumbering(benchmark::State& state)
{
    const bool fileReopened = state.range(0) == 1;
    auto a = openApp(bench::largeFolder());
    for (auto _ : state) {
        if (fileReopened)
            a->store.close();
        a->reopenTables();
    }
    state.SetLabel(fileReopened ? "file opened again, every record read; target < 150 ms"
                                : "over the unchanged file; target < 150 ms");
}
BENCHMARK(ObazeWithRenumbering)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void FindPupilByCode(benchmark::State& state)
{
    auto a = openApp(bench::largeFolder());
    store::Table& reg = a->store.table(QStringLiteral("cov1"));
    int n = 0;
    for (auto _ : state) {
        const QString code = QString::number(1 + (n++ * 7919) % 10000);
        benchmark::DoNotOptimize(reg.findEqual(QStringLiteral("scov"), code));
    }
    state.SetLabel("target < 5 us");
}
BENCHMARK(FindPupilByCode)->Unit(benchmark::kMicrosecond);

void ReplaceOverWholeRegister(benchmark::State& state)
{
    auto a = openApp(bench::largeFolder());
    store::Table& reg = a->store.table(QStringLiteral("cov2"));
    bool mark = true;
    for (auto _ : state) {
        reg.replaceWhere({}, QVariantMap{{QStringLiteral("selekt"), mark}});
        mark = !mark;
    }
    state.SetLabel("target < 100 ms");
}
BENCHMARK(ReplaceOverWholeRegister)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
