/*
 * Turns a signal record on disk into a beat series with its origin, and holds the helpers round
 * that: finding annotation files, mapping times across gaps and writing beats out. A .fit name
 * goes straight to its stored intervals, unless the caller asks for ECG text; other input becomes
 * a SignalRecord first. The beats of a record then come from its annotations when the options name
 * some, otherwise from the detector run on one channel. The origin is gathered along the way and
 * stored last, because both branches assign the whole series.
 */
#include "core/signal/signal_series.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <span>
#include <unistd.h>
#include <utility>

#include "core/signal/annotation_beats.h"
#include "core/signal/detector.h"
#include "core/signal/detector_messages.h"
#include "core/signal/edf_record.h"
#include "core/signal/fit_reader.h"
#include "core/signal/signal_channel.h"
#include "core/signal/signal_file.h"
#include "core/signal/signal_messages.h"
#include "core/signal/signal_reader.h"
#include "core/signal/signal_reasons.h"

namespace kest {

namespace {

constexpr const char* kDetectorName = "kalidas-tamil-2017";

// Gives the date and time joined by T, or the time alone when the file has no date. A fraction is
// added only when it is not zero in microseconds, with its trailing zeros cut: 5.25 s gives 250000
// and ends in "05.25".
std::string StartText(const SignalStart& s) {
    char buf[48];
    const double whole = std::floor(s.second);
    const int micro = static_cast<int>(std::lround((s.second - whole) * 1e6));
    if (s.date) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", s.date->year, s.date->month, s.date->day,
                      s.hour, s.minute, static_cast<int>(whole));
    } else {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s.hour, s.minute, static_cast<int>(whole));
    }
    std::string text = buf;
    if (micro != 0) {
        std::snprintf(buf, sizeof buf, ".%06d", micro);
        text += buf;
        while (text.back() == '0') text.pop_back();
    }
    return text;
}

// FIT files hold intervals, not beat times, so the times are running sums from a first beat at 0
// that has no interval (NaN). N intervals give N + 1 beats: 800 and 810 ms put beats at 0, 0.8 and
// 1.61 s.
SignalSeries FromFit(const std::string& path) {
    const FitBeats fit = ReadFitFile(path);
    SignalSeries out;
    out.series = SeriesOfFitBeats(fit);
    double t = 0;
    out.beats.push_back({0, std::nan(""), 'N'});
    for (const double ms : fit.intervals_ms) {
        t += ms / 1000.0;
        out.beats.push_back({t, ms, 'N'});
    }
    out.fit = FitSummary{fit.intervals_ms.size(), fit.hrvMessages, fit.invalidValues};
    return out;
}

}  // namespace

