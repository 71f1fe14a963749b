/*
 * Turns the bytes of a FIT file into beat intervals, and those into an RR series. ParseFit runs a
 * FitParser: OneFile checks one header, walks its messages and checks the closing CRC, and Parse
 * repeats this until the bytes run out. Message either stores a definition in defs_ or reads a
 * data message by a definition stored earlier, so messages have to be taken in file order.
 * Intervals and counts gather in beats_ across chained files, while the definitions start afresh
 * with each one. Faults in the bytes are thrown as SignalReadError.
 */
#include "core/signal/fit_reader.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "core/signal/signal_file.h"
#include "core/signal/signal_reasons.h"

namespace kest {

namespace {

// Nibble table of the CRC, as the FIT protocol gives its computation.
constexpr std::array<std::uint16_t, 16> kCrcTable = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00,
                                                     0x2800, 0xE401, 0xA001, 0x6C00, 0x7800, 0xB401,
                                                     0x5000, 0x9C01, 0x8801, 0x4400};

constexpr std::size_t kShortHeader = 12;  // the header without its CRC
constexpr std::uint8_t kTimestampField = 253;
constexpr std::uint16_t kInvalidInterval = 0xFFFF;
// This marker lies above kFitFirstDate, so the date test alone would let it through; both places
// that read a time compare against it first.
constexpr std::uint32_t kInvalidTime = 0xFFFFFFFF;

// A definition spends three bytes on each field. The third is not kept, since values are picked
// here by field number and size alone.
struct FieldDef {
    std::uint8_t number = 0;
    std::uint8_t size = 0;
};

// One of the 16 local message slots. `size` may exceed the sum over `fields`, because developer
// fields add their bytes without being listed.
struct Definition {
    bool defined = false;
    bool bigEndian = false;
    std::uint16_t global = 0;
    std::vector<FieldDef> fields;
    std::size_t size = 0;  // bytes of a data message, developer fields included
};

[[noreturn]] void Fail(SignalErrorKind kind, const std::string& file, std::uint64_t offset, std::string text = {},
                       double value = 0, std::uint64_t count = 0, std::uint64_t expected = 0) {
    SignalProblem p;
    p.kind = kind;
    p.file = file;
    p.offset = offset;
    p.text = std::move(text);
    p.value = value;
    p.count = count;
    p.expected = expected;
    throw SignalReadError(std::move(p));
}

// Folds the bytes in from the most significant down, so a little-endian value starts at its last
// byte: 20 03 gives 0x03, then 0x0320 = 800. The caller must have checked that the range lies
// inside `b`; a size above 4 would push the top bytes out.
std::uint32_t Unsigned(std::string_view b, std::size_t at, std::size_t size, bool bigEndian) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<std::uint8_t>(b[at + (bigEndian ? i : size - 1 - i)]);
        v = (v << 8) | byte;
    }
    return v;
}

// Serves one Parse call, which moves beats_ out. It keeps a view of the bytes and a reference to
// the file name, so both must outlive the parser.
class FitParser {
public:
    FitParser(std::string_view bytes, const std::string& file) : b_(bytes), file_(file) {}

