// Feeds arbitrary bytes to the signal readers that parse files from memory: a WFDB header with
// its signal bytes and annotation file, an ISHNE Holter file, an EDF(+) file. A clean read or a
// SignalReadError is fine; anything else (a sanitizer report, another exception, a broken promise
// of the result) is a crash.
//
// Input: one byte choosing the reader, then for WFDB: two bytes (little-endian) giving the
// header's length, the header, two bytes giving the signal bytes' length, those, and the
// annotation bytes to the end. For ISHNE: the ECG file's bytes up to a "\nANN\n" mark, then the
// annotation file. For EDF: the file. A first byte 0xFE reads the rest as a FIT file, 0xFD as an
// ECG text (the next byte choosing its column and whether a rate is given).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/signal/annotation_beats.h"
#include "core/signal/ecg_text.h"
#include "core/signal/edf_layout.h"
#include "core/signal/fit_reader.h"
#include "core/signal/ishne_record.h"
#include "core/signal/signal_channel.h"
#include "core/signal/signal_messages.h"
#include "core/signal/signal_reasons.h"
#include "core/signal/wfdb_annotations.h"
#include "core/signal/wfdb_record.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                                           : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

std::string_view Take(std::string_view& in) {
    if (in.size() < 2) {
        const auto all = in;
        in = {};
        return all;
    }
    const std::size_t n = static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8u);
    in.remove_prefix(2);
    const auto part = in.substr(0, n);
    in.remove_prefix(part.size());
    return part;
}

void CheckRecord(const kest::SignalRecord& r) {
    for (const auto& c : r.channels) {
        Check(c.sampleRate > 0 && std::isfinite(c.sampleRate));
        Check(ValidUtf8(c.label) && ValidUtf8(c.unit));
    }
    double last = -1;
    for (const auto& a : r.annotations) {
        Check(ValidUtf8(a.code) && ValidUtf8(a.aux));
        const bool edf = r.format >= kest::SignalFormat::Edf;
        Check(std::isfinite(a.time_s) && (a.time_s >= 0 || edf));
        if (r.format != kest::SignalFormat::Wfdb) Check(a.time_s >= last);
        last = a.time_s;
    }
    for (const auto& g : r.gaps) Check(g.seconds > 0);
    try {
        (void)kest::ChooseChannel(r, std::nullopt, "fuzz");
    } catch (const kest::SignalReadError& e) {
        Check(ValidUtf8(e.what()));
    }
    try {
        const auto s = kest::BeatSeriesFromAnnotations(r, "fuzz");
        Check(!s.intervals.empty() && s.beatCodes.size() == s.intervals.size() && s.lines.size() == s.intervals.size());
        for (const double v : s.intervals) Check(std::isfinite(v) && v > 0);
    } catch (const kest::SignalReadError& e) {
        Check(ValidUtf8(e.what()));
    }
}