// Only the path's ASCII capitals are folded, so `end` must be given in lower case; ".HEA" as `end`
// would match nothing.
bool PathEndsWithNoCase(const std::string& s, std::string_view end) {
    if (s.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = s[s.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

// Returns extensions, not paths, in the order of the wanted list, so "atr" comes before "qrs" when
// both exist. A name without an extension counts as a WFDB record only if its .hea is there.
std::vector<std::string> AnnotationsBeside(const std::string& path) {
    namespace fs = std::filesystem;
    std::string stem = path;
    std::vector<std::string> wanted;
    if (PathEndsWithNoCase(path, ".hea")) {
        stem.resize(stem.size() - 4);
        wanted = {"atr", "qrs", "ecg"};
    } else if (PathEndsWithNoCase(path, ".ecg")) {
        stem.resize(stem.size() - 4);
        wanted = {"ann"};
    } else if (std::error_code ec; fs::path(path).extension().empty() && fs::is_regular_file(path + ".hea", ec)) {
        wanted = {"atr", "qrs", "ecg"};
    }
    std::vector<std::string> found;
    for (const std::string& ext : wanted) {
        std::error_code ec;
        if (fs::is_regular_file(stem + "." + ext, ec)) found.push_back(ext);
    }
    return found;
}

// A .fit, .edf or .bdf name is accepted without looking at the disk, so a missing file of that
// name also answers true and fails later in its reader. "-" is refused before anything is looked
// up.
bool IsSignalRecordPath(const std::string& path) {
    if (path == "-") return false;
    // By the name too, so that a damaged header is refused by the reader of its kind, with its
    // field and offset, rather than read as an RR file.
    if (PathEndsWithNoCase(path, ".fit") || PathEndsWithNoCase(path, ".edf") || PathEndsWithNoCase(path, ".bdf")) {
        return true;
    }
    std::error_code ec;
    // A WFDB record named without its .hea is no file itself.
    if (!std::filesystem::exists(path, ec)) return FileExists(path + ".hea");
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    return SignalFileKindOf(path) != SignalFileKind::None;
}

SignalSeries ReadSignalSeries(const std::string& path, const SignalSeriesOptions& opt) {
    if (PathEndsWithNoCase(path, ".fit") && !opt.ecgText) return FromFit(path);
    SignalRecord record;
    if (opt.ecgText) {
        record = ReadEcgText(path, opt.ecg);
    } else {
        const SignalFileKind kind = SignalFileKindOf(path);
        SignalReadOptions read;
        const bool edfName = PathEndsWithNoCase(path, ".edf") || PathEndsWithNoCase(path, ".bdf");
        // EDF annotations lie inside the file, so there is no annotator extension to pass on; the
        // file itself is recorded below as their source.
        if (kind != SignalFileKind::Edf && !edfName) read.annotator = opt.annotations;
        // An .edf or .bdf name whose first bytes are not recognised still goes to the EDF reader,
        // which can say what is wrong with the header; ReadSignalRecord would report only that it
        // is no signal record.
        record = kind == SignalFileKind::None && edfName ? ReadEdfRecord(path) : ReadSignalRecord(path, read);
        if (record.format != SignalFormat::Wfdb && record.format != SignalFormat::Ishne && !opt.annotations.empty()) {
            record.annotationFile = path;
        }
    }
    SignalSeries out;
    out.format = record.format;
    out.channelCount = record.channels.size();
    for (const SignalChannel& c : record.channels) out.channelLabels.push_back(c.label);
    out.notes = record.notes;
    out.recordGaps = record.gaps;
    SignalOrigin origin;
    origin.format = std::string(SignalFormatText(record.format));
    if (record.start) origin.start = StartText(*record.start);
    const bool annotated = !opt.annotations.empty();
    // A channel is needed to detect beats, when the caller names one, or to keep samples for
    // showing. Otherwise origin.channel stays 0, which the code below reads as no channel chosen.
    if (!annotated || opt.channel || (opt.keepSamples && !record.channels.empty())) {
        const std::optional<std::string_view> choice =
            opt.channel ? std::optional<std::string_view>(*opt.channel) : std::nullopt;
        std::size_t c = 0;
        if (annotated && !opt.channel) {
            // Beats from the annotations, and a lead to show beside them: the one the labels
            // choose, else the first.
            try {
                c = ChooseChannel(record, std::nullopt, path);
            } catch (const SignalReadError&) {
                // An unclear choice of lead must not stop a read whose beats come from
                // annotations. Channel 0 exists here: this branch is reached only with keepSamples
                // set and a record that has channels.
                c = 0;
            }
        } else {
            c = ChooseChannel(record, choice, path);
        }
        origin.channel = c + 1;
        origin.label = record.channels[c].label;
        origin.rateHz = record.channels[c].sampleRate;
    }
    if (annotated) {
        const std::string source = record.annotationFile.empty() ? path : record.annotationFile;
        origin.annotationFile = source;
        // WFDB and ISHNE annotations count samples at the record's rate; EDF+ onsets are times.
        const bool bySamples = record.format == SignalFormat::Wfdb || record.format == SignalFormat::Ishne;
        // With no channel chosen, the rate that times the annotations stands in for a channel's
        // rate.
        if (origin.channel == 0 && bySamples) origin.rateHz = record.annotationRate;
        out.series = BeatSeriesFromAnnotations(record, source);
        out.beats = AnnotatedBeats(record);
    } else {
        // Without annotations the block above always chose a channel, so origin.channel is at
        // least 1 and the subtraction cannot wrap.
        const SignalChannel& ch = record.channels[origin.channel - 1];
        BeatDetection detection = DetectBeats(std::span<const float>(ch.samples), ch.sampleRate);
        // One beat makes no interval, so fewer than two is refused like a failed detection.
        // `detection` is filled in only for a real failure; otherwise the name gives the count,
        // such as "only 1 beat".
        if (detection.failed || detection.beats_s.size() < 2) {
            SignalProblem p;
            p.kind = SignalErrorKind::NoBeatsDetected;
            p.file = path;
            p.count = origin.channel;
            p.text = ch.label;
            p.name = detection.failed ? DetectionProblemText(detection.problem)
                                      : "only " + std::to_string(detection.beats_s.size()) + " beat";
            p.expected = detection.beats_s.size();
            if (detection.failed) p.detection = detection.problem;
            throw SignalReadError(std::move(p));
        }
        origin.detector = kDetectorName;
        out.detected = true;
        out.beats = DetectedBeats(detection, record);
        out.series = SeriesOfBeats(out.beats, SeriesSource::Detected, path);
        // The gaps are moved out last, after DetectedBeats has been given the complete detection.
        out.badSignal = std::move(detection.gaps);
    }
    if (origin.channel != 0) {
        SignalChannel& ch = record.channels[origin.channel - 1];
        if (opt.keepSamples) {
            // Moving the samples avoids copying a long recording. It has to come after detection,
            // whose span points into this channel; the label and rate in origin were copied
            // earlier.
            out.channel = std::move(ch);
        } else {
            out.channel.label = ch.label;
            out.channel.sampleRate = ch.sampleRate;
            out.channel.unit = ch.unit;
            out.channel.gain = ch.gain;
        }
    }
    out.series.signal = origin;
    return out;
}

// Adds the length of each gap at or before the given signal time, so the gaps must be in signal
// order for the early stop. With a 5 s gap at 10 s of signal, 9 stays 9, while 10 becomes 15: a
// time right on a gap maps to where the signal resumes.
double RecordTimeOfSignal(const std::vector<SignalGap>& gaps, double signalSeconds) {
    double t = signalSeconds;
    for (const SignalGap& g : gaps) {
        if (g.signal_s > signalSeconds) break;
        t += g.seconds;
    }
    return t;
}

// The inverse of RecordTimeOfSignal, with `skipped` holding the missing time passed so far. With a
// 5 s gap at 10 s of signal, a record time of 12 falls inside the gap and gives 10, the last
// signal before it, and 20 gives 15.
double SignalTimeOfRecord(const std::vector<SignalGap>& gaps, double recordSeconds) {
    double skipped = 0;
    for (const SignalGap& g : gaps) {
        const double starts = g.signal_s + skipped;  // the gap's start in record time
        if (recordSeconds < starts) break;
        if (recordSeconds < starts + g.seconds) return g.signal_s;
        skipped += g.seconds;
    }
    return recordSeconds - skipped;
}

std::string BeatsCsvText(const std::vector<SignalBeat>& beats) {
    std::string text = "time_s,rr_ms,kind\n";
    text.reserve(beats.size() * 28 + text.size());
    char buf[64];
    for (const SignalBeat& b : beats) {
        const int n = std::snprintf(buf, sizeof buf, "%.6f,", b.time_s);
        text.append(buf, static_cast<std::size_t>(n));
        // A beat without an interval leaves its field empty, so a first beat reads "0.000000,,N".
        // to_chars writes the shortest digits that read back to the same value, with a point in
        // any locale.
        if (!std::isnan(b.rr_ms)) {
            const auto r = std::to_chars(buf, buf + sizeof buf, b.rr_ms);
            text.append(buf, r.ptr);
        }
        text += ',';
        text += b.code;
        text += '\n';
    }
    return text;
}

// Names are compared as text first, then by equivalent, which also finds the same file behind a
// link or another spelling. A file that does not exist yet makes equivalent report an error
// through `ec` and return false, so a new name passes on to the extension test. `extension` is set
// only for RecordName.
BeatsFileRefusal CheckBeatsFile(const std::string& file, const std::string& recordPath,
                                const std::string& annotationFile, std::string* extension) {
    // The record's own files are never written over: the path given, its header, its annotations.
    std::vector<std::string> own = {recordPath, recordPath + ".hea"};
    if (!annotationFile.empty()) own.push_back(annotationFile);
    std::error_code ec;
    for (const std::string& f : own) {
        if (f == file || std::filesystem::equivalent(f, file, ec)) return BeatsFileRefusal::RecordFile;
    }
    for (const char* ext : {".hea", ".dat", ".atr", ".qrs", ".edf", ".bdf", ".ecg", ".ann", ".fit", ".rec"}) {
        if (PathEndsWithNoCase(file, ext)) {
            if (extension != nullptr) *extension = ext;
            return BeatsFileRefusal::RecordName;
        }
    }
    return BeatsFileRefusal::None;
}

// Returns 0 or an errno value. The file is emptied on opening, so after a failure it may hold only
// part of the text.
int WritePrivateText(const std::string& file, const std::string& text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked, so the loop goes on from `done`; a call
        // interrupted by a signal is repeated.
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // A write of 0 bytes sets no errno, so EIO stands for it. The code is saved before
            // close, which may change errno.
            const int e = w < 0 ? errno : EIO;
            ::close(fd);
            return e;
        }
        done += static_cast<std::size_t>(w);
    }
    // Some file systems report a failed write only at close, so its result counts as well.
    if (::close(fd) != 0) return errno;
    return 0;
}

}  // namespace kest
