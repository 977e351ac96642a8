// The imports from the school registry: the comparison of a whole school's report with a full
// register, and the class import of a large class list, each from the file on disc to the
// committed transaction.
#include "largefolder.h"

#include "app/app.h"
#include "app/cp1250.h"
#include "registry/registryimport.h"
#include "shell/startup.h"
#include "shell/workfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times two registry imports on a register filled beforehand. RegistryFolder creates a working
// folder, fills it and only then opens the App on it; its write() puts the import text on disc in
// code page 1250 and returns the path that the import functions take. Making the text and the file
// stays outside the measured time in both benchmarks. The App is the last member, so it is closed
// before the temporary directory is deleted.
struct RegistryFolder {
    QTemporaryDir tmp;
    QString dir = QDir(tmp.path()).filePath(QStringLiteral("skola"));
    std::unique_ptr<app::App> app;
    explicit RegistryFolder(int pupils)
    {
        shell::createWorkfolder(dir, false);
        bench::fillLargeFolder(dir, {pupils, 0});
        app = std::make_unique<app::App>(dir, std::make_unique<platform::RecordingPlatform>(),
                                         std::make_unique<app::ScriptedInteraction>());
        shell::startUp(*app);
    }
    QString write(const QString& name, const QString& text) const
    {
        const QString path = QDir(dir).filePath(name);
        QFile f(path);
        // Opening for writing empties an existing file, so a name can be used again for the next
        // pass.
        f.open(QIODevice::WriteOnly);
        f.write(app::cp1250::encode(text));
        return path;
    }
};

void CompareReportWithRegister(benchmark::State& state)
{
    const int lines = int(state.range(0));
    // One number sets both the lines of the report and the pupils of the register, so each line
    // has its pupil.
    RegistryFolder folder(lines);
    // Every pupil of the register found by its OIB, with new names, address and parents.
    QString text = QStringLiteral("Popis učenika\r\nGroup1,Razred,Odjel\r\n");
    for (int n = 1; n <= lines; ++n)
        text += QStringLiteral(
                    "%1,%2,a,,Ime%1,Prezime%1,,%3,,14.05.2008.,,,M,,,Ulica %1,51000,Rijeka,,,Ivan,,Horvat,"
                    "Marija,,Kova~,,\r\n")
                    .arg(n)
                    .arg(n % 4 + 1)
                    .arg(10000000000LL + n);
    const QString path = folder.write(QStringLiteral("e-matica.csv"), text);
    registry::ImportCounts counts;
    for (auto _ : state)
        counts = registry::compareFile(*folder.app, app::Half::First, path);
    state.counters["lines"] = lines;
    state.counters["pupils"] = double(folder.app->store.table(QStringLiteral("cov1")).count());
    state.counters["added"] = counts.added;
    state.SetLabel("a report of 5,000 lines into a register of 5,000 pupils; target < 1 s");
}
// The label names 5,000 in fixed text, so a change of this argument needs a change there.
BENCHMARK(CompareReportWithRegister)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);

void ImportClassList(benchmark::State& state)
{
    const int lines = int(state.range(0));
    RegistryFolder folder(5000);
    // Counts on through all passes, so no code or OIB comes twice: the first pass uses 100000 to
    // 100999, the tenth ends at 109999. The OIBs start from 20000000000, apart from the range the
    // report above uses for the register's pupils.
    int next = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        QString text = QStringLiteral("sifra;OIB;prezime;ime;datum;spol;otac;otac2;majka;majka2\r\n");
        for (int i = 0; i < lines; ++i, ++next)
            text += QStringLiteral("%1;%2;Prezime%1;Ime;2008-05-14;M;Ivan;Prezime%1;Marija;Kova~\r\n")
                        .arg(next)
                        .arg(20000000000LL + next);
        const QString path = folder.write(QStringLiteral("razred.csv"), text);
        state.ResumeTiming();
        // The folder is not made anew between passes, so each import meets the register as the
        // earlier ones left it.
        benchmark::DoNotOptimize(
            registry::importClassFile(*folder.app, app::Half::First, path, QStringLiteral("1.A")));
    }
    state.counters["lines"] = lines;
    state.SetLabel("a class list of 1,000 lines into a register of 5,000 pupils; target < 200 ms");
}
BENCHMARK(ImportClassList)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
