#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "reading_reasons.h"
#include "rr_reader.h"

namespace kest {

/// Values outside the usual 250-2500 ms.
std::size_t CountOutsideUsualRange(std::span<const double> ms);

/// What values that fail the range rule look like. `raw` are the values as written, `unitRead`
/// the unit they were read in, `peaksHinted` that a header stated a sample rate or an index unit.
LooksLike JudgeValues(std::span<const double> raw, RRUnit unitRead, bool unitDetected, bool peaksHinted);

/// Turns beat times (ms) into the intervals between them, in place: n times give n - 1
/// intervals, each on the line of the beat that ends it. Returns the index of the first time not
/// after the one before (nothing when all rise).
std::optional<std::size_t> BeatTimesToIntervals(std::vector<double>& times, std::vector<std::uint32_t>& lines);

/// The factor that turns the time column's values into ms, judged from its steps against the
/// intervals (ms): 1000 for seconds, 1 for ms; nothing when the steps follow neither. A stated
/// unit is taken as it is.
std::optional<double> TimeScaleToMs(std::span<const double> times, std::span<const double> ms, RRUnit stated);

/// The gaps in a record whose time column (`timesMs`, one per interval) marks each beat: where a
/// step in time exceeds its interval by more than kGapSeconds. A time stamp may mark the beat that
/// starts its interval or the one that ends it; the one the steps follow more closely is taken.
/// Stamps in whole seconds allow a second more, as each may be off by up to one.
std::vector<RecordGap> FindGaps(std::span<const double> timesMs, std::span<const double> ms,
                                std::span<const std::uint32_t> lines);

}  // namespace kest
