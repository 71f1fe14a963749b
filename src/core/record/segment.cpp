#include "core/record/segment.h"

#include <algorithm>
#include <cmath>

namespace kest {

std::vector<double> IntervalStartsMs(std::span<const double> rr, std::span<const RecordGap> gaps) {
    std::vector<double> starts;
    starts.reserve(rr.size());
    double elapsedMs = 0;
    std::size_t gap = 0;
    for (std::size_t i = 0; i < rr.size(); ++i) {
        for (; gap < gaps.size() && gaps[gap].before <= i; ++gap) {
            elapsedMs += gaps[gap].seconds * 1000.0;
        }
        starts.push_back(elapsedMs);
        elapsedMs += rr[i];
    }
    return starts;
}

SegmentBounds FindSegment(std::span<const double> rr, std::span<const RecordGap> gaps, double fromSeconds,
                          double toSeconds) {
    SegmentBounds b;
    const std::vector<double> starts = IntervalStartsMs(rr, gaps);
    const double recordMs = rr.empty() ? 0 : starts.back() + rr.back();
    b.recordSeconds = recordMs / 1000.0;
    if (!(toSeconds > fromSeconds)) {
        b.problem = SegmentProblem::Reversed;
        return b;
    }
    const double fromMs = fromSeconds * 1000.0;
    const double toMs = toSeconds * 1000.0;
    if (fromMs >= recordMs) {
        b.problem = SegmentProblem::OutsideRecord;
        return b;
    }
    b.first = static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), fromMs) - starts.begin());
    b.end = b.first;
    // A range to the record's end (or past it) holds its last interval, which ends there.
    const bool toEnd = toMs >= recordMs;
    while (b.end < rr.size() && (toEnd || starts[b.end] + rr[b.end] < toMs)) {
        ++b.end;
    }
    if (b.end == b.first) {
        b.problem = SegmentProblem::Empty;
    }
    return b;
}

RRSeries CutSeries(const RRSeries& series, std::size_t first, std::size_t end) {
    // Everything but the values and what is tied to their positions stays as it was read.
    RRSeries cut = series;
    cut.intervals.clear();
    cut.lines.clear();
    cut.gaps.clear();
    cut.warnings.clear();
    cut.warningCount = 0;
    end = std::min(end, series.intervals.size());
    first = std::min(first, end);
    cut.intervals.assign(series.intervals.begin() + static_cast<std::ptrdiff_t>(first),
                         series.intervals.begin() + static_cast<std::ptrdiff_t>(end));
    if (series.lines.size() >= end) {
        cut.lines.assign(series.lines.begin() + static_cast<std::ptrdiff_t>(first),
                         series.lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
    for (const RecordGap& g : series.gaps) {
        if (g.before > first && g.before < end) {
            cut.gaps.push_back({g.before - first, g.line, g.seconds});
        }
    }
    if (!cut.lines.empty()) {
        cut.firstDataLine = cut.lines.front();
        cut.lastDataLine = cut.lines.back();
        for (const ReadWarning& w : series.warnings) {
            if (w.line >= cut.firstDataLine && w.line <= cut.lastDataLine) {
                cut.warnings.push_back(w);
            }
        }
        cut.warningCount = cut.warnings.size();
    }
    return cut;
}

}  // namespace kest
