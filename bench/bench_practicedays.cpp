// The practice-days entry screen on the large folder (20,000 rows in promet, 10,000 pupils in
// each register): drawing a screenful of the grid with a name looked up for every visible row,
// and the totals after a typed day count.
#include "largefolder.h"

#include "app/app.h"
#include "computation/entrygrid.h"
#include "computation/entrymodel.h"
#include "computation/entryscreen.h"
#include "computation/practicedays.h"
#include "shell/menusteps.h"
#include "shell/startup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<app::App> openPeriod(app::Half half)
{
    auto a = std::make_unique<app::App>(bench::largeFolder(), std::make_unique<platform::RecordingPlatform>(),
                                        std::make_unique<app::ScriptedInteraction>());
    shell::startUp(*a);
    shell::prepareComputation(*a, half);
    return a;
}

// A full-HD screenful: the grid as it stands on a maximised screen of 1920 x 1080.
struct Screenful {
    computation::EntryModel model;
    computation::EntryGrid grid;
    QPixmap canvas;
    Screenful(app::App& a) : model(a, app::halfYear(app::Half::First))
    {
        grid.setEntryModel(&model);
        grid.resize(1900, 960);
        grid.show();
        canvas = QPixmap(grid.size());
    }
    int rowsShown() { return grid.rowAt(grid.viewport()->height() - 1) - grid.rowAt(0) + 1; }
    void draw(int firstRow)
    {
        grid.scrollTo(model.index(firstRow, 0), QAbstractItemView::PositionAtTop);
        grid.render(&canvas);
    }
};

void DrawScreenfulOfTheGrid(benchmark::State& state)
{
    auto a = openPeriod(app::Half::First);
    Screenful s(*a);
    const bool cold = state.range(0) == 1;
    int first = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            computation::forgetNameLookups();  // as after a change of the register
            state.ResumeTiming();
        }
        s.draw(first);
        first = (first + 997) % std::max(1, s.model.rowCount() - 60);
    }
    state.counters["rows_shown"] = s.rowsShown();
    state.counters["rows_in_period"] = s.model.rowCount();
    state.SetLabel(cold ? "target < 20 ms (names looked up with the register's index built again)"
                        : "target < 20 ms (names looked up for every visible row)");
}
BENCHMARK(DrawScreenfulOfTheGrid)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);

// The keys go where the user's keys go: to the editor when one is open, else to the grid.
void press(computation::EntryGrid& grid, int key, const QString& text = {})
{
    QWidget* target = QApplication::focusWidget();
    if (!target || (target != &grid && !grid.isAncestorOf(target)))
        target = grid.findChild<QLineEdit*>() ? grid.findChild<QLineEdit*>() : static_cast<QWidget*>(&grid);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

void TypeADayCountAndMoveOn(benchmark::State& state)
{
    auto a = openPeriod(app::Half::First);
    computation::EntryScreen screen(*a, app::Half::First, {});
    screen.show();
    QApplication::setActiveWindow(&screen);
    QApplication::processEvents();
    computation::EntryGrid& grid = *screen.grid();
    computation::EntryModel& model = *screen.model();
    grid.setFocus();
    int row = 100;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        grid.setCurrentIndex(model.index(row, model.columnOf(1 + n % 8)));
        QApplication::processEvents();
        const QString digits = QString::number(10 + n % 80);
        press(grid, Qt::Key_0 + digits[0].digitValue(), digits.left(1));
        press(grid, Qt::Key_0 + digits[1].digitValue(), digits.mid(1));
        state.ResumeTiming();
        press(grid, Qt::Key_Return);  // the count is written, the cell moves on, the totals follow
        ++n;
        row = (row + 37) % model.rowCount();
    }
    state.counters["rows_in_promet"] = double(a->store.table(QStringLiteral("promet")).countAll());
    state.SetLabel("target < 10 ms (Enter after a typed count: written, moved on, totals shown)");
}
BENCHMARK(TypeADayCountAndMoveOn)->Unit(benchmark::kMillisecond);

void TotalsAfterATypedDayCount(benchmark::State& state)
{
    auto a = openPeriod(app::Half::First);
    computation::EntryScreen screen(*a, app::Half::First, {});
    computation::EntryModel& model = *screen.model();
    int n = 0;
    for (auto _ : state) {
        const int row = (n * 37) % model.rowCount();
        const int column = model.columnOf(1 + n % 8);
        model.setData(model.index(row, column), QString::number(n % 31), Qt::EditRole);
        screen.cellChanged(model.recnoAt(row), column + 1);
        ++n;
    }
    state.SetLabel("target < 10 ms (the day count written, the totals of the period brought up to date)");
}
BENCHMARK(TotalsAfterATypedDayCount)->Unit(benchmark::kMillisecond);

// Only the write of a day count (one autocommit with synchronous=FULL): the part of the figures
// above that belongs to the disk.
void WriteADayCount(benchmark::State& state)
{
    auto a = openPeriod(app::Half::First);
    store::Table& promet = a->store.table(QStringLiteral("promet"));
    const std::vector<int> rows = promet.visible();
    int n = 0;
    for (auto _ : state) {
        promet.replace(rows[size_t((n * 37) % int(rows.size()))],
                       {{computation::dayField(1 + n % 8), n % 31}});
        ++n;
    }
    state.SetLabel("part of the two figures above");
}
BENCHMARK(WriteADayCount)->Unit(benchmark::kMillisecond);

}  // namespace
