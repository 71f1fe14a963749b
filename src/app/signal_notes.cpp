/*
 * Builds the user-facing notes and messages about signal records in the window's language. Each
 * `...In` function branches on the language: Russian goes straight to the matching function of
 * signal_messages_ru, while English text is put together here or taken from the core messages. The
 * English notes follow the order in which the record was read: format and channel, origin of the
 * beats, reader's notes, then bad stretches.
 */
#include "app/signal_notes.h"


#include "app/signal_messages_ru.h"
#include "core/base/number_format.h"
#include "core/reading/decimal_value.h"
#include "core/record/rr_series.h"
#include "core/signal/detector_messages.h"
#include "core/signal/signal_messages.h"

namespace kest::app {

namespace {

// The notes list this many stretches of bad signal; the ECG lane shades every one.
constexpr std::size_t kMostGapNotes = 20;

// The singular is used for exactly 1, so zero reads "0 beats".
std::string Count(std::size_t n, const char* one, const char* many) {
    return FormatInt(static_cast<std::int64_t>(n)) + " " + (n == 1 ? one : many);
}

std::string ClockEn(double seconds) { return RecordClock(seconds, '.'); }

// `read.series.signal` must be set: it is dereferenced first, for FIT files too.
std::string SignalReadingNotesEn(const std::string& file, const SignalSeries& read) {
    const SignalOrigin& o = *read.series.signal;
    std::string notes;
    // A FIT file gives beat intervals directly, so its notes end here, without channel, detector
    // or bad-signal lines.
    if (read.fit) {
        notes = file + ": FIT file, " + Count(read.fit->intervals, "beat interval", "beat intervals") + " from " +
                Count(read.fit->hrvMessages, "HRV message", "HRV messages") +
                (o.start.empty() ? std::string(", no start time") : ", started " + o.start) + "\n";
        if (read.fit->invalidValues != 0) {
            notes += file + ": " + Count(read.fit->invalidValues, "HRV value", "HRV values") +
                     " marked invalid (0xFFFF) were skipped\n";
        }
        return notes;
    }
    notes = file + ": " + std::string(SignalFormatText(read.format)) + " signal record, " +
            Count(read.channelCount, "channel", "channels");
    // Channel 0 leaves out the number, label and rate together.
    if (o.channel != 0) {
        notes += "; channel " + std::to_string(o.channel) + (o.label.empty() ? std::string() : " '" + o.label + "'") +
                 " at " + FormatShortest(o.rateHz) + " Hz";
    }
    notes += "; " + Count(read.beats.size(), "beat", "beats") +
             (read.detected ? " found by the detector (Kalidas & Tamil 2017)" : " from the annotations " + o.annotationFile) +
             "\n";
    for (const SignalNote& n : read.notes) {
        notes += SignalNoteText(n) + "\n";
    }
    for (std::size_t i = 0; i < read.badSignal.size() && i < kMostGapNotes; ++i) {
        const BadSignalGap& g = read.badSignal[i];
        // Gap times count along the signal, so the start is converted to record time and the
        // length added to it. A stretch from 10 to 14 s whose start maps to 70 s is listed as 70
        // to 74 s.
        const double from = RecordTimeOfSignal(read.recordGaps, g.start_s);
        const double to = from + (g.end_s - g.start_s);
        notes += file + ": bad signal (" + std::string(BadSignalKindText(g.kind)) + ") from " + ClockEn(from) + " to " +
                 ClockEn(to) + ": no beats there, a gap in the series\n";
    }
    // With 23 stretches, 20 are listed and this line says "and 3 more stretches".
    if (read.badSignal.size() > kMostGapNotes) {
        notes += file + ": and " + Count(read.badSignal.size() - kMostGapNotes, "more stretch", "more stretches") +
                 " of bad signal (all shaded on the ECG lane)\n";
    }
    if (!notes.empty() && notes.back() == '\n') notes.pop_back();
    return notes;
}

}  // namespace

std::string SignalReadingNotesIn(const std::string& file, const SignalSeries& read, Language language) {
    return language == Language::English ? SignalReadingNotesEn(file, read) : SignalReadingNotesRu(file, read);
}

std::string SignalProblemMessageIn(const SignalProblem& problem, Language language) {
    return language == Language::English ? SignalProblemMessage(problem) : SignalProblemMessageRu(problem);
}

std::string TooFewSignalIntervalsIn(std::size_t intervals, std::size_t beats, std::size_t badSignal,
                                    Language language) {
    // Every language other than English gets the Russian text.
    if (language != Language::English) return TooFewSignalIntervalsRu(intervals, beats, badSignal);
    std::string text = "only " + Count(intervals, "RR interval", "RR intervals") + " (from " +
                       Count(beats, "beat", "beats") + "); one analysis window needs at least " +
                       std::to_string(kMinIntervals);
    if (badSignal > 0) {
        text += "; " + Count(badSignal, "stretch", "stretches") +
                " of bad signal hold no beats, and another channel may have more";
    }
    return text;
}

}  // namespace kest::app
