#include "core/reading/beat_series.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/reading/decimal_value.h"
#include "core/reading/record_checks.h"

namespace kest {

void ScaleSecondsToMs(RRSeries& s, const std::vector<ScaledValue>& scaled, const ReadingContext& context) {
    std::size_t next = 0;  // in index order
    for (std::size_t i = 0; i < s.intervals.size(); ++i) {
        if (next < scaled.size() && scaled[next].index == i) {
            if (std::isinf(scaled[next].ms)) {
                context.Fail(context.Problem(ReadErrorKind::BeyondDoubleInMs, scaled[next].line,
                                             FormatShortest(s.intervals[i])));
            }
            s.intervals[i] = scaled[next].ms;
            ++next;
        } else {
            s.intervals[i] = ScaleToMs(s.intervals[i]);
        }
    }
}

void BeatSeries::Finish() {
    series_.input = options_.input;
    if (options_.input == InputKind::Peaks) {
        PeaksToIntervals();
    } else {
        BeatTimesToMs();
        BeatsToIntervals();
    }
    if (series_.intervals.empty()) {
        context_.Fail(context_.Problem(ReadErrorKind::NoValues, 0));
    }
}

// Peak positions at the stated sample rate: their steps in ms.
void BeatSeries::PeaksToIntervals() {
    RRSeries& s = series_;
    const double rate = options_.sampleRate.value_or(found_.sampleRate);
    if (!(rate > 0)) {
        context_.Fail(context_.Problem(ReadErrorKind::NeedSampleRate, 0));
    }
    if (!options_.sampleRate) {
        Note({.kind = ReadNoteKind::SampleRateFromHeader, .line = found_.sampleRateLine, .value = rate});
    }
    s.sampleRate = rate;
    s.unit = RRUnit::Milliseconds;
    CheckRisingBeats();
    BeatsToIntervals();
    for (double& v : s.intervals) {
        v = v * 1000 / rate;
    }
}

// Beat times: seconds unless stated, or unless their steps are long for seconds; scaled to ms.
void BeatSeries::BeatTimesToMs() {
    RRSeries& s = series_;
    RRUnit unit = found_.unit;
    s.unitDetected = options_.unit == RRUnit::Auto;
    if (unit == RRUnit::Auto) {
        std::vector<double> steps;
        for (std::size_t i = 1; i < s.intervals.size(); ++i) {
            steps.push_back(s.intervals[i] - s.intervals[i - 1]);
        }
        std::sort(steps.begin(), steps.end());
        unit = steps.empty() || steps[steps.size() / 2] < 10 ? RRUnit::Seconds : RRUnit::Milliseconds;
    }
    s.unit = unit;
    CheckRisingBeats();
    if (unit == RRUnit::Seconds) {
        ScaleSecondsToMs(series_, scaled_, context_);
    }
}

// Beat times and peaks must rise; the first that does not is named as the file wrote it.
void BeatSeries::CheckRisingBeats() const {
    const std::vector<double>& v = series_.intervals;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (!(v[i] > v[i - 1])) {
            context_.Fail(context_.Problem(ReadErrorKind::BeatsNotRising, series_.lines[i], FormatShortest(v[i])));
        }
    }
}

// The differences of the beat times (ms); a step that is not above 0 is refused with its line.
void BeatSeries::BeatsToIntervals() {
    RRSeries& s = series_;
    if (const std::optional<std::size_t> bad = BeatTimesToIntervals(s.intervals, s.lines)) {
        context_.Fail(context_.Problem(ReadErrorKind::BeatsNotRising, s.lines[*bad], FormatShortest(s.intervals[*bad])));
    }
}

}  // namespace kest
