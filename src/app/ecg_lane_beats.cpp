/*
 * Places the beats and intervals of a series, original or edited, on the record's own clock for
 * the ECG lane. Beat time runs from the first beat and counts only the intervals, while record
 * time also includes the first beat's offset and the gaps. LaneTimeline holds where each gap falls
 * in beat time and converts both ways; LaneBeatsOf and IntervalStretch use it to get marks and
 * stretches, and NearestEditedBeat stays in beat time. Intervals are in milliseconds and the other
 * times in seconds.
 */
#include "app/ecg_lane_beats.h"

#include <algorithm>
#include <cmath>

namespace kest::app {

namespace {

// A beat of the edited series this close to one of the signal's is that beat, s.
constexpr double kSameBeat = 0.001;

}  // namespace

// A gap stands before the interval whose index it carries: with intervals of 800, 1000 and 900 ms,
// a gap before index 2 falls at 1.8 s. The loop runs one past the last interval to take a gap at
// the very end. The gaps have to rise by index, since one out of place holds up those after it.
LaneTimeline::LaneTimeline(double firstBeat_s, std::span<const double> intervals,
                           const std::vector<kest::RecordGap>& gaps)
    : first_(firstBeat_s) {
    double sumMs = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i <= intervals.size(); ++i) {
        for (; next < gaps.size() && gaps[next].before == i; ++next) {
            at_.push_back(sumMs / 1000.0);
            seconds_.push_back(gaps[next].seconds);
        }
        if (i < intervals.size()) sumMs += intervals[i];
    }
}

// A beat time at a gap means two moments, the end of the interval before it and the start of the
// one after; afterGap chooses. With the first beat at 0.5 s and a gap of 10 s at 1.8 s, beat time
// 1.8 is 2.3 s or 12.3 s. The tolerance absorbs rounding in the sums.
double LaneTimeline::RecordTime(double beat, bool afterGap) const {
    double t = first_ + beat;
    for (std::size_t g = 0; g < at_.size(); ++g) {
        const bool before = afterGap ? at_[g] <= beat + 1e-9 : at_[g] < beat - 1e-9;
        if (!before) break;
        t += seconds_[g];
    }
    return t;
}

// The inverse of RecordTime. With the same numbers 13.3 s gives 2.8, and any moment inside the
// gap, from 2.3 to 12.3 s, gives 1.8. A time before the first beat comes out negative.
double LaneTimeline::BeatTime(double at) const {
    double skipped = 0;
    for (std::size_t g = 0; g < at_.size(); ++g) {
        const double starts = first_ + at_[g] + skipped;
        if (at < starts) break;
        if (at < starts + seconds_[g]) return at_[g];
        skipped += seconds_[g];
    }
    return at - first_ - skipped;
}

std::vector<LaneBeat> LaneBeatsOf(const kest::SignalSeries& signal, const LaneTimeline& timeline,
                                  const kest::EditedRecord* edited) {
    std::vector<LaneBeat> out;
    if (edited == nullptr || edited->starts.empty()) {
        out.reserve(signal.beats.size());
        for (const kest::SignalBeat& b : signal.beats) out.push_back({b.time_s, b.code, false});
        return out;
    }
    std::size_t gap = 0;
    const auto add = [&](double beat, bool afterGap) {
        const double t = timeline.RecordTime(beat, afterGap);
        // One interval's end is usually the next one's start, so a beat that repeats the last is
        // dropped.
        if (!out.empty() && std::abs(out.back().time_s - t) < kSameBeat) return;
        // Searching from just below t finds a match on either side of it. A matched beat takes the
        // signal's own time and code; one without a match is marked as edited.
        const auto it = std::lower_bound(signal.beats.begin(), signal.beats.end(), t - kSameBeat,
                                         [](const kest::SignalBeat& b, double at) { return b.time_s < at; });
        if (it != signal.beats.end() && std::abs(it->time_s - t) < kSameBeat) {
            out.push_back({it->time_s, it->code, false});
        } else {
            out.push_back({t, 'N', true});
        }
    };
    out.reserve(edited->ends.size() + 1);
    for (std::size_t i = 0; i < edited->starts.size(); ++i) {
        bool afterGap = false;
        // The gap index only moves forward along with i, so the gaps are walked once for the whole
        // series.
        for (; gap < edited->gaps.size() && edited->gaps[gap].before <= i; ++gap) afterGap = edited->gaps[gap].before == i;
        add(edited->starts[i], afterGap);
        add(edited->ends[i], false);
    }
    // The lane searches its beats by halves and needs them rising.
    std::sort(out.begin(), out.end(), [](const LaneBeat& a, const LaneBeat& b) { return a.time_s < b.time_s; });
    return out;
}

// The first source that applies decides: the edited series, then the line numbers, then the sum of
// the intervals. An index outside it gives no stretch.
std::optional<std::pair<double, double>> IntervalStretch(std::size_t i, const kest::SignalSeries& signal,
                                                         const LaneTimeline& timeline,
                                                         const kest::EditedRecord* edited,
                                                         std::span<const std::uint32_t> lines,
                                                         std::span<const double> intervals,
                                                         const std::vector<kest::RecordGap>& gaps) {
    if (edited != nullptr) {
        if (i >= edited->starts.size()) return std::nullopt;
        const bool afterGap = std::any_of(edited->gaps.begin(), edited->gaps.end(),
                                          [i](const kest::RecordGap& g) { return g.before == i; });
        return std::pair(timeline.RecordTime(edited->starts[i], afterGap), timeline.RecordTime(edited->ends[i]));
    }
    if (!lines.empty()) {
        // The number counts beats from 1 and names the one that ends the interval: 2 means the
        // beats at indices 0 and 1, and anything lower has no beat before it.
        if (i >= lines.size() || lines[i] < 2 || lines[i] > signal.beats.size()) return std::nullopt;
        return std::pair(signal.beats[lines[i] - 2].time_s, signal.beats[lines[i] - 1].time_s);
    }
    if (i >= intervals.size()) return std::nullopt;
    double sumMs = 0;
    for (std::size_t k = 0; k < i; ++k) sumMs += intervals[k];
    const bool afterGap = std::any_of(gaps.begin(), gaps.end(), [i](const kest::RecordGap& g) { return g.before == i; });
    // The end is taken before any gap that follows, so the stretch does not run across it.
    return std::pair(timeline.RecordTime(sumMs / 1000.0, afterGap), timeline.RecordTime((sumMs + intervals[i]) / 1000.0));
}

// Here t is beat time, like the starts and ends it is compared with. A beat exactly `within` away
// still counts, and each find narrows the distance for the next.
std::optional<double> NearestEditedBeat(const kest::EditedRecord& edited, double t, double within) {
    std::optional<double> best;
    double distance = within;
    const auto consider = [&](double b) {
        if (std::abs(b - t) <= distance) {
            distance = std::abs(b - t);
            best = b;
        }
    };
    if (!edited.starts.empty()) consider(edited.starts.front());
    const auto it = std::lower_bound(edited.ends.begin(), edited.ends.end(), t);
    if (it != edited.ends.end()) consider(*it);
    if (it != edited.ends.begin()) consider(*(it - 1));
    // The first beat after a gap starts an interval and ends none.
    for (std::size_t g = 0; g < edited.gaps.size(); ++g) {
        // A gap after the last interval has no start to offer.
        if (edited.gaps[g].before < edited.starts.size()) consider(edited.starts[edited.gaps[g].before]);
    }
    return best;
}

}  // namespace kest::app