    FitBeats Parse() {
        std::size_t at = 0;
        // The body runs once even for empty input, which is then reported as a header cut short
        // and not as a file without HRV data.
        do {
            at = OneFile(at);
        } while (at < b_.size());
        // HRV messages that hold nothing but 0xFFFF padding also end here, as they add no
        // interval.
        if (beats_.hrvMessages == 0 || beats_.intervals_ms.empty()) {
            SignalProblem p;
            p.kind = SignalErrorKind::FitNoHrv;
            p.file = file_;
            p.count = beats_.messages;
            throw SignalReadError(std::move(p));
        }
        beats_.start = timeCreated_ ? timeCreated_ : firstTimestamp_;
        return std::move(beats_);
    }

private:
    // Reads the file whose header starts at `at`; returns where the next one would start.
    std::size_t OneFile(std::size_t at) {
        const std::size_t left = b_.size() - at;
        if (left < kShortHeader) Fail(SignalErrorKind::FitBadHeader, file_, at, "the header is cut short", static_cast<double>(left));
        const auto headerSize = static_cast<std::uint8_t>(b_[at]);
        if (b_.substr(at + 8, 4) != ".FIT") {
            Fail(SignalErrorKind::FitBadHeader, file_, at + 8, "the signature '.FIT' is missing");
        }
        if (headerSize < kShortHeader) {
            Fail(SignalErrorKind::FitBadHeader, file_, at, "the header size is " + std::to_string(headerSize) + ", below 12");
        }
        if (headerSize > left) Fail(SignalErrorKind::FitBadHeader, file_, at, "the header is cut short");
        const auto protocol = static_cast<std::uint8_t>(b_[at + 1]);
        // The major version sits in the high four bits: 0x20 is 2.0 and is read, 0x30 is 3.0 and
        // is refused.
        if ((protocol >> 4) > 2) {
            Fail(SignalErrorKind::FitBadHeader, file_, at + 1,
                 "protocol version " + std::to_string(protocol >> 4) + "." + std::to_string(protocol & 15) +
                     " is newer than the 2.x read");
        }
        // A header of 14 bytes or more carries a CRC of its first 12 bytes. A stored 0 means that
        // none was written, so it is accepted.
        if (headerSize >= kShortHeader + 2) {
            const std::uint16_t stored = static_cast<std::uint16_t>(Unsigned(b_, at + 12, 2, false));
            const std::uint16_t computed = FitCrc(b_.substr(at, kShortHeader));
            if (stored != 0 && stored != computed) {
                SignalProblem p;
                p.kind = SignalErrorKind::FitCrc;
                p.file = file_;
                p.offset = at + 12;
                p.value = computed;
                p.expected = stored;
                p.text = "header";
                throw SignalReadError(std::move(p));
            }
        }
        // Kept in 64 bits so that adding a data size near 4 GiB to the start cannot wrap.
        const std::uint64_t dataSize = Unsigned(b_, at + 4, 4, false);
        const std::size_t dataStart = at + headerSize;
        const std::uint64_t dataEnd = dataStart + dataSize;
        // Messages first, so that a file cut short is named at the message it ends in.
        const std::size_t end = dataEnd <= b_.size() ? static_cast<std::size_t>(dataEnd) : b_.size();
        std::size_t m = dataStart;
        // Definitions hold only within their own file. Without this reset, a chained file could
        // have its data read by the layout of the file before it.
        defs_ = {};
        while (m < end) m = Message(m, end, dataEnd);
        // Also catches a file whose messages are whole but whose two CRC bytes are missing, so the
        // read below stays in range.
        if (dataEnd + 2 > b_.size()) {
            Fail(SignalErrorKind::FitCut, file_, b_.size(), {}, 0, dataEnd + 2 - at, b_.size() - at);
        }
        const auto stored = static_cast<std::uint16_t>(Unsigned(b_, static_cast<std::size_t>(dataEnd), 2, false));
        // The file CRC runs from the first header byte to the last data byte, not from the start
        // of the whole chain.
        const std::uint16_t computed = FitCrc(b_.substr(at, static_cast<std::size_t>(dataEnd) - at));
        if (stored != computed) {
            SignalProblem p;
            p.kind = SignalErrorKind::FitCrc;
            p.file = file_;
            p.offset = dataEnd;
            p.value = computed;
            p.expected = stored;
            p.text = "file";
            throw SignalReadError(std::move(p));
        }
        return static_cast<std::size_t>(dataEnd) + 2;
    }

    // Checks that `bytes` more from `at` fit before `end`. Example: a message at 100 needs 20
    // bytes and `end` is 110. If the header promised data up to 300, the file was cut (FitCut); if
    // it promised 110, the message overruns its data (FitBadMessage).
    void Need(std::size_t start, std::size_t at, std::size_t bytes, std::size_t end, std::uint64_t promised) const {
        if (at + bytes <= end) return;
        // Inside the data the header promises: the file ends too soon. Past it: the header's data
        // size ends inside a message.
        const std::uint64_t left = end - start;
        if (end < promised) Fail(SignalErrorKind::FitCut, file_, start, {}, 0, at + bytes - start, left);
        Fail(SignalErrorKind::FitBadMessage, file_, start,
             "it runs past the end of the data the header gives (" + std::to_string(at + bytes - start) +
                 " bytes, " + std::to_string(left) + " left)");
    }

