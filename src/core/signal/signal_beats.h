#pragma once

#include <span>
#include <vector>

#include "core/record/rr_series.h"
#include "core/signal/detector.h"
#include "core/signal/signal_record.h"

namespace kest {

/// One beat of a signal record: its time, the interval that ends at it and its code.
struct SignalBeat {
    double time_s = 0;  ///< seconds from the record's start (the gaps of the signal included)
    /// The interval ending at this beat, ms; NaN for the first beat and for the first after a gap
    /// (of the signal, or of bad signal), where no interval ends.
    double rr_ms = 0;
    char code = 'N';    ///< 'N' for a detected beat; the annotation's code otherwise
};

/// The annotated beats of a record (codes ClassifyBeatCode counts as beats), each interval made
/// from the two sample numbers as BeatSeriesFromAnnotations makes it (so the two agree to the
/// bit), NaN across a gap of the signal. Call after BeatSeriesFromAnnotations has checked them.
std::vector<SignalBeat> AnnotatedBeats(const SignalRecord& record);

/// The beats a detector found on one lead, in record time: the record's gaps (EDF+D) before each
/// beat added. The interval across a gap of the record or of bad signal is NaN.
std::vector<SignalBeat> DetectedBeats(const BeatDetection& detection, const SignalRecord& record);

/// The RR series of beats (intervals in ms, the gaps where an interval is NaN with all of the
/// step, `lines` the 1-based number of the beat ending each interval), codes kept when any beat is
/// not 'N'. Throws SignalReadError naming `source` (NoBeats) for fewer than one interval.
RRSeries SeriesOfBeats(std::span<const SignalBeat> beats, SeriesSource from, const std::string& source);

}  // namespace kest
