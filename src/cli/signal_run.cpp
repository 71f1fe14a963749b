/*
 * Reads a signal recording into the beat series that the analysis takes, writes its beats as CSV,
 * and finds the intervals that touch beats that are not normal. ReadSignalSeries refuses options
 * that do not fit the file's format, has the core reader do the reading, and words the stderr
 * notes from its result before moving the series and beats out. The functions on other beats work
 * later from the finished series alone, through its beat codes and gaps.
 */
#include "cli/signal_run.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

#include "cli/reading_notes.h"
#include "core/base/number_format.h"
#include "core/signal/detector_messages.h"
#include "core/signal/signal_file.h"
#include "core/signal/signal_messages.h"
#include "core/signal/signal_reader.h"
#include "core/signal/signal_series.h"

namespace kest::cli {

namespace {

// Further stretches are only counted: 23 of them give 20 lines and one line for the other 3.
constexpr std::size_t kMaxGapNotes = 20;

// Gives the fewest digits that read back to the same double, so a rate of 250 is written "250" and
// not "250.000".
std::string Shortest(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", s);
    return buf;
}

// The caller names the record; a text about another file names it itself.
[[noreturn]] void Refuse(const std::string& text) { throw std::runtime_error(text); }

// The stderr lines on how the record was read: what, which channel at what rate, the beats.
std::string RecordNotes(const std::string& name, const kest::SignalSeries& read) {
    // Both the signal origin here and the fit summary in FitNotes are read without a check, so the
    // caller must pass a record that has them.
    const SignalOrigin& o = *read.series.signal;
    const std::size_t beats = read.beats.size();
    std::string notes = name + ": " + std::string(SignalFormatText(read.format)) + " signal record, " +
                        std::to_string(read.channelCount) + Plural(read.channelCount, " channel", " channels");
    // Channel 0 stands for no channel to name, and the clause is left out.
    if (o.channel != 0) {
        notes += "; channel " + std::to_string(o.channel) + " '" + o.label + "' at " + Shortest(o.rateHz) + " Hz";
    }
    notes += "; " + FormatInt(static_cast<std::int64_t>(beats)) + Plural(beats, " beat", " beats");
    notes += read.detected ? " found by the detector (Kalidas & Tamil 2017)" : " from the annotations " + o.annotationFile;
    notes += '\n';
    for (const SignalNote& n : read.notes) {
        // A note about the FILE itself names it once.
        std::string text = SignalNoteText(n);
        // The 2 is the length of ": ". Comparing from position 0 also works when the text is
        // shorter than the name: it is then simply unequal.
        if (text.compare(0, name.size() + 2, name + ": ") == 0) text.erase(0, name.size() + 2);
        notes += name + ": note: " + text + '\n';
    }
    if (read.detected) {
        const auto& gaps = read.badSignal;
        for (std::size_t i = 0; i < gaps.size() && i < kMaxGapNotes; ++i) {
            notes += name + ": bad signal (" + std::string(BadSignalKindText(gaps[i].kind)) + ") from " + Seconds(gaps[i].start_s) +
                     " s to " + Seconds(gaps[i].end_s) + " s of the channel: no beats there, a gap in the series\n";
        }
        if (gaps.size() > kMaxGapNotes) {
            notes += name + ": and " + std::to_string(gaps.size() - kMaxGapNotes) + " more stretches of bad signal\n";
        }
    }
    return notes;
}

std::string FitNotes(const std::string& path, const kest::SignalSeries& read) {
    const FitSummary& fit = *read.fit;
    std::string notes = path + ": fit record, " + FormatInt(static_cast<std::int64_t>(fit.intervals)) +
                        " beat intervals from " + std::to_string(fit.hrvMessages) +
                        Plural(fit.hrvMessages, " HRV message", " HRV messages") +
                        (read.series.signal->start.empty() ? std::string(", no start time")
                                                           : ", started " + read.series.signal->start) +
                        '\n';
    if (fit.invalidValues != 0) {
        notes += path + ": note: " + std::to_string(fit.invalidValues) +
                 " HRV values marked invalid (0xFFFF, the messages' unused places) were skipped\n";
    }
    return notes;
}

}  // namespace

bool IsSignalFile(const std::string& path, const Settings& settings) {
    // --input ecg decides by itself; the path is looked into only without it.
    return settings.signal.ecgText || IsSignalRecordPath(path);
}

SignalSeries ReadSignalSeries(const std::string& path, const Settings& settings) {
    const SignalSettings& opt = settings.signal;
    // With --input ecg the name's ending does not count, so a text file called x.fit is still read
    // as text.
    const bool fit = PathEndsWithNoCase(path, ".fit") && !opt.ecgText;
    if (fit && (!opt.annotations.empty() || opt.channel)) {
        // When both options were given, --channel is the one named.
        Refuse(std::string(opt.channel ? "--channel" : "--annotations") +
               " does not apply: a FIT file holds the beat intervals, no ECG channels");
    }
    // The name's ending is tried first; the kind of the file is asked for only when the name does
    // not settle it.
    if (!fit && !opt.ecgText && !opt.annotations.empty() && opt.annotations != "edf" &&
        (PathEndsWithNoCase(path, ".edf") || PathEndsWithNoCase(path, ".bdf") ||
         SignalFileKindOf(path) == SignalFileKind::Edf)) {
        Refuse("an EDF+ file holds its annotations itself: give --annotations edf to take its beats");
    }
    kest::SignalSeriesOptions read;
    read.ecgText = opt.ecgText;
    read.ecg = opt.ecg;
    read.channel = opt.channel;
    read.annotations = opt.annotations;
    // The qualification matters: inside kest::cli the plain name SignalSeries is this program's
    // own struct, not the core's result.
    kest::SignalSeries got = kest::ReadSignalSeries(path, read);
    SignalSeries out;
    // The notes must be made before the moves below, since they read the series' origin and the
    // number of beats.
    out.notes = fit ? FitNotes(path, got) : RecordNotes(path, got);
    out.series = std::move(got.series);
    out.beats = std::move(got.beats);
    return out;
}

void ExportBeats(const std::string& file, const std::string& recordPath, const RRSeries& series,
                 const std::vector<SignalBeat>& beats) {
    std::string ext;
    // This check comes before the write, so a refused name leaves the existing file as it is.
    // `ext` is used only in the RecordName message.
    switch (CheckBeatsFile(file, recordPath, series.signal ? series.signal->annotationFile : std::string(), &ext)) {
        case BeatsFileRefusal::RecordFile:
            Refuse(file + ": " + "--export-beats would overwrite the record's own file; give another file name");
        case BeatsFileRefusal::RecordName:
            Refuse(file + ": " + std::string("--export-beats will not write a file named like a record's (") + ext +
                   "); give a .csv name");
        case BeatsFileRefusal::None:
            break;
    }
    // The result is an errno value, 0 for success.
    if (const int e = WritePrivateText(file, BeatsCsvText(beats)); e != 0) {
        Refuse(file + ": " + std::string("cannot write the beats: ") + std::strerror(e));
    }
}

std::vector<OtherBeatInterval> IntervalsNextToOtherBeats(const RRSeries& series) {
    std::vector<OtherBeatInterval> out;
    const std::string& codes = series.beatCodes;
    // The codes run parallel to the intervals, codes[i] being the beat that ends interval i. A
    // series without a code for each interval yields nothing.
    if (codes.size() != series.intervals.size()) return out;
    const auto other = [](char c) { return c != 0 && ClassifyBeatCode(std::string_view(&c, 1)) == BeatKind::Other; };
    // Moves only forward along with i, so the series is passed once; this needs the gaps in rising
    // order of `before`.
    std::size_t gap = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The beat that starts interval i: the one ending interval i - 1, unless a gap is between.
        while (gap < series.gaps.size() && series.gaps[gap].before < i) ++gap;
        const bool afterGap = gap < series.gaps.size() && series.gaps[gap].before == i;
        // If V is not normal and N is, first beat N and codes "NVN" list intervals 1 (ends at V)
        // and 2 (starts at V). With a gap before interval 2 its start is unknown, and only
        // interval 1 is listed.
        const char starts = i == 0 ? series.firstBeatCode : afterGap ? char{0} : codes[i - 1];
        if (other(codes[i]) || other(starts)) out.push_back({i, starts, codes[i]});
    }
    return out;
}

