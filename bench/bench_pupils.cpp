// The pupil list on a register of 10,000 pupils: opening and drawing the first screenful,
// redrawing, scrolling, the display filter and in-place edits.
#include "largefolder.h"

#include "app/app.h"
#include "pupils/pupillist.h"
#include "pupils/pupilmodel.h"
#include "pupils/pupilrecords.h"
#include "shell/startup.h"
#include "shell/workfolder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using pupils::PupilModel;

// Times the pupil list through its real widgets. Except for DisplayFilterOnTheRegister, which
// works on the table alone, each benchmark opens the list with openList and grabs the grid's
// viewport in every timed pass, so drawing is part of the figure. The benchmarks that open, scroll
// or filter use bench::largeFolder(), while the cell edit and the marking work on an OwnFolder.
// The App is started before a list is made on it and is declared first, so it outlives the list.
std::unique_ptr<app::App> openApp(const QString& dir)
{
    auto a = std::make_unique<app::App>(dir, std::make_unique<platform::RecordingPlatform>(),
                                        std::make_unique<app::ScriptedInteraction>());
    shell::startUp(*a);
    return a;
}

// A folder of its own for the benchmarks that write, so the shared large folder stays as made.
struct OwnFolder {
    // Must stand before dir, whose initialiser asks it for the path. Its destructor deletes the
    // folder, so the benchmarks declare their OwnFolder ahead of the App that has it open.
    QTemporaryDir tmp;
    QString dir = QDir(tmp.path()).filePath(QStringLiteral("skola"));
    OwnFolder()
    {
        shell::createWorkfolder(dir, false);
        bench::fillLargeFolder(dir, {10000, 0});
    }
};

// The screen as the main menu opens it, at the size it has on a school's desktop.
std::unique_ptr<pupils::PupilList> openList(app::App& a)
{
    // The register is put on its first record before the list is made, so each opening starts from
    // the same place.
    store::Table& reg = a.store.table(QStringLiteral("cov1"));
    reg.first();
    auto list = std::make_unique<pupils::PupilList>(a, app::Half::First);
    list->show();
    return list;
}

