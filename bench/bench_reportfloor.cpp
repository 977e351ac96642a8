// The yearly report of the large folder beside a floor: SQLite's own shell printing the same
// per-pupil table (names, each month's days and amount, the total, in the report's order) from the
// same file as HTML. Both run as programs of their own, from a cold start to the page written, in
// turns within one run, so the ratio compares like with like. Target: ratio <= 1.25 (the median of
// the pairs' ratios, inturns.h), on 10,000 and on 100,000 pupils per register; on the smaller
// folder the start of the program weighs more.
// After the yearly computation's change (bench_report.cpp) one run of the bench on the shared
// machine gave 1.24 on 10,000 (167 against 135 ms) and 1.20 on 100,000 (1630 against 1359 ms);
// the load moves both by a few hundredths between runs.
// A profile of `veskora report` on 10,000 pupils (perf, call graphs from DWARF; 140-180 ms in all):
// the tables read at the start 47 % (SQLite's steps, the texts made, the columns grown by doubling:
// each doubling moved every record read so far), the dynamic loader 9 %, the page's HTML 9 %, its
// write 13 % (8.2 MB against sqlite3's 4.1 MB of HTML: 19 ms in write(), 7 ms in fsync), the
// computation 5 %, the tables freed at the end 4.5 %. The page's size and its safe save stay.
// Changed: the computation (bench_report.cpp: 14 -> 8 ms at 10,000, 190 -> 95 ms at 100,000); the
// store's reading of a table, whose columns now take the highest record number's size at once; the
// pupils' rows written as bytes with their values alone encoded (Printout::encodedLine), where a
// row was built as text and then encoded whole (YearlyReportPage at 10,000: 38 -> 28 ms).
// Afterwards runs of this benchmark minutes apart gave 0.98 to 1.06 on 10,000 (113-132 against
// 115-124 ms) and 1.03 to 1.08 on 100,000.
#include "inturns.h"
#include "largefolder.h"

#include "app/app.h"
#include "computation/basis.h"
#include "shell/startup.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a program with its output into a file; the seconds it took, negative when it failed.
double runTimed(const QByteArrayList& arguments, const QByteArray& output)
{
    std::vector<char*> argv;
    for (const QByteArray& a : arguments)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The report's table in SQL: every pupil code of both registers (cov2 without the pupils flagged
// pobrisan), its name, the days of each month over every live row of promet, the month's amount
// at the daily basis, and the year's total, ordered by surname, first name and code.
QByteArray floorQuery(const computation::BasisRule& rule)
{
    QStringList sums, columns;
    for (int m = 1; m <= 12; ++m) {
        sums << QStringLiteral("sum(dana%1) AS d%1").arg(m);
        columns << QStringLiteral("coalesce(d%1,0)").arg(m)
                << QStringLiteral("printf('%.2f', coalesce(d%1,0) * %2 / 100.0)").arg(m).arg(rule.daily(m));
    }
    QStringList total;
    for (int m = 1; m <= 12; ++m)
        total << QStringLiteral("coalesce(d%1,0) * %2").arg(m).arg(rule.daily(m));
    return QStringLiteral(
               "WITH pupils AS (SELECT scov, prezcov, imecov FROM cov1 WHERE deleted = 0"
               " UNION ALL SELECT scov, prezcov, imecov FROM cov2 WHERE deleted = 0 AND pobrisan = 0),"
               " codes AS (SELECT scov, min(prezcov) AS prezcov, min(imecov) AS imecov FROM pupils GROUP BY "
               "scov),"
               " days AS (SELECT scov, %1 FROM promet WHERE deleted = 0 GROUP BY scov)"
               " SELECT c.prezcov, c.imecov, c.scov, %2, printf('%.2f', (%3) / 100.0)"
               " FROM codes c LEFT JOIN days d ON d.scov = c.scov ORDER BY c.prezcov, c.imecov, c.scov;")
        .arg(sums.join(QStringLiteral(", ")), columns.join(QStringLiteral(", ")),
             total.join(QStringLiteral(" + ")))
        .toUtf8();
}

void YearlyReportBesideSqliteFloor(benchmark::State& state)
{
    const int pupils = int(state.range(0));
    const QString dir = bench::largeFolder({pupils, 2 * pupils});
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite.isEmpty()) {
        state.SkipWithError("sqlite3 is not installed (scripts/install-deps)");
        return;
    }
    double minimum = 0;
    {
        app::App a(dir, std::make_unique<platform::RecordingPlatform>(),
                   std::make_unique<app::ScriptedInteraction>());
        shell::startUp(a);
        minimum = a.settings.number(QStringLiteral("korosnovica2"));
    }
    const QByteArrayList report{QByteArrayLiteral(VESKORA_BINARY), "report", "--workdir", dir.toLocal8Bit()};
    const QByteArrayList floor{sqlite.toLocal8Bit(), "-html",
                               (dir + QStringLiteral("/veskora.db")).toLocal8Bit(),
                               floorQuery(computation::BasisRule(minimum))};
    const QByteArray devNull = QByteArrayLiteral("/dev/null");
    const QByteArray floorPage = (dir + QStringLiteral("/floor.html")).toLocal8Bit();
    // The pages and the files that earlier benchmarks wrote reach the disk before the first run, so
    // that the report's own sync does not wait for them.
    sync();
    bench::InTurns turns;
    for (auto _ : state) {
        const double r = runTimed(report, devNull);
        const double f = runTimed(floor, floorPage);
        if (r < 0 || f < 0) {
            state.SkipWithError(r < 0 ? "veskora report failed" : "sqlite3 failed");
            return;
        }
        turns.add(r, f);
        state.SetIterationTime(r);
    }
    turns.report(state, "report", "floor", "ratio");
    state.SetLabel("target ratio_median <= 1.25");
}
BENCHMARK(YearlyReportBesideSqliteFloor)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

}  // namespace
