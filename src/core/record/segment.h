#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/record/rr_series.h"

namespace kest {

/// Start of each interval from the record's first beat, ms: the intervals before it and the time
/// `gaps` leave out before it (the timeline of the trend's window start times). One value per
/// interval; interval i ends at its start + rr[i].
std::vector<double> IntervalStartsMs(std::span<const double> rr, std::span<const RecordGap> gaps = {});

/// Why a range names no part of a record.
enum class SegmentProblem : std::uint8_t {
    Reversed,       ///< the end is not after the start
    OutsideRecord,  ///< the range begins at or after the record's end
    Empty,          ///< no interval lies wholly within the range
};

/// The intervals [first, end) of a record that lie wholly within [from, to) s: an interval is in
/// when its start is at or after `from` and its end is before `to`, on IntervalStartsMs()'s timeline;
/// a range that reaches the record's end holds its last interval too.
struct SegmentBounds {
    std::size_t first = 0;
    std::size_t end = 0;
    double recordSeconds = 0;  ///< the record's end on that timeline, s
    std::optional<SegmentProblem> problem;
};

/// Finds the intervals of [fromSeconds, toSeconds) (s from the first beat; toSeconds may be
/// infinite, for "to the end").
SegmentBounds FindSegment(std::span<const double> rr, std::span<const RecordGap> gaps, double fromSeconds,
                          double toSeconds);

/// The record's intervals [first, end) as a record of their own: their values and file lines, the
/// gaps between them (counted from `first`; one at either edge is left out, for the segment begins
/// or ends there), the warnings of their lines, and everything else as it was read.
RRSeries CutSeries(const RRSeries& series, std::size_t first, std::size_t end);

}  // namespace kest
