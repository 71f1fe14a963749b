#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/model/analysis.h"
#include "core/record/rr_series.h"

namespace kest {

/// Seconds in one hour of a record.
inline constexpr double kSecondsPerHour = 3600;

/// Start time of each analysis window from the record's start, s: the intervals (ms) before the
/// window's first interval and the time the reader found missing in `gaps` before it, / 1000. One
/// value per window of AnalyseRecord(rr).
std::vector<double> WindowStartTimes(std::span<const double> rr,
                                     std::span<const RecordGap> gaps = {});

/// A stretch of a record's timeline without beats.
struct TimelineGap {
    std::size_t before = 0;     ///< intervals before it
    double startSeconds = 0;    ///< where it begins, s from the record's start
    double seconds = 0;         ///< its length, s
};

/// The stretches without beats on the timeline of WindowStartTimes(): the time the reader found
/// missing (`gaps`), and every interval longer than `longerThan` ms, where the recording paused or
/// lost beats. In record order.
std::vector<TimelineGap> TimelineGaps(std::span<const double> rr, std::span<const RecordGap> gaps = {},
                                      double longerThan = kUsualMaxRR);

/// The windows that start within one hour of a record, and the classification of their averages.
struct HourSummary {
    std::size_t hour = 0;        ///< 0-based: windows starting in [hour, hour + 1) h
    std::size_t windows = 0;     ///< windows starting in this hour
    std::optional<Summary> summary;  ///< of the stationary ones; none when there is none
};

/// Averages per hour of window start time: the factors of the stationary windows starting in each
/// hour, summed in window order and classified as the whole record's averages are. Hours without
/// any window are left out. `starts` is WindowStartTimes() of the analysed record.
std::vector<HourSummary> HourlySummaries(const Analysis& analysis, std::span<const double> starts);

}  // namespace kest
