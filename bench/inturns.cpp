/*
 * Each pair updates two running minimums and adds one ratio; the summary is worked out from these
 * afterwards and leaves them unchanged.
 */
#include "inturns.h"

#include <algorithm>

namespace bench {

void InTurns::add(double measuredSeconds, double floorSeconds)
{
    fastestMeasured = std::min(fastestMeasured, measuredSeconds);
    fastestFloor = std::min(fastestFloor, floorSeconds);
    ratios.push_back(measuredSeconds / floorSeconds);
}

void InTurns::report(benchmark::State& state, const std::string& measured, const std::string& floor,
                     const std::string& ratio) const
{
    // Without a pair, middle - 1 below would wrap round.
    if (ratios.empty())
        return;
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    // Nine pairs take sorted[4]; four take the mean of sorted[1] and sorted[2].
    const double median = sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    state.counters[measured + "_ms"] = fastestMeasured * 1000;
    state.counters[floor + "_ms"] = fastestFloor * 1000;
    // The two minimums can come from different pairs, so this may equal none of the ratios.
    state.counters[ratio] = fastestMeasured / fastestFloor;
    state.counters[ratio + "_median"] = median;
}

}  // namespace bench
