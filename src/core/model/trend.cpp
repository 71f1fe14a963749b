/*
 * Places analysis windows and beatless stretches on one timeline in seconds, then groups the
 * windows by hour. WindowStartTimes and TimelineGaps each keep a running sum in ms and add a gap's
 * time ahead of the interval it precedes, so their times agree. Both move through the gaps with a
 * cursor that never goes back, so gaps must be sorted by `before`.
 */
#include "core/model/trend.h"

#include <algorithm>
#include <cmath>

namespace kest {

std::vector<double> WindowStartTimes(std::span<const double> rr, std::span<const RecordGap> gaps) {
    const std::size_t count = WindowCount(rr.size());
    std::vector<double> starts;
    starts.reserve(count);
    // Whole-ms records keep an exact running sum in ms; the division comes last.
    double elapsedMs = 0;
    std::size_t summed = 0;
    std::size_t gap = 0;
    for (std::size_t w = 0; w < count; ++w) {
        const std::size_t first = w * kWindowStep;
        for (; summed < first; ++summed) {
            elapsedMs += rr[summed];
        }
        // A gap right before the window's first interval delays its start; one inside the window
        // delays only later windows.
        for (; gap < gaps.size() && gaps[gap].before <= first; ++gap) {
            elapsedMs += gaps[gap].seconds * 1000.0;
        }
        starts.push_back(elapsedMs / 1000.0);
    }
    return starts;
}

std::vector<TimelineGap> TimelineGaps(std::span<const double> rr, std::span<const RecordGap> gaps,
                                      double longerThan) {
    std::vector<TimelineGap> found;
    double elapsedMs = 0;
    std::size_t gap = 0;
    // The extra pass at rr.size() reports a gap that follows the last interval.
    for (std::size_t i = 0; i <= rr.size(); ++i) {
        for (; gap < gaps.size() && gaps[gap].before <= i; ++gap) {
            found.push_back({i, elapsedMs / 1000.0, gaps[gap].seconds});
            elapsedMs += gaps[gap].seconds * 1000.0;
        }
        if (i == rr.size()) {
            break;
        }
        // With rr {800, 3000}, a 5 s gap before index 1 and a limit of 2000, the gap starts at 0.8
        // s and the long interval at 5.8 s.
        if (rr[i] > longerThan) {
            found.push_back({i, elapsedMs / 1000.0, rr[i] / 1000.0});
        }
        elapsedMs += rr[i];
    }
    return found;
}

std::vector<HourSummary> HourlySummaries(const Analysis& analysis, std::span<const double> starts) {
    std::vector<HourSummary> hours;
    const std::span<const WindowResult> windows(analysis.windows);
    const std::size_t count = std::min(windows.size(), starts.size());
    const auto hourOf = [&](std::size_t w) {
        return static_cast<std::size_t>(std::floor(starts[w] / kSecondsPerHour));
    };
    for (std::size_t first = 0; first < count;) {
        const std::size_t hour = hourOf(first);
        std::size_t end = first + 1;
        // Only neighbouring windows are grouped, so starts must not decrease or an hour would
        // appear twice.
        while (end < count && hourOf(end) == hour) {
            ++end;
        }
        hours.push_back({hour, end - first, SummariseStationary(windows.subspan(first, end - first))});
        first = end;
    }
    return hours;
}

}  // namespace kest
