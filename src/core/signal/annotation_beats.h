#pragma once

#include <string>

#include "core/record/rr_series.h"
#include "core/signal/signal_record.h"

namespace kest {

/// The RR series of a signal record's annotated beats (codes that ClassifyBeatCode counts as
/// beats): each interval in ms from the difference of the two beats' sample numbers at the
/// annotation rate, so it is exact to the sample; the code of each beat kept (RRSeries::beatCodes).
/// The interval across a gap of the signal is left out and the gap kept. `lines` holds the
/// 1-based index, among all annotations, of the beat ending each interval. Throws SignalReadError
/// naming `source` (NoBeats, BeatsNotRising).
RRSeries BeatSeriesFromAnnotations(const SignalRecord& record, const std::string& source);

}  // namespace kest
