/*
 * Tallies, for a record without a summary, the windows ruled out by each reason and the longest
 * gap.
 */
#include "core/model/no_diagnosis.h"

#include <algorithm>

namespace kest {

std::optional<NoDiagnosis> WhyNoDiagnosis(const Analysis& a, std::span<const RecordGap> gaps) {
    if (a.summary) {
        return std::nullopt;
    }
    NoDiagnosis d;
    d.windows = a.windows.size();
    for (const WindowResult& w : a.windows) {
        // The order decides the count: a degenerate window that also spans a gap adds to spanGap
        // only.
        if (w.spansGap) {
            ++d.spanGap;
        } else if (w.degenerate) {
            ++d.degenerate;
        } else if (w.runs < kMinStationaryRuns) {
            ++d.fewRuns;
        }
    }
    d.gaps = gaps.size();
    for (const RecordGap& g : gaps) {
        d.longestGapSeconds = std::max(d.longestGapSeconds, g.seconds);
    }
    return d;
}

}  // namespace kest
