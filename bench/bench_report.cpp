// The yearly computation report on large working folders: the list of reported pupils with every
// pupil's bases, and the whole of "piši" (the computation and the page ispis.html written).
// Targets: 10,000 pupils per register and 20,000 rows under 200 ms; ten times the data under
// twelve times the time of the smaller folder (the "x_of_small" counter).
#include "largefolder.h"

#include "app/app.h"
#include "computation/basis.h"
#include "computation/yearlyreport.h"
#include "shell/startup.h"

#include <QElapsedTimer>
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

// Mean seconds per run of each benchmark and size, for the comparison of the sizes.
std::map<std::pair<QString, int>, double>& means()
{
    static std::map<std::pair<QString, int>, double> m;
    return m;
}

template <typename Work>
void measure(benchmark::State& state, const char* name, Work work)
{
    const int pupils = int(state.range(0));
    auto a = openFolder(pupils);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        work(*a);
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double mean = total / double(state.iterations());
    means()[{QString::fromLatin1(name), pupils}] = mean;
    state.counters["pupils_listed"] = double(computation::computeYear(*a).pupils.size());
    if (pupils == 10000) {
        state.SetLabel("target < 200 ms");
    } else {
        const auto small = means().find({QString::fromLatin1(name), 10000});
        if (small != means().end())
            state.counters["x_of_small"] = mean / small->second;
        state.SetLabel("target x_of_small < 12");
    }
}

void YearlyComputation(benchmark::State& state)
{
    measure(state, "computation", [](app::App& a) { benchmark::DoNotOptimize(computation::computeYear(a)); });
}
BENCHMARK(YearlyComputation)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void YearlyReportPage(benchmark::State& state)
{
    measure(state, "page", [](app::App& a) { benchmark::DoNotOptimize(computation::writeYearlyReport(a)); });
}
BENCHMARK(YearlyReportPage)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
