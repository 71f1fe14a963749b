#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/reading/reading_reasons.h"
#include "core/reading/rr_reader.h"

namespace kest {

/// What values that fail the range rule look like. `raw` are the values as written, `unitRead`
/// the unit they were read in, `peaksHinted` that a header stated a sample rate or an index unit.
LooksLike JudgeValues(std::span<const double> raw, RRUnit unitRead, bool peaksHinted);

/// How the columns of a table read in row order differ (TableColumnsDiffer).
struct ColumnsDiffer {
    std::size_t fields = 0;        ///< numbers on the first line
    std::size_t rows = 0;          ///< lines
    std::size_t risingColumn = 0;  ///< 1-based column that rises row after row (an index, a time); 0 = none
    std::size_t lowColumn = 0;     ///< 1-based columns of the lowest and highest median; 0 = alike in scale
    std::size_t highColumn = 0;
    double lowMedian = 0;
    double highMedian = 0;
    std::size_t rrColumn = 0;      ///< the one column that looks like RR intervals; 0 = none or several
};

/// Columns whose medians differ by this factor or more are not one kind of value.
inline constexpr double kColumnScaleFactor = 3;

/// Whether the values of several lines, each holding `fields` numbers (the count of the first
/// line), read in row order, are a table whose columns differ in kind: one column rises through
/// at least kMinRisingRun rows while another does not (beat numbers, times), or the medians of two
/// columns differ by kColumnScaleFactor (RR beside heart rate, s beside ms). RR values written
/// several to a line (ten per line, a record on one line) have columns alike: each samples the
/// same series. `lines` is each value's line, in order.
std::optional<ColumnsDiffer> TableColumnsDiffer(std::span<const double> values, std::span<const std::uint32_t> lines);

/// Values read two to a line in row order that are a time and an interval on each line: the
/// first column rises, and its steps match the second column (the interval that ends at the time,
/// or the one that starts at it) to within the rounding of the two, times in the unit of the
/// intervals or in s beside ms. A few steps may not match (gaps, dropped beats). `lines` is each
/// value's line, in order; at least three lines are needed.
bool TimeAndIntervalPairs(std::span<const double> values, std::span<const std::uint32_t> lines);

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
