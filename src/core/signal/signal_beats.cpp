/*
 * Turns annotations or detected beat times into a list of beats, and such a list into an RR
 * series. AnnotatedBeats and DetectedBeats leave rr_ms as NaN where no interval may be formed, at
 * the first beat or across a gap, and SeriesOfBeats relies on that mark. Beats and gaps have to be
 * in time order, because the gap indexes only move forward.
 */
#include "core/signal/signal_beats.h"

#include <cmath>
#include <limits>

#include "core/signal/signal_reasons.h"

namespace kest {

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

}  // namespace

std::vector<SignalBeat> AnnotatedBeats(const SignalRecord& record) {
    std::vector<SignalBeat> beats;
    const bool bySample = record.annotationRate > 0;
    const BeatAnnotation* last = nullptr;
    std::size_t gap = 0;
    for (const BeatAnnotation& a : record.annotations) {
        if (ClassifyBeatCode(a.code) == BeatKind::NotBeat) continue;
        SignalBeat b{a.time_s, kNone, a.code[0]};
        if (last != nullptr) {
            bool across = false;
            // A gap at 10.5 s between beats at 10 s and 11 s breaks the interval. Gaps before the
            // previous beat are only stepped over.
            while (gap < record.gaps.size() && record.gaps[gap].record_s <= a.time_s) {
                if (record.gaps[gap].record_s > last->time_s) across = true;
                ++gap;
            }
            if (!across) {
                b.rr_ms = bySample ? static_cast<double>(a.sample - last->sample) * 1000.0 / record.annotationRate
                                   : (a.time_s - last->time_s) * 1000.0;
            }
        }
        beats.push_back(b);
        last = &a;
    }
    return beats;
}

// Detected times count seconds of signal without the record's gaps, so the gaps passed are added
// back: after a 30 s gap at signal second 100, a beat at 101 is placed at 131.
std::vector<SignalBeat> DetectedBeats(const BeatDetection& detection, const SignalRecord& record) {
    std::vector<SignalBeat> beats;
    beats.reserve(detection.beats_s.size());
    std::size_t recordGap = 0;  // the record's gaps before the beat
    double skipped = 0;         // their seconds
    std::size_t badGap = 0;     // the bad-signal gaps that end before the beat
    double lastSignal = -1;
    for (const double t : detection.beats_s) {
        bool across = lastSignal < 0;
        while (recordGap < record.gaps.size() && record.gaps[recordGap].signal_s <= t) {
            if (record.gaps[recordGap].signal_s > lastSignal) across = true;
            skipped += record.gaps[recordGap].seconds;
            ++recordGap;
        }
        while (badGap < detection.gaps.size() && detection.gaps[badGap].start_s < t) {
            // Breaks the interval even if the bad stretch covers only part of the time between the
            // two beats.
            if (detection.gaps[badGap].end_s > lastSignal) across = true;
            ++badGap;
        }
        SignalBeat b{t + skipped, kNone, 'N'};
        if (!across && !beats.empty()) b.rr_ms = (b.time_s - beats.back().time_s) * 1000.0;
        beats.push_back(b);
        lastSignal = t;
    }
    return beats;
}

RRSeries SeriesOfBeats(std::span<const SignalBeat> beats, SeriesSource from, const std::string& source) {
    RRSeries s;
    s.source = from;
    s.input = InputKind::BeatTimes;
    s.unit = RRUnit::Milliseconds;
    s.lineCount = beats.size();
    bool allNormal = true;
    for (const SignalBeat& b : beats) allNormal = allNormal && b.code == 'N';
    s.intervals.reserve(beats.size());
    s.lines.reserve(beats.size());
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const SignalBeat& b = beats[i];
        if (i == 0) {
            s.firstBeat_s = b.time_s;
            s.firstBeatCode = b.code;
            s.firstDataLine = 1;
            continue;
        }
        if (std::isnan(b.rr_ms)) {
            RecordGap g;
            g.before = s.intervals.size();
            g.line = i + 1;
            g.seconds = b.time_s - beats[i - 1].time_s;
            s.gaps.push_back(g);
            continue;
        }
        s.intervals.push_back(b.rr_ms);
        s.lines.push_back(static_cast<std::uint32_t>(i + 1));
        // Codes are stored only when some beat is not 'N'; an empty list therefore goes with
        // all-normal beats.
        if (!allNormal) s.beatCodes.push_back(b.code);
        s.lastDataLine = i + 1;
    }
    // A single beat, or beats all parted by gaps, gives no interval and ends here.
    if (s.intervals.empty()) {
        SignalProblem p;
        p.kind = SignalErrorKind::NoBeats;
        p.file = source;
        p.count = beats.size();
        throw SignalReadError(std::move(p));
    }
    return s;
}

}  // namespace kest