    // Reads one message and returns the offset just after it. The header byte chooses the path:
    // 0x41 defines local type 1, 0x01 is data of local type 1, and a set top bit means data with a
    // compressed timestamp.
    std::size_t Message(std::size_t start, std::size_t end, std::uint64_t promised) {
        const auto header = static_cast<std::uint8_t>(b_[start]);
        std::size_t at = start + 1;
        if ((header & 0x80) == 0 && (header & 0x40) != 0) {
            const bool developer = (header & 0x20) != 0;
            Definition& d = defs_[header & 0x0F];
            Need(start, at, 5, end, promised);
            const auto arch = static_cast<std::uint8_t>(b_[at + 1]);
            if (arch > 1) Fail(SignalErrorKind::FitBadMessage, file_, start + 2, "architecture " + std::to_string(arch) + " is neither 0 nor 1");
            // A local type may be defined again later in the file. Clearing the slot keeps the old
            // fields and size from adding to the new ones.
            d = Definition{};
            d.defined = true;
            d.bigEndian = arch == 1;
            // The architecture byte has to be read before this number, because it sets the byte
            // order here and in the data messages that follow.
            d.global = static_cast<std::uint16_t>(Unsigned(b_, at + 2, 2, d.bigEndian));
            const auto fields = static_cast<std::uint8_t>(b_[at + 4]);
            at += 5;
            Need(start, at, 3u * fields, end, promised);
            for (std::size_t f = 0; f < fields; ++f, at += 3) {
                FieldDef fd{static_cast<std::uint8_t>(b_[at]), static_cast<std::uint8_t>(b_[at + 1])};
                d.fields.push_back(fd);
                d.size += fd.size;
            }
            // Only the sizes of developer fields are added. They are stepped over and never
            // matched against the field numbers below.
            if (developer) {
                Need(start, at, 1, end, promised);
                const auto devFields = static_cast<std::uint8_t>(b_[at]);
                ++at;
                Need(start, at, 3u * devFields, end, promised);
                for (std::size_t f = 0; f < devFields; ++f, at += 3) d.size += static_cast<std::uint8_t>(b_[at + 1]);
            }
            return at;
        }
        const bool compressed = (header & 0x80) != 0;
        // A compressed header has two bits for the local type and five for the time: 0xA7 is local
        // type 1 with offset 7.
        const std::size_t local = compressed ? (header >> 5) & 3 : header & 0x0F;
        const Definition& d = defs_[local];
        if (!d.defined) {
            Fail(SignalErrorKind::FitBadMessage, file_, start,
                 "a data message of local type " + std::to_string(local) + " comes before its definition");
        }
        // Covers the whole body at once, so the field reads below need no range checks of their
        // own.
        Need(start, at, d.size, end, promised);
        ++beats_.messages;
        if (compressed) {
            if (lastTimestamp_) {
                const std::uint32_t offset = header & 0x1F;
                const std::uint32_t last = *lastTimestamp_;
                // The offset replaces the low five bits of the last time, and a smaller value
                // means they rolled over. With last = 1000 (low bits 8), offset 10 gives 992 + 10
                // = 1002, and offset 3 gives 992 + 3 + 32 = 1027.
                lastTimestamp_ = (last & ~0x1Fu) + offset + (offset >= (last & 0x1F) ? 0 : 0x20);
            }
            if (d.global == kFitSession || d.global == kFitRecordMessage) NoteTimestamp(lastTimestamp_);
        }
        const bool hrv = d.global == kFitHrv;
        if (hrv) ++beats_.hrvMessages;
        for (const FieldDef& f : d.fields) {
            // Every message kind updates lastTimestamp_, the base for later compressed headers,
            // but only session and record messages may supply the start.
            if (f.number == kTimestampField && f.size == 4) {
                const std::uint32_t t = Unsigned(b_, at, 4, d.bigEndian);
                if (t != kInvalidTime) {
                    lastTimestamp_ = t;
                    if (d.global == kFitSession || d.global == kFitRecordMessage) NoteTimestamp(t);
                }
            } else if (d.global == kFitFileId && f.number == 4 && f.size == 4) {
                const std::uint32_t t = Unsigned(b_, at, 4, d.bigEndian);
                if (t != kInvalidTime && t >= kFitFirstDate && !timeCreated_) timeCreated_ = t;
            } else if (hrv && f.number == 0) {
                if (f.size % 2 != 0) {
                    Fail(SignalErrorKind::FitBadMessage, file_, start,
                         "the HRV message's time field has " + std::to_string(f.size) + " bytes, not whole 16-bit values");
                }
                // A field can hold several intervals. Ten bytes with 800, 810 and three times
                // 0xFFFF add two intervals and three invalid values.
                for (std::size_t v = 0; v < f.size; v += 2) {
                    const auto value = static_cast<std::uint16_t>(Unsigned(b_, at + v, 2, d.bigEndian));
                    if (value == kInvalidInterval) {
                        ++beats_.invalidValues;
                        continue;
                    }
                    beats_.intervals_ms.push_back(static_cast<double>(value));
                    // Pushed together with the interval, so both vectors share their indexes;
                    // intervals from one message repeat its offset.
                    beats_.offsets.push_back(start);
                }
            }
            at += f.size;
        }
        // Uses the full size and not `at`, which stops before any developer fields.
        return start + 1 + d.size;
    }

