#include "core/signal/annotation_beats.h"

#include <cmath>

#include "core/signal/signal_reasons.h"

namespace kest {

RRSeries BeatSeriesFromAnnotations(const SignalRecord& record, const std::string& source) {
    RRSeries s;
    s.source = SeriesSource::Annotations;
    s.input = InputKind::Peaks;
    s.sampleRate = record.annotationRate;
    s.unit = RRUnit::Milliseconds;
    s.lineCount = record.annotations.size();

    const bool bySample = record.annotationRate > 0;
    std::size_t beats = 0;
    const BeatAnnotation* last = nullptr;
    std::size_t gap = 0;  // the next gap of the signal not yet passed
    for (std::size_t i = 0; i < record.annotations.size(); ++i) {
        const auto& a = record.annotations[i];
        if (ClassifyBeatCode(a.code) == BeatKind::NotBeat) continue;
        ++beats;
        const char code = a.code[0];
        if (last == nullptr) {
            s.firstBeatCode = code;
            s.firstBeat_s = a.time_s;
            s.firstDataLine = i + 1;
            last = &a;
            continue;
        }
        const bool rising = bySample ? a.sample > last->sample : a.time_s > last->time_s;
        if (!rising) {
            SignalProblem p;
            p.kind = SignalErrorKind::BeatsNotRising;
            p.file = source;
            p.offset = i + 1;
            p.value = a.time_s;
            throw SignalReadError(std::move(p));
        }
        // A gap of the signal between the two beats: the step is no heartbeat interval.
        bool across = false;
        while (gap < record.gaps.size() && record.gaps[gap].record_s <= a.time_s) {
            if (record.gaps[gap].record_s > last->time_s) across = true;
            ++gap;
        }
        if (across) {
            RecordGap g;
            g.before = s.intervals.size();
            g.line = i + 1;
            g.seconds = a.time_s - last->time_s;  // no interval is kept across it: all of the step
            s.gaps.push_back(g);
            // The beat after the gap starts the series again; its code stands for no interval.
            last = &a;
            continue;
        }
        const double ms = bySample ? static_cast<double>(a.sample - last->sample) * 1000.0 / record.annotationRate
                                   : (a.time_s - last->time_s) * 1000.0;
        s.intervals.push_back(ms);
        s.lines.push_back(static_cast<std::uint32_t>(i + 1));
        s.beatCodes.push_back(code);
        s.lastDataLine = i + 1;
        last = &a;
    }
    if (s.intervals.empty()) {
        SignalProblem p;
        p.kind = SignalErrorKind::NoBeats;
        p.file = source;
        p.count = beats;
        p.expected = record.annotations.size();
        throw SignalReadError(std::move(p));
    }
    return s;
}

}  // namespace kest
