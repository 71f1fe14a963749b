#pragma once

#include <utility>
#include <vector>

#include "core/reading/data_lines.h"
#include "core/reading/found_layout.h"
#include "core/reading/reading_context.h"
#include "core/record/rr_series.h"

namespace kest {

/// Scales the series' values in s to ms, exactly in decimal: `scaled` holds those ScaleToMs cannot
/// recover. Throws when one is beyond a double in ms.
void ScaleSecondsToMs(RRSeries& series, const std::vector<ScaledValue>& scaled, const ReadingContext& context);

/// Makes beat times (--input beat-times: s unless stated or their steps are long for s) or R-peak
/// sample indices (--input peaks, at the stated or the header's sample rate) the intervals
/// between them, in ms; each must be after the one before.
class BeatSeries {
public:
    BeatSeries(const ReadingContext& context, RRSeries& series, const std::vector<ScaledValue>& scaled,
               const FoundLayout& found)
        : context_(context), options_(context.options()), series_(series), scaled_(scaled), found_(found) {}

    /// Turns the series' values into intervals (ms); throws when they do not rise.
    void Finish();

private:
    void PeaksToIntervals();
    void BeatTimesToMs();
    void CheckRisingBeats() const;
    void BeatsToIntervals();
    void Note(ReadNote n) { series_.notes.push_back(std::move(n)); }

    const ReadingContext& context_;
    const ReadOptions& options_;
    RRSeries& series_;
    const std::vector<ScaledValue>& scaled_;
    const FoundLayout& found_;
};

}  // namespace kest
