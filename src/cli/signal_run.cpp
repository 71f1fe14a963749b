#include "cli/signal_run.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/reading_notes.h"
#include "core/base/number_format.h"
#include "core/signal/annotation_beats.h"
#include "core/signal/detector.h"
#include "core/signal/detector_messages.h"
#include "core/signal/ecg_text.h"
#include "core/signal/edf_record.h"
#include "core/signal/fit_reader.h"
#include "core/signal/signal_channel.h"
#include "core/signal/signal_file.h"
#include "core/signal/signal_messages.h"
#include "core/signal/signal_reader.h"
#include "core/signal/signal_reasons.h"

namespace kest::cli {

namespace {

constexpr const char* kDetectorName = "kalidas-tamil-2017";
constexpr std::size_t kMaxGapNotes = 20;

bool EndsWithNoCase(const std::string& s, std::string_view end) {
    if (s.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = s[s.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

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

// The caller names the record; a text about another file names it itself.
[[noreturn]] void Refuse(const std::string& text) { throw std::runtime_error(text); }

// The stderr lines on how the record was read: what, which channel at what rate, the beats.
std::string RecordNotes(const std::string& name, const SignalRecord& record, const SignalOrigin& o,
                        std::size_t beats, const BeatDetection* detection) {
    std::string notes = name + ": " + std::string(SignalFormatText(record.format)) + " signal record, " +
                        std::to_string(record.channels.size()) +
                        Plural(record.channels.size(), " channel", " channels");
    if (o.channel != 0) {
        notes += "; channel " + std::to_string(o.channel) + " '" + o.label + "' at " + Shortest(o.rateHz) + " Hz";
    }
    notes += "; " + FormatInt(static_cast<std::int64_t>(beats)) + Plural(beats, " beat", " beats");
    notes += detection != nullptr ? " found by the detector (Kalidas & Tamil 2017)"
                                  : " from the annotations " + o.annotationFile;
    notes += '\n';
    for (const SignalNote& n : record.notes) {
        // A note about the FILE itself names it once.
        std::string text = SignalNoteText(n);
        if (text.compare(0, name.size() + 2, name + ": ") == 0) text.erase(0, name.size() + 2);
        notes += name + ": note: " + text + '\n';
    }
    if (detection != nullptr) {
        const auto& gaps = detection->gaps;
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
    out.notes = path + ": fit record, " + FormatInt(static_cast<std::int64_t>(fit.intervals_ms.size())) +
                " beat intervals from " + std::to_string(fit.hrvMessages) +
                Plural(fit.hrvMessages, " HRV message", " HRV messages") +
                (out.series.signal->start.empty() ? std::string(", no start time") : ", started " + out.series.signal->start) +
                '\n';
    if (fit.invalidValues != 0) {
        out.notes += path + ": note: " + std::to_string(fit.invalidValues) +
                     " HRV values marked invalid (0xFFFF, the messages' unused places) were skipped\n";
    }
    return out;
}

}  // namespace

bool IsSignalFile(const std::string& path, const Settings& settings) {
    if (settings.signal.ecgText) return true;
    if (path == "-") return false;
    // By the name too, so that a damaged header is refused by the reader of its kind, with its
    // field and offset, rather than read as an RR file.
    if (EndsWithNoCase(path, ".fit") || EndsWithNoCase(path, ".edf") || EndsWithNoCase(path, ".bdf")) return true;
    std::error_code ec;
    // A WFDB record named without its .hea is no file itself.
    if (!std::filesystem::exists(path, ec)) return FileExists(path + ".hea");
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    return SignalFileKindOf(path) != SignalFileKind::None;
}

SignalSeries ReadSignalSeries(const std::string& path, const Settings& settings) {
    const SignalSettings& opt = settings.signal;
    if (EndsWithNoCase(path, ".fit") && !opt.ecgText) {
        if (!opt.annotations.empty() || opt.channel) {
            Refuse(std::string(opt.channel ? "--channel" : "--annotations") +
                             " does not apply: a FIT file holds the beat intervals, no ECG channels");
        }
        return FromFit(path);
    }
    SignalRecord record;
    if (opt.ecgText) {
        record = ReadEcgText(path, opt.ecg);
    } else {
        const SignalFileKind kind = SignalFileKindOf(path);
        SignalReadOptions read;
        if (kind == SignalFileKind::Edf || EndsWithNoCase(path, ".edf") || EndsWithNoCase(path, ".bdf")) {
            if (!opt.annotations.empty() && opt.annotations != "edf") {
                Refuse("an EDF+ file holds its annotations itself: give --annotations edf to take its beats");
            }
        } else {
            read.annotator = opt.annotations;
        }
        const bool edfByName = kind == SignalFileKind::None && (EndsWithNoCase(path, ".edf") || EndsWithNoCase(path, ".bdf"));
        record = edfByName ? ReadEdfRecord(path) : ReadSignalRecord(path, read);
        if (record.format != SignalFormat::Wfdb && record.format != SignalFormat::Ishne && !opt.annotations.empty()) {
            record.annotationFile = path;
        }
    }
    SignalSeries out;
    SignalOrigin origin;
    origin.format = std::string(SignalFormatText(record.format));
    if (record.start) origin.start = StartText(*record.start);
    const bool annotated = !opt.annotations.empty();
    if (!annotated || opt.channel) {
        const std::optional<std::string_view> choice =
            opt.channel ? std::optional<std::string_view>(*opt.channel) : std::nullopt;
        const std::size_t c = ChooseChannel(record, choice, path);
        origin.channel = c + 1;
        origin.label = record.channels[c].label;
        origin.rateHz = record.channels[c].sampleRate;
    }
    if (annotated) {
        const std::string source = record.annotationFile.empty() ? path : record.annotationFile;
        origin.annotationFile = source;
        // WFDB and ISHNE annotations count samples at the record's rate; EDF+ onsets are times.
        const bool bySamples = record.format == SignalFormat::Wfdb || record.format == SignalFormat::Ishne;
        if (origin.channel == 0 && bySamples) origin.rateHz = record.annotationRate;
        out.series = BeatSeriesFromAnnotations(record, source);
        out.beats = AnnotatedBeats(record);
        out.notes = RecordNotes(path, record, origin, out.beats.size(), nullptr);
    } else {
        const SignalChannel& ch = record.channels[origin.channel - 1];
        const BeatDetection detection = DetectBeats(std::span<const float>(ch.samples), ch.sampleRate);
        if (detection.failed || detection.beats_s.size() < 2) {
            SignalProblem p;
            p.kind = SignalErrorKind::NoBeatsDetected;
            p.file = path;
            p.count = origin.channel;
            p.text = ch.label;
            p.name = detection.failed ? DetectionProblemText(detection.problem)
                                      : "only " + std::to_string(detection.beats_s.size()) + " beat";
            throw SignalReadError(std::move(p));
        }
        origin.detector = kDetectorName;
        out.beats = DetectedBeats(detection, record);
        out.series = SeriesOfBeats(out.beats, SeriesSource::Detected, path);
        out.notes = RecordNotes(path, record, origin, out.beats.size(), &detection);
    }
    out.series.signal = origin;
    return out;
}

void ExportBeats(const std::string& file, const std::string& recordPath, const RRSeries& series,
                 const std::vector<SignalBeat>& beats) {
    // The record's own files are never written over: the path given, its header, its annotations.
    std::vector<std::string> own = {recordPath, recordPath + ".hea"};
    if (series.signal && !series.signal->annotationFile.empty()) own.push_back(series.signal->annotationFile);
    std::error_code ec;
    for (const std::string& f : own) {
        if (f == file || std::filesystem::equivalent(f, file, ec)) {
            Refuse(file + ": " + "--export-beats would overwrite the record's own file; give another file name");
        }
    }
    for (const char* ext : {".hea", ".dat", ".atr", ".qrs", ".edf", ".bdf", ".ecg", ".ann", ".fit", ".rec"}) {
        if (EndsWithNoCase(file, ext)) {
            Refuse(file + ": " + std::string("--export-beats will not write a file named like a record's (") + ext +
                             "); give a .csv name");
        }
    }
    std::string text = "time_s,rr_ms,kind\n";
    text.reserve(beats.size() * 28 + text.size());
    char buf[64];
    for (const SignalBeat& b : beats) {
        int n = std::snprintf(buf, sizeof buf, "%.6f,", b.time_s);
        text.append(buf, static_cast<std::size_t>(n));
        if (!std::isnan(b.rr_ms)) {
            const auto r = std::to_chars(buf, buf + sizeof buf, b.rr_ms);
            text.append(buf, r.ptr);
        }
        text += ',';
        text += b.code;
        text += '\n';
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) Refuse(file + ": " + std::string("cannot write the beats: ") + std::strerror(errno));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            const int e = errno;
            ::close(fd);
            Refuse(file + ": " + std::string("cannot write the beats: ") + std::strerror(e));
        }
        done += static_cast<std::size_t>(w);
    }
    if (::close(fd) != 0) Refuse(file + ": " + std::string("cannot write the beats: ") + std::strerror(errno));
}

std::vector<OtherBeatInterval> IntervalsNextToOtherBeats(const RRSeries& series) {
    std::vector<OtherBeatInterval> out;
    const std::string& codes = series.beatCodes;
    if (codes.size() != series.intervals.size()) return out;
    const auto other = [](char c) { return c != 0 && ClassifyBeatCode(std::string_view(&c, 1)) == BeatKind::Other; };
    std::size_t gap = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The beat that starts interval i: the one ending interval i - 1, unless a gap is between.
        while (gap < series.gaps.size() && series.gaps[gap].before < i) ++gap;
        const bool afterGap = gap < series.gaps.size() && series.gaps[gap].before == i;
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
    if (other(series.firstBeatCode)) ++byCode[series.firstBeatCode];
    for (const char c : series.beatCodes) {
        if (other(c)) ++byCode[c];
    }
    std::size_t beats = 0;
    std::string kinds;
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
