// Start-up, opening the tables, finding a pupil and replacing over a register on the large folder.
#include "largefolder.h"

#include "app/app.h"
#include "shell/startup.h"

#include <QElapsedTimer>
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

StartUpRun startProgram(const QString& dir)
{
    const QByteArray program = QByteArrayLiteral(VESKORA_BINARY);
    const QByteArray folder = dir.toLocal8Bit();
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("--workdir"),
                    const_cast<char*>(folder.constData()), const_cast<char*>("--quit-after-start"), nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    StartUpRun run;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = double(t.nsecsElapsed()) / 1e9;
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void StartUpToMainMenu(benchmark::State& state)
{
    const QString dir = bench::largeFolder();
    long peakKb = 0;
    for (auto _ : state) {
        const StartUpRun run = startProgram(dir);
        state.SetIterationTime(run.seconds);
        if (!run.ok)
            state.SkipWithError("the program did not start");
        peakKb = std::max(peakKb, run.peakKb);
    }
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
    state.SetLabel("target < 500 ms; peak memory target < 150 MB");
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
