#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "analysis.h"
#include "rr_reader.h"

namespace kest {

/// Seconds in one hour of a record.
inline constexpr double kSecondsPerHour = 3600;

/// Start time of each analysis window from the record's start, s: the sum of the intervals (ms)
/// before the window's first interval, / 1000. One value per window of AnalyseRecord(rr).
std::vector<double> WindowStartTimes(std::span<const double> rr);

/// A stretch of a record without beats: an interval longer than the usual range of an RR
/// interval, where the recording lost beats or paused.
struct RecordGap {
    std::size_t interval = 0;   ///< 1-based number of the interval
    double startSeconds = 0;    ///< where it begins, s from the record's start
    double seconds = 0;         ///< its length, s
};

/// Every interval of `rr` (ms) longer than `longerThan` ms, in record order.
std::vector<RecordGap> RecordGaps(std::span<const double> rr, double longerThan = kUsualMaxRR);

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
