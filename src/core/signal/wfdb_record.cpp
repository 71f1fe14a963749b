/*
 * Turns a WFDB text header and the binary signal files it names into a SignalRecord of scaled
 * channels, with one annotation file if asked for. ReadWfdbRecord parses the header, groups
 * consecutive signals stored in one file, maps all the files, settles the frame count and decodes
 * group by group. Channels and checksums are appended in header order, so index i means the same
 * signal in the header, the channels and the sums. The byte and sample counts, the unpacking and
 * the list of known formats must agree for each format, since the length check before decoding is
 * what keeps the reads inside the file. Malformed input ends in a SignalReadError, while oddities
 * that leave the data readable become notes on the record.
 */
#include "core/signal/wfdb_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "core/base/text_safety.h"
#include "core/signal/signal_file.h"
#include "core/signal/signal_reasons.h"
#include "core/signal/wfdb_annotations.h"

namespace kest {

namespace {

[[noreturn]] void Fail(SignalErrorKind kind, const std::string& file, std::size_t line, std::size_t field,
                       std::string_view text, double value = 0) {
    SignalProblem p;
    p.kind = kind;
    p.file = file;
    p.line = line;
    p.field = field;
    p.text = SafeText(text);
    p.value = value;
    throw SignalReadError(std::move(p));
}

/// Blank-separated fields of a line, each with where it starts.
struct Field {
    // A view into the header text, valid only as long as that text is.
    std::string_view text;
    std::size_t at = 0;
};

// A line with anything but blanks gives at least one field. The line parsers rely on this when
// they read f[0] unchecked: ParseWfdbHeader hands them no empty line.
std::vector<Field> SplitFields(std::string_view line) {
    std::vector<Field> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        // Trailing blanks end here instead of adding an empty field.
        if (i >= line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        fields.push_back({line.substr(start, i - start), start});
    }
    return fields;
}

// True only when the number takes up the whole of `s`, so "12a" fails. `out` may then already hold
// 12, so a caller must not use it after a false return.
template <typename T>
bool ParseWhole(std::string_view s, T& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    if (*b == '+') ++b;  // from_chars takes no '+'
    const auto r = std::from_chars(b, s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars also reads "inf" and "nan"; both are refused here, so later range checks deal with
// finite numbers only.
bool ParseReal(std::string_view s, double& out) {
    if (!ParseWhole(s, out)) return false;
    return std::isfinite(out);
}

/// "HH:MM:SS[.sss]" (or "MM:SS", "SS": WFDB takes the shorter forms).
bool ParseTime(std::string_view s, SignalStart& start) {
    // Split at the colons first, then read from the right, since the seconds are always last:
    // "5:30" is minute 5, second 30. An empty part, as in "5::30", fails in ParseWhole.
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const auto colon = s.find(':', from);
        parts.push_back(s.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
        if (colon == std::string_view::npos) break;
        from = colon + 1;
    }
    if (parts.size() > 3) return false;
    int h = 0, m = 0;
    double sec = 0;
    // Seconds run to just under 61, which leaves room for a leap second.
    if (!ParseReal(parts.back(), sec) || sec < 0 || sec >= 61) return false;
    if (parts.size() >= 2 && (!ParseWhole(parts[parts.size() - 2], m) || m < 0 || m > 59)) return false;
    if (parts.size() == 3 && (!ParseWhole(parts[0], h) || h < 0 || h > 23)) return false;
    // `start` is written only once all parts have passed.
    start.hour = h;
    start.minute = m;
    start.second = sec;
    return true;
}

/// "DD/MM/YYYY".
bool ParseDate(std::string_view s, CalendarDate& date) {
    const auto a = s.find('/');
    const auto b = a == std::string_view::npos ? a : s.find('/', a + 1);
    if (b == std::string_view::npos) return false;
    // A third slash falls into the year's part, where ParseWhole refuses it.
    if (!ParseWhole(s.substr(0, a), date.day) || !ParseWhole(s.substr(a + 1, b - a - 1), date.month) ||
        !ParseWhole(s.substr(b + 1), date.year))
        return false;
    return date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12 && date.year >= 0 &&
           date.year <= 9999;
}

// A format added here also needs its case in DecodeStream, InvalidCode, WfdbBytesFor and
// WfdbSamplesIn: their defaults would decode nothing, or count one byte a sample.
bool KnownFormat(int f) {
    switch (f) {
        case 8: case 16: case 24: case 32: case 61: case 80: case 212: case 310: case 311:
            return true;
        default:
            return false;
    }
}

// Fills the header from its first line: name, signal count, then optionally frame rate, frames,
// time and date. A field left out keeps the header's default, and fields can be left out only from
// the end.
void ParseRecordLine(std::string_view line, std::size_t lineNo, const std::string& file, WfdbHeader& h) {
    const auto f = SplitFields(line);
    h.recordLine = lineNo;
    h.recordName = std::string(f[0].text);
    // A slash after the name gives a number of segments: the samples then lie in other records,
    // which are not read here.
    if (h.recordName.find('/') != std::string::npos) Fail(SignalErrorKind::MultiSegment, file, lineNo, 1, f[0].text);
    if (f.size() < 2) Fail(SignalErrorKind::BadRecordLine, file, lineNo, 2, line);
    std::size_t n = 0;
    if (!ParseWhole(f[1].text, n)) Fail(SignalErrorKind::BadRecordLine, file, lineNo, 2, f[1].text);
    if (n == 0) Fail(SignalErrorKind::NoSignals, file, lineNo, 2, f[1].text);
    // Checked before the resize, so that a wild count cannot ask for huge memory.
    if (n > 4096) Fail(SignalErrorKind::BadRecordLine, file, lineNo, 2, f[1].text);
    // The size set here is how many signal lines ParseWfdbHeader then expects.
    h.signals.resize(n);
    if (f.size() >= 3) {
        // sampling-frequency[/counter-frequency[(base-counter)]]: only the first is needed here.
        const auto freq = f[2].text.substr(0, f[2].text.find('/'));
        double rate = 0;
        if (!ParseReal(freq, rate)) Fail(SignalErrorKind::BadRecordLine, file, lineNo, 3, f[2].text);
        if (!(rate > 0) || rate > 1e6) Fail(SignalErrorKind::BadSampleRate, file, lineNo, 3, f[2].text, rate);
        h.frameRate = rate;
    }
    if (f.size() >= 4) {
        std::uint64_t frames = 0;
        if (!ParseWhole(f[3].text, frames)) Fail(SignalErrorKind::BadRecordLine, file, lineNo, 4, f[3].text);
        // A stated 0 counts as no length at all, and ReadWfdbRecord works it out from the file
        // sizes.
        if (frames > 0) h.frames = frames;
    }
    if (f.size() >= 5) {
        SignalStart start;
        if (!ParseTime(f[4].text, start)) Fail(SignalErrorKind::BadRecordLine, file, lineNo, 5, f[4].text);
        if (f.size() >= 6) {
            CalendarDate date;
            if (!ParseDate(f[5].text, date)) Fail(SignalErrorKind::BadRecordLine, file, lineNo, 6, f[5].text);
            start.date = date;
        }
        h.start = start;
    }
    if (f.size() > 6) Fail(SignalErrorKind::BadRecordLine, file, lineNo, 7, f[6].text);
}

// Reads one signal's file name, storage format, scale and checks. Suffixes of the format field are
// peeled off from the right: "212x2:0+24" gives byte offset 24, then skew 0, then 2 samples a
// frame, and leaves format 212.
void ParseSignalLine(std::string_view line, std::size_t lineNo, const std::string& file, WfdbSignalSpec& s) {
    const auto f = SplitFields(line);
    s.line = lineNo;
    s.fileName = std::string(f[0].text);
    // Both special names are refused here, before ReadWfdbRecord could join them to the folder and
    // open them as files.
    if (s.fileName == "~") Fail(SignalErrorKind::UnsupportedFeature, file, lineNo, 1, f[0].text);
    if (s.fileName == "-") Fail(SignalErrorKind::UnsupportedFeature, file, lineNo, 1, f[0].text);
    if (f.size() < 2) Fail(SignalErrorKind::BadSignalLine, file, lineNo, 2, line);
    // format[xsamples-per-frame][:skew][+byte-offset]
    std::string_view spec = f[1].text;
    const auto plus = spec.find('+');
    if (plus != std::string_view::npos) {
        if (!ParseWhole(spec.substr(plus + 1), s.byteOffset))
            Fail(SignalErrorKind::BadSignalLine, file, lineNo, 2, f[1].text);
        spec = spec.substr(0, plus);
    }
    const auto colon = spec.find(':');
    if (colon != std::string_view::npos) {
        int skew = 0;
        if (!ParseWhole(spec.substr(colon + 1), skew)) Fail(SignalErrorKind::BadSignalLine, file, lineNo, 2, f[1].text);
        // Skew shifts a signal against the others; no record here needs it, so it is refused, not ignored.
        if (skew != 0) Fail(SignalErrorKind::UnsupportedFeature, file, lineNo, 2, f[1].text);
        spec = spec.substr(0, colon);
    }
    const auto x = spec.find('x');
    if (x != std::string_view::npos) {
        // At least 1, so that a frame is never empty and can be divided by. With at most 4096
        // signals, a frame holds no more than 4096 * 1024 = 4194304 samples.
        if (!ParseWhole(spec.substr(x + 1), s.samplesPerFrame) || s.samplesPerFrame < 1 || s.samplesPerFrame > 1024)
            Fail(SignalErrorKind::BadSignalLine, file, lineNo, 2, f[1].text);
        spec = spec.substr(0, x);
    }
    if (!ParseWhole(spec, s.format)) Fail(SignalErrorKind::BadSignalLine, file, lineNo, 2, f[1].text);
    if (!KnownFormat(s.format)) Fail(SignalErrorKind::UnknownFormat, file, lineNo, 2, f[1].text, s.format);

    // Remembered until the end of the line, because the ADC zero that replaces a missing baseline
    // comes two fields later.
    bool baselineGiven = false;
    if (f.size() >= 3) {
        // ADC-gain[(baseline)][/units]
        std::string_view g = f[2].text;
        // The unit goes first, so that a parenthesis inside it is not taken for the baseline.
        // "200(1024)/mV" gives unit "mV", then baseline 1024, then gain 200.
        const auto slash = g.find('/');
        if (slash != std::string_view::npos) {
            s.unit = SafeText(g.substr(slash + 1), 40);
            g = g.substr(0, slash);
        }
        const auto paren = g.find('(');
        if (paren != std::string_view::npos) {
            if (g.back() != ')') Fail(SignalErrorKind::BadSignalLine, file, lineNo, 3, f[2].text);
            double base = 0;
            // The length leaves out both parentheses: in "200(1024)" the size is 9 and the opening
            // one is at 3, so 9 - 3 - 2 = 4 digits are read.
            if (!ParseReal(g.substr(paren + 1, g.size() - paren - 2), base))
                Fail(SignalErrorKind::BadSignalLine, file, lineNo, 3, f[2].text);
            s.baseline = base;
            baselineGiven = true;
            g = g.substr(0, paren);
        }
        double gain = 0;
        if (!ParseReal(g, gain) || gain < 0) Fail(SignalErrorKind::BadSignalLine, file, lineNo, 3, f[2].text);
        // A gain of 0 means none was stated: s.gain keeps its default, and ReadWfdbRecord adds a
        // DefaultGain note.
        if (gain > 0) {
            s.gain = gain;
            s.gainStated = true;
        }
    }
    // The resolution is checked to be a number and then dropped; the block size in field 8 is
    // treated the same way.
    if (f.size() >= 4) {
        int resolution = 0;
        if (!ParseWhole(f[3].text, resolution)) Fail(SignalErrorKind::BadSignalLine, file, lineNo, 4, f[3].text);
    }
    if (f.size() >= 5 && !ParseWhole(f[4].text, s.adcZero))
        Fail(SignalErrorKind::BadSignalLine, file, lineNo, 5, f[4].text);
    // Used for format 8 alone, as the value its first difference is added to.
    if (f.size() >= 6 && !ParseWhole(f[5].text, s.initialValue))
        Fail(SignalErrorKind::BadSignalLine, file, lineNo, 6, f[5].text);
    if (f.size() >= 7) {
        int checksum = 0;
        if (!ParseWhole(f[6].text, checksum)) Fail(SignalErrorKind::BadSignalLine, file, lineNo, 7, f[6].text);
        s.checksum = checksum;
    }
    if (f.size() >= 8) {
        int block = 0;
        if (!ParseWhole(f[7].text, block)) Fail(SignalErrorKind::BadSignalLine, file, lineNo, 8, f[7].text);
    }
    // Taken from the line itself and not from the field, so that a description of several words
    // keeps its blanks.
    if (f.size() >= 9) s.description = SafeText(TrimBlanks(line.substr(f[8].at)), 200);
    if (!baselineGiven) s.baseline = s.adcZero;
}

// Reads the low `bits` bits of `v` as a two's complement number; higher bits must be 0. With 12
// bits, 0xFFF ^ 0x800 is 0x7FF, and less 0x800 it wraps to -1, while 0x001 comes back as 1.
inline int Sext(unsigned v, int bits) {
    const unsigned m = 1u << (bits - 1);
    return static_cast<int>((v ^ m) - m);
}

/// Calls emit(value) for each of `samples` samples of the stream, in file order.
template <typename Emit>
void DecodeStream(int format, const unsigned char* p, std::uint64_t samples, Emit&& emit) {
    // `k` lives on after the group loops of the packed formats, so that the lines after them can
    // tell how many samples of a last, partial group are left.
    std::uint64_t k = 0;
    switch (format) {
        // Two 12-bit samples in 3 bytes, the middle byte holding the high bits of both. Bytes 0x34
        // 0x21 0x56 give 0x134 = 308 and 0x256 = 598.
        case 212:
            for (; k + 2 <= samples; k += 2, p += 3) {
                emit(Sext(p[0] | ((p[1] & 0x0Fu) << 8), 12));
                emit(Sext(p[2] | ((p[1] & 0xF0u) << 4), 12));
            }
            // An odd last sample reads 2 bytes, as WfdbBytesFor counts it; a third may lie past
            // the end of the file.
            if (k < samples) emit(Sext(p[0] | ((p[1] & 0x0Fu) << 8), 12));
            break;
        // Three 10-bit samples in two 16-bit words. Bits 1 to 10 of each word are a sample; the
        // third has its low 5 bits at the top of the first word and its high 5 at the top of the
        // second.
        case 310:
            for (; k + 3 <= samples; k += 3, p += 4) {
                const unsigned w0 = p[0] | (p[1] << 8u), w1 = p[2] | (p[3] << 8u);
                emit(Sext((w0 >> 1) & 0x3FFu, 10));
                emit(Sext((w1 >> 1) & 0x3FFu, 10));
                emit(Sext(((w0 >> 11) & 0x1Fu) | (((w1 >> 11) & 0x1Fu) << 5), 10));
            }
            if (k < samples) emit(Sext(((p[0] | (p[1] << 8u)) >> 1) & 0x3FFu, 10));
            if (k + 1 < samples) emit(Sext(((p[2] | (p[3] << 8u)) >> 1) & 0x3FFu, 10));
            break;
        // Three 10-bit samples one after another from bit 0 of a 32-bit word, with the top 2 bits
        // unused.
        case 311:
            for (; k + 3 <= samples; k += 3, p += 4) {
                // The last byte is widened to unsigned before its shift; as an int, a byte of 128
                // or more would be shifted into the sign bit.
                const std::uint32_t w = p[0] | (p[1] << 8u) | (p[2] << 16u) | (std::uint32_t{p[3]} << 24u);
                emit(Sext(w & 0x3FFu, 10));
                emit(Sext((w >> 10) & 0x3FFu, 10));
                emit(Sext((w >> 20) & 0x3FFu, 10));
            }
            if (k < samples) emit(Sext((p[0] | (p[1] << 8u)) & 0x3FFu, 10));
            // The second sample starts at bit 10, which is bit 2 of the second byte, so two left
            // over need 3 bytes where format 310 needs 4.
            if (k + 1 < samples) emit(Sext(((p[1] | (p[2] << 8u)) >> 2) & 0x3FFu, 10));
            break;
        case 16:
            for (; k < samples; ++k, p += 2) emit(Sext(p[0] | (p[1] << 8u), 16));
            break;
        // Format 16 with its high byte first.
        case 61:
            for (; k < samples; ++k, p += 2) emit(Sext(p[1] | (p[0] << 8u), 16));
            break;
        case 24:
            for (; k < samples; ++k, p += 3) emit(Sext(p[0] | (p[1] << 8u) | (p[2] << 16u), 24));
            break;
        case 32:
            for (; k < samples; ++k, p += 4)
                emit(static_cast<int>(p[0] | (p[1] << 8u) | (p[2] << 16u) | (std::uint32_t{p[3]} << 24u)));
            break;
        // Offset binary: byte 128 is 0, byte 0 is -128.
        case 80:
            for (; k < samples; ++k, ++p) emit(static_cast<int>(*p) - 128);
            break;
        // These are differences from the sample before. They are summed in DecodeWfdbSignalFile,
        // because neighbours in the stream may belong to different signals.
        case 8:
            for (; k < samples; ++k, ++p) emit(static_cast<int>(static_cast<signed char>(*p)));
            break;
        default:
            break;
    }
}

// The code that marks a missing sample, as it looks after sign extension; it is compared with the
// decoded value before scaling.
int InvalidCode(int format) {
    switch (format) {
        case 212: return kWfdbInvalid212;
        case 310: case 311: return kWfdbInvalid310;
        case 16: case 61: return kWfdbInvalid16;
        case 80: return kWfdbInvalid80;
        case 24: return -(1 << 23);
        case 32: return std::numeric_limits<int>::min();
        default: return std::numeric_limits<int>::min();  // format 8 holds differences: none is invalid
    }
}

}  // namespace

// The bytes DecodeStream reads for so many samples, a partial last group included: 5 samples take
// 2 * 3 + 2 = 8 bytes in format 212 and 4 + 3 = 7 in 311. The products can wrap for huge counts,
// so the caller bounds `samples` first.
std::uint64_t WfdbBytesFor(int format, std::uint64_t samples) {
    switch (format) {
        case 212: return samples / 2 * 3 + (samples % 2) * 2;
        case 310: return samples / 3 * 4 + (samples % 3) * 2;
        case 311: return samples / 3 * 4 + (samples % 3 == 0 ? 0 : samples % 3 == 1 ? 2 : 3);
        case 16: case 61: return samples * 2;
        case 24: return samples * 3;
        case 32: return samples * 4;
        default: return samples;  // 8, 80
    }
}

// The inverse of WfdbBytesFor, rounded down to whole samples: in format 212, 8 bytes hold 5
// samples and 7 bytes hold 4. It divides before it multiplies, so the packed formats cannot
// overflow.
std::uint64_t WfdbSamplesIn(int format, std::uint64_t bytes) {
    switch (format) {
        case 212: return bytes / 3 * 2 + (bytes % 3 >= 2 ? 1 : 0);
        case 310: return bytes / 4 * 3 + (bytes % 4 >= 2 ? 1 : 0);
        case 311: return bytes / 4 * 3 + (bytes % 4 == 3 ? 2 : bytes % 4 == 2 ? 1 : 0);
        // The other formats have a fixed width, which is the size of one sample.
        default: return bytes / WfdbBytesFor(format, 1);
    }
}

WfdbHeader ParseWfdbHeader(std::string_view text, const std::string& file) {
    WfdbHeader h;
    std::size_t lineNo = 0, next = 0, pos = 0;
    bool haveRecord = false;
    while (pos < text.size()) {
        const auto nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        // Done before the test for control characters below, where the '\r' of a CRLF line would
        // count as one.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = TrimBlanks(line);
        // Skipped lines have been counted already, so the line numbers in errors match the file as
        // an editor shows it.
        if (line.empty() || line.front() == '#') continue;
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                Fail(haveRecord ? SignalErrorKind::BadSignalLine : SignalErrorKind::BadRecordLine, file, lineNo, 0, line);
        if (!haveRecord) {
            ParseRecordLine(line, lineNo, file, h);
            haveRecord = true;
        } else if (next < h.signals.size()) {
            ParseSignalLine(line, lineNo, file, h.signals[next++]);
        } else {
            // Lines after the signals other than comments: WFDB reads none; a stray one is refused
            // rather than left unseen (a signal line too many is a miscounted record line).
            Fail(SignalErrorKind::BadSignalLine, file, lineNo, 0, line);
        }
    }
    if (!haveRecord) Fail(SignalErrorKind::EmptyHeader, file, 0, 0, {});
    // Too few signal lines would leave specs that were never filled in; the error carries how many
    // were found and how many the record line promised.
    if (next < h.signals.size()) {
        SignalProblem p;
        p.kind = SignalErrorKind::SignalLinesMissing;
        p.file = file;
        p.line = lineNo;
        p.count = next;
        p.expected = h.signals.size();
        throw SignalReadError(std::move(p));
    }
    return h;
}

// Decodes the `count` signals from `first` on, which share one file, and appends a channel for
// each. Format and byte offset come from the first of them, so the caller must have checked that
// the formats agree. A file too short throws before `channels` is touched; `invalidSamples` is
// added to and not reset.
void DecodeWfdbSignalFile(const WfdbHeader& header, std::size_t first, std::size_t count, std::string_view bytes,
                          const std::string& file, std::uint64_t frames, std::vector<SignalChannel>& channels,
                          std::uint64_t& invalidSamples, std::vector<std::uint16_t>* checksums) {
    const auto& lead = header.signals[first];
    std::size_t perFrame = 0;
    for (std::size_t i = first; i < first + count; ++i) perFrame += static_cast<std::size_t>(header.signals[i].samplesPerFrame);
    const std::uint64_t samples = frames * perFrame;
    // Compared as samples that fit, so that no length in the header can overflow the check.
    const std::uint64_t fit = lead.byteOffset <= bytes.size() ? WfdbSamplesIn(lead.format, bytes.size() - lead.byteOffset) : 0;
    // Dividing back shows whether frames * perFrame wrapped around, which would otherwise let a
    // huge frame count pass as a small one.
    if (lead.byteOffset > bytes.size() || samples / perFrame != frames || samples > fit) {
        SignalProblem p;
        p.kind = SignalErrorKind::SignalFileTooShort;
        p.file = file;
        p.offset = bytes.size();
        // Below 2^60 samples, at 4 bytes each at most, the byte count stays within 2^62; beyond
        // that the largest number stands in for it.
        const bool sane = samples / perFrame == frames && samples < (std::uint64_t{1} << 60);
        p.expected = sane ? lead.byteOffset + WfdbBytesFor(lead.format, samples) : std::numeric_limits<std::uint64_t>::max();
        p.count = frames;
        p.namedOnLine = lead.line;  // of the header; ReadWfdbRecord names it
        throw SignalReadError(std::move(p));
    }
    // The channels, and the scale of each.
    const std::size_t base = channels.size();
    for (std::size_t i = first; i < first + count; ++i) {
        const auto& s = header.signals[i];
        SignalChannel c;
        c.label = s.description;
        // A signal with several samples a frame runs faster than the frames: 250 frames a second
        // with 2 samples each give 500 Hz.
        c.sampleRate = header.frameRate * s.samplesPerFrame;
        c.unit = s.unit;
        // 0 tells the reader of the channel that no gain was stated; the samples are still scaled
        // by the spec's gain, the default one in that case.
        c.gain = s.gainStated ? s.gain : 0;
        c.samples.resize(frames * static_cast<std::uint64_t>(s.samplesPerFrame));
        channels.push_back(std::move(c));
    }
    std::vector<float*> out(count);
    std::vector<double> baseline(count), scale(count);
    std::vector<unsigned> last(count);  // format 8's running value, wrapping as 32 bits do
    for (std::size_t i = 0; i < count; ++i) {
        // The sample vectors have their full size by now, so these write positions stay valid
        // through the whole decoding.
        out[i] = channels[base + i].samples.data();
        baseline[i] = header.signals[first + i].baseline;
        scale[i] = 1.0 / header.signals[first + i].gain;
        last[i] = static_cast<unsigned>(header.signals[first + i].initialValue);
    }
    const int invalid = InvalidCode(lead.format);
    const bool differences = lead.format == 8;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::uint64_t bad = 0;
    std::vector<unsigned> sums(count, 0);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + lead.byteOffset;
    // Decoded a stretch of frames at a time into whole numbers, then each signal taken out of
    // them in a loop of its own. A stretch is a multiple of 6 samples, so that it ends on a whole
    // group of every packed format (212: 2 samples, 310 and 311: 3).
    const std::uint64_t kFramesAtOnce = 6 * std::max<std::uint64_t>(1, 4096 / perFrame);
    // With 2 samples a frame a stretch is 6 * 2048 = 12288 frames, or 24576 numbers; above 4096
    // samples a frame it is 6 frames. A short record takes just what it needs.
    std::vector<int> stream(std::min(kFramesAtOnce, frames) * perFrame);
    for (std::uint64_t f0 = 0; f0 < frames; f0 += kFramesAtOnce) {
        const std::uint64_t nf = std::min(kFramesAtOnce, frames - f0);
        const std::uint64_t ns = nf * perFrame;
        int* w = stream.data();
        DecodeStream(lead.format, p, ns, [&w](int v) { *w++ = v; });
        // Exact because all stretches but the last end on a whole group; a stretch that split one
        // would start the next in the middle of a byte.
        p += WfdbBytesFor(lead.format, ns);
        std::size_t place = 0;  // of the signal's first sample in a frame
        for (std::size_t i = 0; i < count; ++i) {
            const auto spf = static_cast<std::size_t>(header.signals[first + i].samplesPerFrame);
            const double b = baseline[i], sc = scale[i];
            float* o = out[i];
            unsigned sum = sums[i];
            std::uint64_t invalidHere = 0;
            // Steps by a whole frame each time. With signals of 2 and 1 samples a frame, the first
            // reads places 0 and 1 of every 3 and the second reads place 2.
            const int* in = stream.data() + place;
            for (std::uint64_t j = 0; j < nf; ++j, in += perFrame) {
                for (std::size_t k = 0; k < spf; ++k) {
                    int v = in[k];
                    // Added as unsigned, since a long run of differences may pass the range of
                    // int, where signed overflow is undefined.
                    if (differences) v = static_cast<int>(last[i] += static_cast<unsigned>(v));
                    // The checksum covers the stored values, invalid codes included, so it is
                    // taken before such a sample turns into NaN.
                    sum += static_cast<unsigned>(v);
                    const bool no = v == invalid;
                    invalidHere += no;
                    // With baseline 1024 and gain 200, a stored 1224 becomes (1224 - 1024) / 200 =
                    // 1.0 in the signal's unit.
                    const auto x = static_cast<float>((v - b) * sc);
                    *o++ = no ? nan : x;
                }
            }
            // Kept for the next stretch, which goes on where this one stopped; `last` carries over
            // in the same way.
            out[i] = o;
            sums[i] = sum;
            bad += invalidHere;
            place += spf;
        }
    }
    invalidSamples += bad;
    if (checksums != nullptr)
        for (const unsigned s : sums) checksums->push_back(static_cast<std::uint16_t>(s & 0xFFFFu));
}

// Takes the record with or without ".hea" and throws SignalReadError on failure. Errors from the
// signal and annotation files also name the header, so that a user can see where the file name
// came from.
SignalRecord ReadWfdbRecord(const std::string& path, const WfdbReadOptions& options) {
    std::string headerPath = path;
    // The length is tested first: for a shorter path, size() - 4 would wrap and compare would
    // throw.
    if (headerPath.size() < 4 || headerPath.compare(headerPath.size() - 4, 4, ".hea") != 0) headerPath += ".hea";
    const std::string text = ReadWholeFile(headerPath);
    const WfdbHeader header = ParseWfdbHeader(text, headerPath);
    const std::string folder = FolderOf(headerPath);

    SignalRecord record;
    record.format = SignalFormat::Wfdb;
    record.name = header.recordName;
    record.start = header.start;
    record.annotationRate = header.frameRate;

    // Signals of one file are consecutive lines; they share its format.
    struct Group {
        // `first` indexes header.signals, and the group covers `count` signals from there.
        std::size_t first, count;
        std::string path;
        std::unique_ptr<MappedFile> file;
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < header.signals.size(); ++i) {
        const auto& s = header.signals[i];
        // Compared with the last group alone, so signals share a group only when their lines
        // follow each other.
        if (!groups.empty() && header.signals[groups.back().first].fileName == s.fileName) {
            if (header.signals[groups.back().first].format != s.format)
                Fail(SignalErrorKind::MixedFormatsInFile, headerPath, s.line, 2, s.fileName);
            ++groups.back().count;
        } else {
            groups.push_back({i, 1, folder + s.fileName, nullptr});
        }
    }
    std::uint64_t frames = header.frames.value_or(0);
    // All files are mapped before any is decoded, so a missing one fails early and the sizes are
    // at hand when the header gives no length.
    for (auto& g : groups) {
        try {
            g.file = std::make_unique<MappedFile>(g.path);
        } catch (const SignalReadError& e) {
            SignalProblem p = e.problem();
            p.namedIn = headerPath;
            p.namedOnLine = header.signals[g.first].line;
            throw SignalReadError(std::move(p));
        }
    }
    if (!header.frames) {
        // No length in the header: the shortest file says how many frames there are.
        frames = std::numeric_limits<std::uint64_t>::max();
        for (const auto& g : groups) {
            const auto& lead = header.signals[g.first];
            std::uint64_t perFrame = 0;
            for (std::size_t i = g.first; i < g.first + g.count; ++i) perFrame += static_cast<std::uint64_t>(header.signals[i].samplesPerFrame);
            const std::uint64_t size = g.file->bytes().size();
            const std::uint64_t avail = size > lead.byteOffset ? size - lead.byteOffset : 0;
            // A partial frame at the end is dropped. 3000 bytes of format 212 hold 2000 samples,
            // so two signals of one sample a frame have 1000 frames.
            frames = std::min(frames, WfdbSamplesIn(lead.format, avail) / perFrame);
        }
    }
    // Only a length taken from the file sizes can be 0 here, as ParseRecordLine drops a stated 0.
    if (frames == 0) {
        SignalProblem p;
        p.kind = SignalErrorKind::SignalFileTooShort;
        p.file = groups.front().path;
        p.offset = groups.front().file->bytes().size();
        p.expected = header.signals.front().byteOffset + WfdbBytesFor(header.signals.front().format, 1);
        p.count = 1;
        p.namedIn = headerPath;
        p.namedOnLine = header.signals.front().line;
        throw SignalReadError(std::move(p));
    }
    std::uint64_t invalid = 0;
    record.channels.reserve(header.signals.size());
    std::vector<std::uint16_t> sums;
    for (auto& g : groups) {
        try {
            DecodeWfdbSignalFile(header, g.first, g.count, g.file->bytes(), g.path, frames, record.channels, invalid, &sums);
        } catch (const SignalReadError& e) {
            // The decoder has set the header's line already but does not know the header's path,
            // which is added here.
            SignalProblem p = e.problem();
            p.namedIn = headerPath;
            throw SignalReadError(std::move(p));
        }
        // Unmapped as soon as its samples are copied out, so that the files do not all stay mapped
        // to the end.
        g.file.reset();
    }
    // The header's checksum sums the whole signal: checked only when all of it was read.
    for (std::size_t i = 0; i < header.signals.size(); ++i) {
        // Both sides are cut to 16 bits, so a checksum written as a signed number still matches:
        // -1 becomes 65535.
        const auto& c = header.signals[i].checksum;
        if (c && header.frames && static_cast<std::uint16_t>(*c & 0xFFFF) != sums[i])
            record.notes.push_back({SignalNoteKind::ChecksumMismatch, headerPath, static_cast<std::uint16_t>(*c & 0xFFFF), sums[i], i + 1});
    }
    if (invalid > 0) record.notes.push_back({SignalNoteKind::InvalidSamples, {}, invalid, 0, 0});
    for (std::size_t i = 0; i < header.signals.size(); ++i)
        if (!header.signals[i].gainStated)
            record.notes.push_back({SignalNoteKind::DefaultGain, headerPath, 0, 0, i + 1});

    if (!options.annotator.empty()) {
        // Built from the name inside the header, not from the path given, so a renamed header
        // still looks for its original annotation file name.
        const std::string annPath = folder + header.recordName + "." + options.annotator;
        std::string bytes;
        try {
            bytes = ReadWholeFile(annPath);
        } catch (const SignalReadError& e) {
            SignalProblem p = e.problem();
            p.namedIn = headerPath;
            throw SignalReadError(std::move(p));
        }
        auto read = ParseWfdbAnnotations(bytes, annPath, record.annotationRate);
        record.annotations = std::move(read.items);
        // The annotation file may state its own time resolution, which then replaces the frame
        // rate set above.
        record.annotationRate = read.rate;
        record.annotationFile = annPath;
        // Compared in seconds, because annotation sample numbers may count at another rate than
        // the frames. Annotations past the end are counted for the note but stay in the record.
        const double end = static_cast<double>(frames) / header.frameRate;
        std::uint64_t outside = 0;
        for (const auto& a : record.annotations)
            if (a.time_s > end) ++outside;
        if (outside > 0) record.notes.push_back({SignalNoteKind::AnnotationsOutside, annPath, outside, 0, 0});
    }
    return record;
}

}  // namespace kest
