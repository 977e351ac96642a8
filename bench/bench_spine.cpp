// Start-up, opening the tables, finding a pupil and replacing over a register on the large folder.
#include "largefolder.h"

#include "app/app.h"
#include "shell/startup.h"

#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

std::unique_ptr<app::App> openApp(const QString& dir)
{
    auto a = std::make_unique<app::App>(dir, std::make_unique<platform::RecordingPlatform>(),
                                        std::make_unique<app::ScriptedInteraction>());
    shell::startUp(*a);
    return a;
}

void StartUpToMainMenu(benchmark::State& state)
{
    const QString dir = bench::largeFolder();
    long peakKb = 0;
    for (auto _ : state) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral(VESKORA_BINARY), {QStringLiteral("--workdir"), dir, QStringLiteral("--quit-after-start")});
        p.waitForFinished(30000);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (p.exitCode() != 0)
            state.SkipWithError("the program did not start");
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
    state.SetLabel("target < 500 ms; peak memory target < 150 MB");
}
BENCHMARK(StartUpToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void ObazeWithRenumbering(benchmark::State& state)
{
    auto a = openApp(bench::largeFolder());
    for (auto _ : state)
        a->obaze();
    state.SetLabel("target < 150 ms");
}
BENCHMARK(ObazeWithRenumbering)->Unit(benchmark::kMillisecond)->Iterations(5);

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
