// The yearly computation report on large working folders. YearlyReportPage is the report: the
// whole of "piši" before the viewer (the list with every pupil's bases, the page ispis.html
// written). Targets: 10,000 pupils per register and 20,000 rows under 200 ms; ten times the data
// under twelve times the time of the smaller folder.
// YearlyComputation is its first part alone: ten times the data under eleven times the time.
// Both sizes run in turns and each run takes its memory fresh from the system (measureInTurns): the
// counter x_of_small_median is the median of the ratios of runs taken one right after the other,
// x_of_small the ratio of the fastest run of each; the time column is the larger folder's mean.
// Until this was so, each size ran eight times on its own and the two sizes met the machine at
// different moments. In turns without the memory handed back, a small run after a large one found
// its pages already mapped (no page fault against 1,490; a fault costs some 2.5 us here) and took
// 5 ms in place of 8, while the large one's largest buffers were mapped anew each time.
// Its steps are linear but for the sort of the codes (n log n). Timed step by step (10,000 against
// 100,000 pupils per register, ms): the registers read into codes and keys 7 against 120, the
// practice-days rows added up 3.4 against 57, the sort 1.2 against 27, the list 2 against 23.
// The first two grew 17 times: both looked every code up in a QHash of all codes.
// A profile of the computation alone (valgrind --tool=callgrind --cache-sim=yes, a last-level cache
// of 8 MB as this machine's shared one gives a process, nine computations) found 10.8 times the
// instructions at ten times the data, as it should, but 17.4 times the last-level read misses
// (1.14 M against 19.8 M): the hash's buckets, nodes and key texts; the copies of the pupils' texts
// (each a count in the text's own storage); the sort's keys fetched from the key buffer whenever
// two codes share the first sixteen bytes of their key, as the hundred pupils of one surname do.
// Changed: the codes in a table of open addressing with the hash beside the code's number and the
// texts in one buffer (two places a lookup); one key per code, the least, in place of one per
// record (half the buffer); the entries of the codes hold the texts alone, half a listed pupil;
// the sort by prefix first, then each run of one prefix apart, so a key is fetched once a run.
// Afterwards 3,416 M instructions and 12.9 M read misses at 100,000 (309 M and 0.68 M at 10,000):
// a third fewer misses, the same work. The wall times on the shared machine spread from 13 to 40 ms
// at 10,000 and from 175 to 450 ms at 100,000 between runs minutes apart (load 30 to 40 on 15
// cores), so the fastest-run ratio moves between 7 and 15 with the load: the computation at
// 100,000 went from 205-250 ms to 180-195 ms in the quieter runs. A prefetch of each lookup some
// rows ahead won 3 % and cost a tenth more instructions at 10,000; it was left out. What is left
// is the promet rows' twelve day fields read through the record handle (a third of the
// instructions, linear) and the texts' copies.
//
// The second round, timed by step on the shared machine (fastest of eight, 10,000 against 100,000
// pupils per register, ms, before -> after): the registers 5.7/84 -> 2.7/30, the rows of promet
// 2.9/49 -> 1.2/14, the sort 1.0/20 -> 0.9/12, the list 2.2/30 -> 1.8/21, the result's destruction
// (timed too: it is part of a report) 0.4/7.5. Callgrind as above, per computation: 34 M -> 14 M
// instructions at 10,000 and 380 M -> 150 M at 100,000; 1.15 M last-level read misses at 100,000
// against 62 k at 10,000, most of them the columns walked forwards (the day columns alone 0.3 M),
// which the processor's prefetchers follow.
// Found: the record handle's checks per value (a third of the instructions); a collation key made
// as a string twice per record; keys and cells sized for a hundred characters of padding and for
// both registers' records where the codes are one register's; cov1's pass writing over the texts
// taken from cov2 (their storage out of the caches by then); the sort's comparisons running through
// the blanks of the names; the list's entries read at random one after another.
// Changed: the registers and rows are read by column (Table::texts, numbers, flags); a code is
// looked for first beside the one found last (both registers list their pupils alike, a period's
// rows come pupil after pupil), the cells only where the order differs; cov2 is read first; keys
// are built in place, as wide as the longest stored names (Table::longestText); the sort carries
// 32 bytes of each key and reads the key buffer only for codes that agree that far; a code's days
// lie in its entry, and the list asks for the entry eight places on before it reads one.
// Left out: a prefetch of the cells some records ahead and of the day columns (no gain); the
// kernel's huge pages for the large buffers (a first touch of 64 MB took 2.5 ms in place of 29 ms,
// but the first such mapping waited 191 ms for the kernel to gather free memory).
// Whether the bench compares like with like: both sizes run warm (the folder open, the fastest of
// eight runs after the first), and both take the pages of their buffers fresh from the system on
// every run (page faults per run, counted with getrusage: 1,200-1,500 at 10,000, 9,000-15,000 at
// 100,000; a page costs 2.5 us to map on this machine). Handing the allocator's free memory back
// before each run (malloc_trim) moved the counts to 1,500 and 15,000 and the ratio within its spread, so
// the bench measures as it did.
// Afterwards one run of the whole bench on the shared machine gave 8.2 against 84 ms (10.3); runs
// of this benchmark minutes apart (load 6 to 10) gave 10.3 to 12.3 (8.7-9.5 against 98-108 ms), so
// the figure is at its target, not below it every time. What is left beyond linear is the sort (n log n) and,
// at 100,000, the columns and the result's texts read from memory where at 10,000 the working set stays in
// the caches.
// Tried and left out afterwards: entries of one cache line (the days and the first record of the
// code in each register, the texts copied from those records as the list is made): on a quiet
// machine 100,000 took the same 79-86 ms and 10,000 rose from 7.6-8.0 to 9.2-12.9 ms, the copies
// then touching the texts' headers in the list's order. On that machine the computation alone gave
// x_of_small 9.9-10.6; inside a whole run of the bench the 100,000 run took up to 151 ms while the
// kernel compacted memory. Next step, not taken yet: a radix sort over the 28 carried key bytes,
// which would leave only the ties to a comparison.
// Timed in turns with fresh memory, step by step (the fastest of twelve, 10,000 against 100,000, ms):
// cov2 read 2.7/28.3, cov1 0.8/6.8, the rows of promet 1.7/15.9, the sort 1.0/12.3, the list 2.0/21.6;
// 8.3 against 89 in all, 10.8 times. Each step but the sort (n log n, 12.6 times) grows ten times or
// a little less. The page faults are 1,490 against 14,844 (4 KB pages, 2.5 us each on this machine):
// some 40 % of either time, and ten times as many, so they keep the ratio where it is. By the median
// of the pairs' ratios, runs minutes apart read 10.5 to 11.6 with the load between 1 and 5.
// Changed: the sort is a radix sort by the bytes of the carried parts (basis.cpp, sortByPart), its
// first pass made while the items are taken from the keys: 0.87/11.9 -> 0.68/8.1 ms (fastest of
// twelve, on the loaded machine). Before it, the codes placed by the first two bytes of their keys
// and each group sorted by comparison went from 11 to 15 ms: the large folder's names begin with ten
// surnames, so the groups stayed ten thousand strong.
// Tried and left out: a prefetch of the texts of the record twelve places on while the registers
// are read (the ratio of the pairs rose from 10.6-11.3 to 11.6-11.7); the result destroyed outside
// the timed run (no change beyond the spread).
// YearlyReportPage, timed by part (10,000 against 100,000, ms): the computation as above; the
// page's rows 22/239 -> 14/190, written as bytes with their values alone encoded and the texts of
// the pupil eight rows on asked for ahead (they lie in the registers' order, not the list's); the
// page's safe save (8 and 80 MB written and synced) 8-10/54-270, the disk's share, which moves the
// most between runs. x_of_small measured 10.1 to 11.4 in runs minutes apart. The page then takes
// room for all its rows after the first, so that 80 MB are not moved as they grow (100,000:
// 284-312 -> 244-262 ms); on the loaded machine x_of_small read 7.1 to 13.0 afterwards.
#include "inturns.h"
#include "largefolder.h"

