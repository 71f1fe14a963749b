#pragma once

#include <cstddef>
#include <vector>

#include "core/reading/data_lines.h"
#include "core/reading/found_layout.h"
#include "core/reading/range_checks.h"
#include "core/reading/reading_context.h"
#include "core/record/rr_series.h"

namespace kest {

/// A run of at least this many equal values outside the usual range at the end of a record is a
/// filler that a device writes after the beats, not intervals.
inline constexpr std::size_t kMinFillerRun = 10;

/// Makes the values read from the data lines a series of RR intervals in ms: their unit (the
/// one stated, or the median rule), the checks of the record as a whole, beat times or peaks
/// turned into intervals (BeatSeries), and the gaps that a time column shows.
class SeriesFinish {
public:
    SeriesFinish(const ReadingContext& context, RRSeries& series, ValueRun& run, FoundLayout& found)
        : context_(context), options_(context.options()), series_(series), run_(run), found_(found),
          checks_(context, series, found) {}

    /// Finishes the series of a record of `lineCount` lines; throws RRReadError when the values
    /// are no record.
    void Run(std::size_t lineCount);

private:
    void TakeValues(std::size_t lineCount);
    void CheckSomeValues() const;
    void CheckCommaDecided() const;
    void CheckColumnsAlike() const;
    bool TakeTimeAndIntervals();
    void CheckZeroFirst() const;
    void NoteSkippedLines();
    void NoteOtherRowTypes();
    void FinishIntervals();
    void DropFiller(RRUnit unit);
    void FinishMicroseconds();
    void CheckGroupingComma(RRUnit unit) const;
    bool MedianBelowTen() const;
    void TakePauses();
    void FinishGaps();
    std::vector<RecordGap> TimeColumnGaps();
    void Note(ReadNote n) { series_.notes.push_back(std::move(n)); }

    const ReadingContext& context_;
    const ReadOptions& options_;
    RRSeries& series_;
    ValueRun& run_;
    FoundLayout& found_;
    RangeChecks checks_;
    std::vector<RecordGap> pauses_;  // values longer than kMaxPossibleRR, taken out as gaps
    std::vector<ReadNote> pauseNotes_;  // one for each such value
};

}  // namespace kest
