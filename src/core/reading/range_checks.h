#pragma once

#include <span>

#include "core/reading/found_layout.h"
#include "core/reading/reading_context.h"
#include "core/record/rr_series.h"

namespace kest {

/// The checks of a series' values (ms, or as read where named) against what heartbeats can be:
/// the usual range and its warnings, the share outside it, values rising beat after beat, a
/// stretch in another unit, and values no heartbeat can have. Each refusal names the column and
/// unit the values were read from; --force turns the refusals of a whole record into a note.
class RangeChecks {
public:
    RangeChecks(const ReadingContext& context, RRSeries& series, const FoundLayout& found)
        : context_(context), options_(context.options()), series_(series), found_(found) {}

    /// A warning of a value (ms) outside the usual range.
    void AddRangeWarning(std::size_t line, double ms);

    /// Warns of the values (ms) outside the usual range, the first kMaxWarnings of them, and
    /// refuses the record where they are too many (CheckPlausible).
    void WarnOutsideAndCheck(RRUnit unitRead);

    /// Refuses a record of which more than a fifth (`outside` of its values) lies outside the
    /// usual range, unless forced; `raw` are the values as written.
    void CheckPlausible(std::size_t outside, std::span<const double> raw, RRUnit unitRead);

    /// Refuses a long series of which every value is above the one before: beat times or peaks.
    void CheckNotRising(RRUnit unitRead) const;

    /// Refuses a stretch of values that lie in the usual range only a factor 1000 off: a change
    /// of unit inside the record, where the stretch is under half of it.
    void CheckOneUnit(RRUnit unit) const;

    /// Refuses values in ms of about 1 ms written with decimals ("1.012", "0.812") among the
    /// others, unless forced: seconds among ms, or a point that groups thousands.
    void CheckSecondsAmongMs(RRUnit unit) const;

    /// Refuses a value (ms) longer than any pause in a recording (kMaxPause) with its line, unless
    /// forced.
    void CheckPossible() const;

private:
    ReadProblem ValuesProblem(ReadErrorKind kind, RRUnit unitRead) const;

    const ReadingContext& context_;
    const ReadOptions& options_;
    RRSeries& series_;
    const FoundLayout& found_;
};

}  // namespace kest