void Wfdb(std::string_view in) {
    const std::string_view header = Take(in);
    const std::string_view signal = Take(in);
    const std::string_view annotations = in;
    kest::SignalRecord r;
    double rate = 250;
    try {
        const auto h = kest::ParseWfdbHeader(header, "fuzz.hea");
        Check(!h.signals.empty() && h.frameRate > 0);
        rate = h.frameRate;
        r.annotationRate = rate;
        // Every group of signals reads the same bytes; the length as the header says, or as they hold.
        std::size_t first = 0;
        while (first < h.signals.size()) {
            std::size_t count = 1;
            while (first + count < h.signals.size() && h.signals[first + count].fileName == h.signals[first].fileName &&
                   h.signals[first + count].format == h.signals[first].format)
                ++count;
            std::uint64_t perFrame = 0;
            for (std::size_t i = first; i < first + count; ++i) perFrame += static_cast<std::uint64_t>(h.signals[i].samplesPerFrame);
            const std::uint64_t frames =
                h.frames.value_or(kest::WfdbSamplesIn(h.signals[first].format, signal.size()) / perFrame);
            std::uint64_t invalid = 0;
            const std::size_t before = r.channels.size();
            kest::DecodeWfdbSignalFile(h, first, count, signal, "fuzz.dat", frames, r.channels, invalid);
            Check(r.channels.size() == before + count);
            for (std::size_t i = 0; i < count; ++i)
                Check(r.channels[before + i].samples.size() == frames * static_cast<std::uint64_t>(h.signals[first + i].samplesPerFrame));
            first += count;
        }
    } catch (const kest::SignalReadError& e) {
        Check(ValidUtf8(e.what()));
    }
    try {
        auto a = kest::ParseWfdbAnnotations(annotations, "fuzz.atr", rate);
        Check(a.rate > 0);
        r.annotations = std::move(a.items);
        r.annotationRate = a.rate;
        for (const auto& x : r.annotations) Check(x.sample >= 0);
    } catch (const kest::SignalReadError& e) {
        Check(ValidUtf8(e.what()));
    }
    if (!r.channels.empty()) CheckRecord(r);
}

void Ishne(std::string_view in) {
    const auto mark = in.find("\nANN\n");
    const std::string_view ecg = in.substr(0, mark);
    const std::string_view ann = mark == std::string_view::npos ? std::string_view() : in.substr(mark + 5);
    try {
        auto r = kest::ParseIshneEcg(ecg, "fuzz.ecg");
        Check(!r.channels.empty());
        for (const auto& c : r.channels) Check(c.samples.size() == r.channels.front().samples.size() && !c.samples.empty());
        try {
            r.annotations = kest::ParseIshneAnnotations(ann, "fuzz.ann", r.annotationRate);
        } catch (const kest::SignalReadError& e) {
            Check(ValidUtf8(e.what()));
        }
        CheckRecord(r);
    } catch (const kest::SignalReadError& e) {
        Check(ValidUtf8(e.what()));
    }
}

void Edf(std::string_view in) {
    try {
        const auto layout = kest::ParseEdfHeader(in, in.size(), "fuzz.edf");
        Check(layout.headerBytes + layout.records * layout.recordBytes <= in.size());
        const auto r = kest::DecodeEdf(in, layout, "fuzz.edf");
        Check(!r.channels.empty());
        CheckRecord(r);
    } catch (const kest::SignalReadError& e) {
        Check(ValidUtf8(e.what()));
    }
}

void Fit(std::string_view in) {
    try {
        const kest::FitBeats beats = kest::ParseFit(in, "fuzz.fit");
        Check(!beats.intervals_ms.empty() && beats.offsets.size() == beats.intervals_ms.size());
        for (const double v : beats.intervals_ms) Check(v >= 0 && v < 65535);
        const kest::RRSeries s = kest::SeriesOfFitBeats(beats);
        Check(s.intervals.size() == s.lines.size() && s.signal.has_value());
    } catch (const kest::SignalReadError& e) {
        Check(ValidUtf8(e.what()));
    }
}

void EcgText(std::string_view in) {
    if (in.empty()) return;
    kest::EcgTextOptions options;
    const auto choice = static_cast<unsigned char>(in[0]);
    options.column = choice & 3;
    if ((choice & 4) != 0) options.sampleRate = 250;
    in.remove_prefix(1);
    try {
        const kest::SignalRecord r = kest::ParseEcgText(in, "fuzz.csv", options);
        Check(r.channels.size() == 1 && !r.channels[0].samples.empty());
        CheckRecord(r);
    } catch (const kest::SignalReadError& e) {
        Check(ValidUtf8(e.what()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 0xFE) {
        Fit(in);
        return 0;
    }
    if (data[0] == 0xFD) {
        EcgText(in);
        return 0;
    }
    switch (data[0] % 3) {
        case 0: Wfdb(in); break;
        case 1: Ishne(in); break;
        default: Edf(in); break;
    }
    return 0;
}
