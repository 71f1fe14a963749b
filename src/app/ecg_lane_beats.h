#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/ecg_lane.h"
#include "core/artefacts/beat_edits.h"
#include "core/record/rr_series.h"
#include "core/signal/signal_series.h"

namespace kest::app {

/// Between the time that names a beat in the edits (s from the first beat, the intervals as read
/// added up, a gap counting for nothing) and the record's time (s from its start, gaps included).
class LaneTimeline {
public:
    LaneTimeline() = default;
    /// From the record as read: its first beat's time, its intervals (ms) and its gaps.
    LaneTimeline(double firstBeat_s, std::span<const double> intervals, const std::vector<kest::RecordGap>& gaps);
    /// The record time of beat time `beat`; at a gap's place, its far side when `afterGap`.
    double RecordTime(double beat, bool afterGap = false) const;
    /// The beat time of record time `at`; within a gap, the gap's place.
    double BeatTime(double at) const;

private:
    double first_ = 0;
    std::vector<double> at_;       // each gap's place, beat time
    std::vector<double> seconds_;  // and its length
};

/// The beats the lane marks: the signal's own (with their codes) for a record as read; with hand
/// edits, the edited series' beats, those that are not where a beat of the signal is marked as
/// edited.
std::vector<LaneBeat> LaneBeatsOf(const kest::SignalSeries& signal, const LaneTimeline& timeline,
                                  const kest::EditedRecord* edited);

/// The record times of the two beats of interval `i` (0-based) of the series shown: from the
/// edited series (`edited`), the signal's beats (`lines` of the record as read: the beat ending each
/// interval, 1-based), or else the `intervals` shown added up with their `gaps`.
std::optional<std::pair<double, double>> IntervalStretch(std::size_t i, const kest::SignalSeries& signal,
                                                         const LaneTimeline& timeline,
                                                         const kest::EditedRecord* edited,
                                                         std::span<const std::uint32_t> lines,
                                                         std::span<const double> intervals,
                                                         const std::vector<kest::RecordGap>& gaps);

/// The beat time of the edited series' beat nearest beat time `t`, within `within` s; none else.
std::optional<double> NearestEditedBeat(const kest::EditedRecord& edited, double t, double within);

}  // namespace kest::app