std::string OtherBeatsNote(const std::string& name, const RRSeries& series, ArtefactMode mode) {
    const std::vector<OtherBeatInterval> next = IntervalsNextToOtherBeats(series);
    if (next.empty()) return {};
    std::map<char, std::size_t> byCode;
    const auto other = [](char c) { return c != 0 && ClassifyBeatCode(std::string_view(&c, 1)) == BeatKind::Other; };
    // The codes hold only the beats that end an interval, so the first beat has to be counted on
    // its own.
    if (other(series.firstBeatCode)) ++byCode[series.firstBeatCode];
    for (const char c : series.beatCodes) {
        if (other(c)) ++byCode[c];
    }
    std::size_t beats = 0;
    std::string kinds;
    // The map is sorted by code, so the list comes out in the same order whatever the order of the
    // beats, as in "A 2, V 5".
    for (const auto& [c, n] : byCode) {
        beats += n;
        kinds += (kinds.empty() ? "" : ", ") + std::string(1, c) + " " + std::to_string(n);
    }
    // The artefact notes name them one by one; this one counts them by code and says what became
    // of them.
    const char* const fate = mode == ArtefactMode::Off       ? "analysed as read (--artefacts off)"
                             : mode == ArtefactMode::Correct ? "corrected as artefacts"
                                                             : "reported as artefacts, and analysed as read";
    return name + ": " + FormatInt(static_cast<std::int64_t>(beats)) + Plural(beats, " beat is", " beats are") +
           " not normal (" + kinds + "): the " + FormatInt(static_cast<std::int64_t>(next.size())) +
           Plural(next.size(), " interval", " intervals") + " next to them are " + fate +
           " (\"signal\": \"other_beats\" in JSON)\n";
}

}  // namespace kest::cli