#include "app/app.h"
#include "computation/basis.h"
#include "computation/yearlyreport.h"
#include "shell/startup.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/resource.h>

namespace {

std::unique_ptr<app::App> openFolder(int pupils)
{
    const QString dir = bench::largeFolder({pupils, 2 * pupils});
    auto a = std::make_unique<app::App>(dir, std::make_unique<platform::RecordingPlatform>(),
                                        std::make_unique<app::ScriptedInteraction>());
    shell::startUp(*a);
    return a;
}

constexpr int smallFolder = 10000, largeFolder = 100000;

long pageFaultsSoFar()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct TimedRun {
    double seconds = 0;
    long pageFaults = 0;
};

// One run of the work. The allocator first hands its free memory back, so that every run takes its
// pages fresh from the system, as the first report after the program's start does; without it a
// small run after a large one would find its pages already mapped, and the two sizes would no longer
// do the same work per pupil.
TimedRun timedRun(app::App& a, const std::function<void(app::App&)>& work)
{
    malloc_trim(0);
    const long faultsBefore = pageFaultsSoFar();
    QElapsedTimer t;
    t.start();
    work(a);
    return {double(t.nsecsElapsed()) / 1e9, pageFaultsSoFar() - faultsBefore};
}

// Both folders open and the work run on each in turns (inturns.h). Each small run follows a large
// one and so starts with its tables out of the processor's caches, as a report a user asks for does.
void measureInTurns(benchmark::State& state, const char* targets, const std::function<void(app::App&)>& work)
{
    auto small = openFolder(smallFolder);
    auto large = openFolder(largeFolder);
    timedRun(*small, work);  // the first runs prepare their statements; not counted
    timedRun(*large, work);
    bench::InTurns turns;
    TimedRun smallRun, largeRun;
    for (auto _ : state) {
        smallRun = timedRun(*small, work);
        largeRun = timedRun(*large, work);
        state.SetIterationTime(largeRun.seconds);
        turns.add(largeRun.seconds, smallRun.seconds);
    }
    turns.report(state, "large", "small", "x_of_small");
    state.counters["pages_small"] = double(smallRun.pageFaults);
    state.counters["pages_large"] = double(largeRun.pageFaults);
    state.counters["pupils_listed"] = double(computation::computeYear(*large).pupils.size());
    state.SetLabel(std::string("10,000 and 100,000 pupils per register in turns; ") + targets);
}

void YearlyComputation(benchmark::State& state)
{
    measureInTurns(state, "target x_of_small_median <= 11",
                   [](app::App& a) { benchmark::DoNotOptimize(computation::computeYear(a)); });
}
BENCHMARK(YearlyComputation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

void YearlyReportPage(benchmark::State& state)
{
    measureInTurns(state, "targets small_ms < 200 ms, x_of_small_median < 12",
                   [](app::App& a) { benchmark::DoNotOptimize(computation::writeYearlyReport(a)); });
}
BENCHMARK(YearlyReportPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