    void NoteTimestamp(std::optional<std::uint32_t> t) {
        if (t && *t >= kFitFirstDate && !firstTimestamp_) firstTimestamp_ = t;
    }

    std::string_view b_;
    const std::string& file_;
    std::array<Definition, 16> defs_{};
    FitBeats beats_;
    // Also holds times below kFitFirstDate: they are no dates, but still serve as a base for
    // compressed offsets.
    std::optional<std::uint32_t> lastTimestamp_;
    std::optional<std::uint32_t> timeCreated_;
    std::optional<std::uint32_t> firstTimestamp_;
};

}  // namespace

// Takes each byte as two nibbles, the low one first. Passing a result back in as `crc` continues
// the sum over the next piece.
std::uint16_t FitCrc(std::string_view bytes, std::uint16_t crc) {
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        std::uint16_t tmp = kCrcTable[crc & 0xF];
        crc = static_cast<std::uint16_t>(((crc >> 4) & 0x0FFF) ^ tmp ^ kCrcTable[byte & 0xF]);
        tmp = kCrcTable[crc & 0xF];
        crc = static_cast<std::uint16_t>(((crc >> 4) & 0x0FFF) ^ tmp ^ kCrcTable[(byte >> 4) & 0xF]);
    }
    return crc;
}

FitBeats ParseFit(std::string_view bytes, const std::string& file) { return FitParser(bytes, file).Parse(); }

FitBeats ReadFitFile(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    return ParseFit(bytes, path);
}

RRSeries SeriesOfFitBeats(const FitBeats& beats) {
    RRSeries s;
    s.source = SeriesSource::File;
    s.input = InputKind::Intervals;
    s.unit = RRUnit::Milliseconds;
    s.intervals = beats.intervals_ms;
    s.lines.resize(beats.intervals_ms.size());
    // Numbers count the kept intervals only; skipped 0xFFFF values leave neither a hole nor a gap.
    for (std::size_t i = 0; i < s.lines.size(); ++i) s.lines[i] = static_cast<std::uint32_t>(i + 1);
    s.lineCount = s.intervals.size();
    s.firstDataLine = 1;
    s.lastDataLine = s.intervals.size();
    SignalOrigin origin;
    origin.format = "fit";
    if (beats.start) origin.start = FitTimeText(*beats.start);
    s.signal = origin;
    return s;
}

// Splits the time into a UTC day and the rest of that day. 90061 s is one day and 3661 s after the
// FIT epoch, so it gives 1990-01-01T01:01:01Z.
std::string FitTimeText(std::uint32_t fitSeconds) {
    using namespace std::chrono;
    const sys_seconds t{seconds{kFitEpochUnixSeconds + static_cast<std::int64_t>(fitSeconds)}};
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

}  // namespace kest
