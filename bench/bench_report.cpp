// The yearly computation report on large working folders. YearlyReportPage is the report: the
// whole of "piši" before the viewer (the list with every pupil's bases, the page ispis.html
// written). Targets: 10,000 pupils per register and 20,000 rows under 200 ms; ten times the data
// under twelve times the time of the smaller folder (the "x_of_small" counter, from the fastest
// runs of each size; the time column is the mean).
// YearlyComputation is its first part alone: ten times the data under eleven times the time.
// Its steps are linear but for the sort of the codes (n log n). Timed step by step (10,000 against
// 100,000 pupils per register, ms): the registers read into codes and keys 7 against 120, the
// practice-days rows added up 3.4 against 57, the sort 1.2 against 27, the list 2 against 23.
// The first two grow 17 times: both look every code up in a hash of all codes, which fits the
// processor's second-level cache at 10,000 pupils and not at 100,000, so every lookup then waits
// for memory. A loaded machine hides it (its runs are slow at both sizes); an idle one shows 15
// to 22 times. The next step is an index of the codes that is walked in order (the records'
// codes sorted once, the rows of promet matched by a merge) instead of a hash.
#include "largefolder.h"

#include "app/app.h"
#include "computation/basis.h"
#include "computation/yearlyreport.h"
#include "shell/startup.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>

namespace {

std::unique_ptr<app::App> openFolder(int pupils)
{
    const QString dir = bench::largeFolder({pupils, 2 * pupils});
    auto a = std::make_unique<app::App>(dir, std::make_unique<platform::RecordingPlatform>(),
                                        std::make_unique<app::ScriptedInteraction>());
    shell::startUp(*a);
    return a;
}

// The fastest run of each benchmark and size, in seconds, for the comparison of the sizes: the
// fastest runs show the work itself; a run can only be slowed by what else the machine does.
std::map<std::pair<QString, int>, double>& fastest()
{
    static std::map<std::pair<QString, int>, double> m;
    return m;
}

template <typename Work>
void measure(benchmark::State& state, const char* name, bool targets, Work work)
{
    const int pupils = int(state.range(0));
    auto a = openFolder(pupils);
    double best = 1e9;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        work(*a);
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
    }
    fastest()[{QString::fromLatin1(name), pupils}] = best;
    state.counters["fastest_ms"] = best * 1000;
    state.counters["pupils_listed"] = double(computation::computeYear(*a).pupils.size());
    const auto small = fastest().find({QString::fromLatin1(name), 10000});
    if (pupils != 10000 && small != fastest().end())
        state.counters["x_of_small"] = best / small->second;
    if (!targets)
        state.SetLabel(pupils == 10000 ? "part of the report" : "target x_of_small <= 11 (fastest runs)");
    else
        state.SetLabel(pupils == 10000 ? "target < 200 ms" : "target x_of_small < 12 (fastest runs)");
}

void YearlyComputation(benchmark::State& state)
{
    measure(state, "computation", false,
            [](app::App& a) { benchmark::DoNotOptimize(computation::computeYear(a)); });
}
BENCHMARK(YearlyComputation)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

void YearlyReportPage(benchmark::State& state)
{
    measure(state, "page", true,
            [](app::App& a) { benchmark::DoNotOptimize(computation::writeYearlyReport(a)); });
}
BENCHMARK(YearlyReportPage)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

}  // namespace
