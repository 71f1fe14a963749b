/*
 * Turns a series' gaps into the interval indices at which the stretches after them begin.
 */
#include "core/record/rr_series.h"

namespace kest {

std::vector<std::size_t> GapStarts(const RRSeries& series) {
    std::vector<std::size_t> starts;
    starts.reserve(series.gaps.size());
    for (const RecordGap& g : series.gaps) {
        starts.push_back(g.before);
    }
    return starts;
}

}  // namespace kest
