#pragma once
// Two programs or works timed in turns within one benchmark: the measured one and its floor. On a
// shared machine the load moves the times of runs seconds apart by half, so both are run one right
// after the other and compared two ways: the fastest run of each, and the median of the ratios of
// the runs taken together, which a slow moment of the machine moves least.

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace bench {

class InTurns {
public:
    void add(double measuredSeconds, double floorSeconds);
    // The counters <measured>_ms and <floor>_ms (the fastest runs), <ratio> (their ratio) and
    // <ratio>_median (the median of the runs' ratios).
    void report(benchmark::State& state, const std::string& measured, const std::string& floor,
                const std::string& ratio) const;

private:
    double fastestMeasured = 1e9, fastestFloor = 1e9;
    std::vector<double> ratios;
};

}  // namespace bench