// Finds a radio button by its exact caption and gives null when none matches, so a caption changed
// on the screen must be changed here too.
QRadioButton* option(pupils::PupilList& list, const QString& caption)
{
    for (QRadioButton* b : list.findChildren<QRadioButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

void PupilListOpenAndFirstScreenful(benchmark::State& state)
{
    auto a = openApp(bench::largeFolder());
    for (auto _ : state) {
        auto list = openList(*a);
        // grab() draws the viewport at once into a pixmap, without waiting for the event loop, so
        // the painting falls inside the timed pass.
        benchmark::DoNotOptimize(list->grid()->viewport()->grab());
        state.PauseTiming();
        // The list is destroyed with the clock stopped: closing is not counted, and no two lists
        // exist at once.
        list.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(a->store.table(QStringLiteral("cov1")).count());
    state.SetLabel("the screen made, shown and its grid drawn; target < 20 ms");
}
BENCHMARK(PupilListOpenAndFirstScreenful)->Unit(benchmark::kMillisecond);

void PupilListActivationAndRedraw(benchmark::State& state)
{
    auto a = openApp(bench::largeFolder());
    auto list = openList(*a);
    for (auto _ : state) {
        list->activated();
        benchmark::DoNotOptimize(list->grid()->viewport()->grab());
    }
    state.SetLabel("refresh when the screen becomes active, then draw; target < 20 ms");
}
BENCHMARK(PupilListActivationAndRedraw)->Unit(benchmark::kMillisecond);

void PupilListScrollOnePage(benchmark::State& state)
{
    auto a = openApp(bench::largeFolder());
    auto list = openList(*a);
    QScrollBar* bar = list->grid()->verticalScrollBar();
    int at = 0;
    for (auto _ : state) {
        // Wraps near the end instead of stopping there: with a page of 30 and a maximum of 9,970,
        // position 9,960 is followed by 20. The list must be longer than one page, or the maximum
        // would be zero.
        at = (at + bar->pageStep()) % bar->maximum();
        bar->setValue(at);
        benchmark::DoNotOptimize(list->grid()->viewport()->grab());
    }
    state.SetLabel("one page down and drawn; target < 20 ms");
}
BENCHMARK(PupilListScrollOnePage)->Unit(benchmark::kMillisecond);

void DisplayFilterOnTheRegister(benchmark::State& state)
{
    auto a = openApp(bench::largeFolder());
    store::Table& reg = a->store.table(QStringLiteral("cov1"));
    int shown = 1;
    for (auto _ : state) {
        // Switches between 2 and 1, starting with 2, so no pass sets the filter that the pass
        // before it left.
        shown = 3 - shown;
        pupils::applyDisplayFilter(reg, shown);
        benchmark::DoNotOptimize(reg.visible().size());
    }
    state.SetLabel("the filter set and the visible rows made; target < 20 ms");
}
BENCHMARK(DisplayFilterOnTheRegister)->Unit(benchmark::kMillisecond);

void DisplayFilterOnTheScreen(benchmark::State& state)
{
    auto a = openApp(bench::largeFolder());
    auto list = openList(*a);
    // Clicked in turn, so each click after the first moves the choice to the other option. Both
    // captions must be found, as the pointers are used unchecked.
    QRadioButton* options[] = {option(*list, QStringLiteral("prikaži samo koje rade")),
                               option(*list, QStringLiteral("prikaži sve"))};
    int n = 0;
    for (auto _ : state) {
        options[n++ % 2]->click();
        benchmark::DoNotOptimize(list->grid()->viewport()->grab());
    }
    state.counters["rows"] = double(list->model()->rowCount());
    state.SetLabel("an option clicked, the grid reloaded and drawn; target < 20 ms");
}
BENCHMARK(DisplayFilterOnTheScreen)->Unit(benchmark::kMillisecond);

void GridEditWrittenAndRedrawn(benchmark::State& state)
{
    OwnFolder folder;
    auto a = openApp(folder.dir);
    auto list = openList(*a);
    PupilModel* model = list->model();
    const QModelIndex name = model->index(5000, PupilModel::Name1);
    // The edited cell is brought into view first, so the grab after each write has the changed
    // name to draw.
    list->grid()->scrollTo(name);
    int n = 0;
    for (auto _ : state) {
        // Ime0 and Ime1 alternate, so a pass never writes the value the pass before it wrote.
        model->setData(name, QStringLiteral("Ime%1").arg(n++ % 2), Qt::EditRole);
        benchmark::DoNotOptimize(list->grid()->viewport()->grab());
    }
    state.SetLabel("a name typed into a cell, written to the file, drawn; no visible pause (< 20 ms)");
}
BENCHMARK(GridEditWrittenAndRedrawn)->Unit(benchmark::kMillisecond);

void MarkAllOnTheScreen(benchmark::State& state)
{
    OwnFolder folder;
    auto a = openApp(folder.dir);
    auto list = openList(*a);
    const QString captions[] = {QStringLiteral("označi sve"), QStringLiteral("odznači sve")};
    int n = 0;
    for (auto _ : state) {
        // The button is looked up again in each pass and the search is timed with the click.
        // Without a match the pass would only draw, so the captions must stay those of the screen.
        for (QAbstractButton* b : list->findChildren<QAbstractButton*>())
            if (b->text() == captions[n % 2]) {
                b->click();
                break;
            }
        ++n;
        benchmark::DoNotOptimize(list->grid()->viewport()->grab());
    }
    state.SetLabel("10,000 marks written in one transaction and drawn");
}
// Six passes make three markings and three unmarkings, so the figure is a mean of both.
BENCHMARK(MarkAllOnTheScreen)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
