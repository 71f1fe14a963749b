/*
 * Turns the bytes of an EDF, EDF+, BDF or BDF+ file into a SignalRecord in two steps.
 * ParseEdfHeader checks the header field by field and works out where each signal lies within a
 * data record. DecodeEdf then walks the records by that layout, scales the samples to physical
 * units and, when asked, reads the annotation lists. EdfLayout is all that passes between the two,
 * so the bytes decoded must be those of the file whose header was parsed, with its data records in
 * full. Problems leave as SignalReadError.
 */
#include "core/signal/edf_layout.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>

#include "core/base/text_safety.h"
#include "core/signal/signal_reasons.h"

namespace kest {

namespace {

// Here `what` is the field's name with the form expected, while `text` is what the file holds
// there. Only the latter comes from the file, so it goes through SafeText before it enters the
// message.
[[noreturn]] void Bad(const std::string& file, std::uint64_t offset, std::string what, std::string_view text) {
    SignalProblem p;
    p.kind = SignalErrorKind::EdfBadHeader;
    p.file = file;
    p.offset = offset;
    p.text = std::move(what);
    p.name = SafeText(text, 80);
    throw SignalReadError(std::move(p));
}

// Header fields have a fixed width and are padded, here with blanks or NULs. The result is a view
// into the caller's bytes, empty when the field is all padding.
std::string_view Trimmed(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\0')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\0')) --b;
    return s.substr(a, b - a);
}

// Reads a whole field as one number, whatever the locale. A leading '+' is dropped first because
// from_chars does not accept one. `out` must be initialised by the caller, since the finite check
// reads it even when nothing was parsed.
template <typename T>
bool Number(std::string_view s, T& out) {
    s = Trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars accepts "inf" and "nan" for floating types, and neither can serve as a scale or a
    // duration.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(out)) return false;
    }
    // The end pointer must reach the field's end, or "12a" would pass as 12.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool TwoDigits(std::string_view s, int& v) {
    if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return false;
    v = (s[0] - '0') * 10 + (s[1] - '0');
    return true;
}

constexpr std::int64_t kTicks = 10000000;  // 100 ns a tick, as EDF+ onsets are kept

}  // namespace

bool EdfTicks(std::string_view t, std::int64_t& ticks) {
    if (t.size() < 2 || (t[0] != '+' && t[0] != '-')) return false;
    // The sign is kept apart and applied last: in "-0.0001" the whole part is 0 and could not
    // carry it. That text gives -1000 ticks.
    const bool negative = t[0] == '-';
    t.remove_prefix(1);
    const auto dot = t.find('.');
    const std::string_view whole = t.substr(0, dot);
    const std::string_view frac = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
    // Eleven digits at most keep w * kTicks below 1e18, well within an int64.
    if (whole.empty() || whole.size() > 11) return false;
    std::int64_t w = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9') return false;
        w = w * 10 + (c - '0');
    }
    std::int64_t f = 0, scale = kTicks;
    for (const char c : frac) {
        if (c < '0' || c > '9') return false;
        // Each digit counts a tenth of the one before: "+12.5" gives w = 12 and f = 5000000, so
        // 125000000 ticks. From the eighth decimal on, digits are still checked but no longer
        // counted, as they lie below one tick.
        if (scale > 1) {
            scale /= 10;
            f += (c - '0') * scale;
        }
    }
    // A point must be followed by a digit, so "+5." is refused while "+5" is a time.
    if (dot != std::string_view::npos && frac.empty()) return false;
    ticks = (w * kTicks + f) * (negative ? -1 : 1);
    return true;
}

// Reads the fixed 256 bytes first, then the fields of each signal, whose place depends on the
// number of signals. `fileSize` serves only to count or check the data records, so `b` may end
// with the header.
EdfLayout ParseEdfHeader(std::string_view b, std::uint64_t fileSize, const std::string& file) {
    EdfLayout L;
    if (b.size() < kEdfFixedHeader) Bad(file, b.size(), "length (a header has at least 256 bytes)", {});
    if (static_cast<unsigned char>(b[0]) == 0xFF && b.substr(1, 7) == "BIOSEMI") {
        L.bdf = true;
    } else if (Trimmed(b.substr(0, 8)) != "0") {
        Bad(file, 0, "version (\"0\" for EDF, 0xFF \"BIOSEMI\" for BDF)", b.substr(0, 8));
    }
    const std::string_view reserved = b.substr(192, 44);
    // The reserved field matters only when it begins with the mark of the plus format; other
    // contents leave the file a plain EDF or BDF. In a plus file the fifth character must say C or
    // D.
    if (reserved.substr(0, 4) == (L.bdf ? "BDF+" : "EDF+")) {
        L.plus = true;
        if (reserved[4] == 'D') L.discontinuous = true;
        else if (reserved[4] != 'C') Bad(file, 192, "reserved field (EDF+C or EDF+D)", reserved.substr(0, 5));
    }
    int dd = 0, mm = 0, yy = 0, hh = 0, mi = 0, ss = 0;
    const std::string_view date = b.substr(168, 8), time = b.substr(176, 8);
    if (!TwoDigits(date.substr(0, 2), dd) || date[2] != '.' || !TwoDigits(date.substr(3, 2), mm) || date[5] != '.' ||
        !TwoDigits(date.substr(6, 2), yy) || dd < 1 || dd > 31 || mm < 1 || mm > 12)
        Bad(file, 168, "start date (dd.mm.yy)", date);
    if (!TwoDigits(time.substr(0, 2), hh) || time[2] != '.' || !TwoDigits(time.substr(3, 2), mi) || time[5] != '.' ||
        !TwoDigits(time.substr(6, 2), ss) || hh > 23 || mi > 59 || ss > 59)
        Bad(file, 176, "start time (hh.mm.ss)", time);
    L.start.hour = hh;
    L.start.minute = mi;
    L.start.second = ss;
    // Two-digit years turn over at 85: 85 is 1985 and 84 is 2084.
    L.start.date = CalendarDate{yy >= 85 ? 1900 + yy : 2000 + yy, mm, dd};

    std::uint64_t headerBytes = 0;
    if (!Number(b.substr(184, 8), headerBytes)) Bad(file, 184, "header size (bytes)", b.substr(184, 8));
    std::int64_t records = 0;
    // A count of -1 means the writer left it unknown; it is worked out from the file's size
    // further down.
    if (!Number(b.substr(236, 8), records) || records < -1) Bad(file, 236, "number of data records", b.substr(236, 8));
    if (!Number(b.substr(244, 8), L.recordSeconds) || L.recordSeconds < 0 || L.recordSeconds > 1e6)
        Bad(file, 244, "duration of a data record (s)", b.substr(244, 8));
    std::size_t ns = 0;
    if (!Number(b.substr(252, 4), ns) || ns < 1 || ns > 4096) Bad(file, 252, "number of signals", b.substr(252, 4));
    // Two signals need exactly 768 bytes. Tying the size to the number of signals lets the offsets
    // below follow from `ns` alone.
    if (headerBytes != kEdfFixedHeader * (ns + 1))
        Bad(file, 184, "header size (256 bytes and 256 a signal)", b.substr(184, 8));
    // From here on every field of every signal lies within `b`, so the substr calls below cannot
    // throw or come back short.
    if (b.size() < headerBytes) Bad(file, b.size(), "length (the header is cut short)", {});
    L.headerBytes = headerBytes;

    // Each field holds the values of all signals, one after the other.
    std::size_t at = kEdfFixedHeader;
    // `at` is captured by reference, so the lambda follows it as it moves on. With `at` at 256,
    // the label of the second signal (i = 1) starts at byte 272. Each block must advance `at` by
    // its full width times `ns`, even when its contents are skipped.
    const auto field = [&](std::size_t width, std::size_t i) { return b.substr(at + width * i, width); };
    L.signals.resize(ns);
    for (std::size_t i = 0; i < ns; ++i) L.signals[i].label = SafeText(Trimmed(field(16, i)));
    at += 16 * ns;
    at += 80 * ns;  // transducer type
    for (std::size_t i = 0; i < ns; ++i) L.signals[i].unit = SafeText(Trimmed(field(8, i)));
    at += 8 * ns;
    for (std::size_t i = 0; i < ns; ++i)
        if (!Number(field(8, i), L.signals[i].physicalMin)) Bad(file, at + 8 * i, "physical minimum", field(8, i));
    at += 8 * ns;
    // Kept for the check of equal limits, which has to wait until the annotation signals are known
    // and `at` has moved on.
    const std::size_t physicalMaxAt = at;
    for (std::size_t i = 0; i < ns; ++i)
        if (!Number(field(8, i), L.signals[i].physicalMax)) Bad(file, at + 8 * i, "physical maximum", field(8, i));
    at += 8 * ns;
    // The range of a signed 24-bit sample in BDF, of a 16-bit one in EDF.
    const std::int32_t lo = L.bdf ? -8388608 : -32768, hi = L.bdf ? 8388607 : 32767;
    for (std::size_t i = 0; i < ns; ++i)
        if (!Number(field(8, i), L.signals[i].digitalMin) || L.signals[i].digitalMin < lo)
            Bad(file, at + 8 * i, "digital minimum", field(8, i));
    at += 8 * ns;
    // Strictly above the minimum, because DecodeEdf divides by the difference of the two.
    for (std::size_t i = 0; i < ns; ++i)
        if (!Number(field(8, i), L.signals[i].digitalMax) || L.signals[i].digitalMax > hi ||
            L.signals[i].digitalMax <= L.signals[i].digitalMin)
            Bad(file, at + 8 * i, "digital maximum (above the minimum)", field(8, i));
    at += 8 * ns;
    at += 80 * ns;  // prefiltering
    const std::uint64_t width = L.bdf ? 3 : 2;
    for (std::size_t i = 0; i < ns; ++i) {
        auto& s = L.signals[i];
        if (!Number(field(8, i), s.samplesPerRecord) || s.samplesPerRecord < 1 || s.samplesPerRecord > (1u << 24))
            Bad(file, at + 8 * i, "samples in a data record", field(8, i));
        // The label marks annotations only in a plus file; in a plain one a signal of that name is
        // decoded like the others.
        s.annotations = L.plus && s.label == (L.bdf ? "BDF Annotations" : "EDF Annotations");
        // Equal limits would give a scale of zero, and its inverse is taken as the channel's gain.
        // Annotation signals are never scaled, so they are exempt. A maximum below the minimum
        // passes and turns the signal over.
        if (!s.annotations && s.physicalMax == s.physicalMin)
            Bad(file, physicalMaxAt + 8 * i, "physical maximum (equal to the minimum)", {});
        // A running sum: EDF signals of 256 and 128 samples start at 0 and 512, and the record
        // takes 768 bytes.
        s.offsetInRecord = L.recordBytes;
        L.recordBytes += width * s.samplesPerRecord;
    }
    // A zero duration is accepted only when all signals are annotations, as the sample rate is
    // found by dividing by it.
    if (L.recordSeconds == 0) {
        for (const auto& s : L.signals)
            if (!s.annotations) Bad(file, 244, "duration of a data record (0 with signals)", b.substr(244, 8));
    }
    // The sizes are unsigned, so a file size below the header's would wrap to a huge number
    // without this test.
    const std::uint64_t data = fileSize > headerBytes ? fileSize - headerBytes : 0;
    if (records == -1) {
        // Whole records only: a partial one at the end is dropped. The divisor is at least 2, as
        // each signal has at least one sample.
        L.records = data / L.recordBytes;
    } else {
        L.records = static_cast<std::uint64_t>(records);
        // Bytes beyond the stated records are accepted; too few are an error.
        if (L.records > data / L.recordBytes) {
            SignalProblem p;
            p.kind = SignalErrorKind::SignalFileTooShort;
            p.file = file;
            p.offset = fileSize;
            p.count = L.records;
            p.expected = headerBytes + L.records * L.recordBytes;
            throw SignalReadError(std::move(p));
        }
    }
    return L;
}

// The first loop makes a channel for each ordinary signal and sizes its samples for the whole
// file; the second goes through the records and fills them in place. `bytes` must reach the end of
// the last record in the layout, as the reads below are not checked against its size.
SignalRecord DecodeEdf(std::string_view bytes, const EdfLayout& L, const std::string& file, bool annotations) {
    SignalRecord r;
    r.format = L.bdf ? (L.plus ? SignalFormat::BdfPlus : SignalFormat::Bdf) : (L.plus ? SignalFormat::EdfPlus : SignalFormat::Edf);
    r.start = L.start;
    r.annotationRate = static_cast<double>(kTicks);
    // Maps a signal to its channel. The two numberings differ once an annotation signal comes
    // before an ordinary one; annotation signals keep SIZE_MAX.
    std::vector<std::size_t> index(L.signals.size(), SIZE_MAX);
    std::vector<double> gain, offset;
    for (std::size_t i = 0; i < L.signals.size(); ++i) {
        const auto& s = L.signals[i];
        if (s.annotations) continue;
        index[i] = r.channels.size();
        SignalChannel c;
        c.label = s.label;
        c.unit = s.unit;
        c.sampleRate = s.samplesPerRecord / L.recordSeconds;
        // Physical units in one digital step. With 0 to 10 mV over -500 to 500, g is 0.01, the
        // offset 10 - 0.01 * 500 = 5, and digital 0 reads as 5 mV. The channel's own gain is the
        // inverse, 100 steps a mV.
        const double g = (s.physicalMax - s.physicalMin) / (static_cast<double>(s.digitalMax) - s.digitalMin);
        c.gain = 1 / g;
        gain.push_back(g);
        offset.push_back(s.physicalMax - g * s.digitalMax);
        c.samples.resize(L.records * s.samplesPerRecord);
        r.channels.push_back(std::move(c));
    }
    if (r.channels.empty()) {
        SignalProblem p;
        p.kind = SignalErrorKind::EdfNoSignals;
        p.file = file;
        throw SignalReadError(std::move(p));
    }
    // Record times are compared in whole ticks, so that records which follow on match exactly,
    // with no rounding error building up.
    const std::int64_t recordTicks = std::llround(L.recordSeconds * kTicks);
    std::int64_t expected = 0;  // where the next record starts when none is missing
    bool haveOnset = false;
    std::int64_t firstOnset = 0;
    for (std::uint64_t k = 0; k < L.records; ++k) {
        const std::uint64_t base = L.headerBytes + k * L.recordBytes;
        bool keptTime = false;
        for (std::size_t i = 0; i < L.signals.size(); ++i) {
            const auto& s = L.signals[i];
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + base + s.offsetInRecord;
            if (!s.annotations) {
                const std::size_t c = index[i];
                float* out = r.channels[c].samples.data() + k * s.samplesPerRecord;
                const double g = gain[c], o = offset[c];
                if (L.bdf) {
                    for (std::uint32_t j = 0; j < s.samplesPerRecord; ++j, p += 3) {
                        // Three bytes, lowest first. The exclusive or and the subtraction extend
                        // the sign: 0xFFFFFF becomes 0x7FFFFF, less 0x800000 is -1.
                        const auto u = static_cast<std::uint32_t>(p[0] | (p[1] << 8u) | (p[2] << 16u));
                        const auto v = static_cast<std::int32_t>((u ^ 0x800000u) - 0x800000u);
                        out[j] = static_cast<float>(g * v + o);
                    }
                } else {
                    for (std::uint32_t j = 0; j < s.samplesPerRecord; ++j, p += 2)
                        out[j] = static_cast<float>(g * static_cast<std::int16_t>(p[0] | (p[1] << 8u)) + o);
                }
                continue;
            }
            // Counts as kept, so that the check after the loop passes. No onset is read, so the
            // times are not shifted at the end either.
            if (!annotations) {
                keptTime = true;
                continue;
            }
            // Time-stamped annotation lists: "+onset[\x15duration]\x14text\x14...\x14\0".
            // Its bytes are the signal's samples' bytes: 2 each in EDF+, 3 in BDF+.
            const std::string_view area(reinterpret_cast<const char*>(p), std::size_t{L.bdf ? 3u : 2u} * s.samplesPerRecord);
            std::size_t pos = 0;
            while (pos < area.size() && area[pos] != '\0') {
                const auto end = area.find('\0', pos);
                if (end == std::string_view::npos) break;  // unterminated padding: nothing more here
                // One list without its closing NUL. "+30", 0x15, "1.5", 0x14, "A", 0x14 gives an
                // onset of 300000000 ticks, a duration of 1.5 s and the text "A".
                const std::string_view tal = area.substr(pos, end - pos);
                const std::uint64_t talAt = base + s.offsetInRecord + pos;
                pos = end + 1;
                const auto t20 = tal.find('\x14');
                if (t20 == std::string_view::npos) {
                    SignalProblem e;
                    e.kind = SignalErrorKind::AnnotationBad;
                    e.file = file;
                    e.offset = talAt;
                    e.text = "an EDF+ annotation without its 0x14 mark: '" + SafeText(tal, 40) + "'";
                    throw SignalReadError(std::move(e));
                }
                std::string_view head = tal.substr(0, t20);
                std::string_view dur;
                const auto t21 = head.find('\x15');
                if (t21 != std::string_view::npos) {
                    dur = head.substr(t21 + 1);
                    head = head.substr(0, t21);
                }
                std::int64_t onset = 0;
                if (!EdfTicks(head, onset)) {
                    SignalProblem e;
                    e.kind = SignalErrorKind::AnnotationBad;
                    e.file = file;
                    e.offset = talAt;
                    e.text = "an EDF+ onset that is not a time: '" + SafeText(head, 40) + "'";
                    throw SignalReadError(std::move(e));
                }
                std::string_view texts = tal.substr(t20 + 1);
                if (!keptTime) {
                    // The record's first list keeps its time: its start since the file's start.
                    keptTime = true;
                    if (haveOnset && onset < expected) {
                        SignalProblem e;
                        e.kind = SignalErrorKind::AnnotationBad;
                        e.file = file;
                        e.offset = talAt;
                        e.text = "data record " + std::to_string(k + 1) + " starts before the one before it ends";
                        throw SignalReadError(std::move(e));
                    }
                    // With records of 1 s, a third one that starts at 5 s instead of 2 s adds a
                    // gap of 2 (its place in the samples laid end to end), 5 (its onset) and 3
                    // (the time missing).
                    if (haveOnset && onset > expected)
                        r.gaps.push_back({static_cast<double>(k) * L.recordSeconds, static_cast<double>(onset) / kTicks,
                                          static_cast<double>(onset - expected) / kTicks});
                    if (!haveOnset) firstOnset = onset;
                    haveOnset = true;
                    expected = onset + recordTicks;
                }
                double durationS = 0;
                if (!dur.empty()) {
                    std::int64_t d = 0;
                    // A duration is written without a sign, which EdfTicks demands, so one is put
                    // in front. One that cannot be read leaves the duration at 0 and is no error.
                    if (EdfTicks("+" + std::string(dur), d)) durationS = static_cast<double>(d) / kTicks;
                }
                while (!texts.empty()) {
                    const auto cut = texts.find('\x14');
                    const std::string_view text = texts.substr(0, cut);
                    texts = cut == std::string_view::npos ? std::string_view() : texts.substr(cut + 1);
                    // The list that keeps a record's time has an empty first text, which must not
                    // become an annotation. Further texts in the same list share its onset and
                    // duration.
                    if (text.empty()) continue;
                    BeatAnnotation a;
                    a.sample = onset;
                    a.time_s = static_cast<double>(onset) / kTicks;
                    a.code = SafeText(text, 120);
                    a.duration_s = durationS;
                    r.annotations.push_back(std::move(a));
                }
            }
        }
        // A plus file with no annotation signal at all also ends here, even when annotations are
        // passed over.
        if (L.plus && !keptTime) {
            SignalProblem e;
            e.kind = SignalErrorKind::AnnotationBad;
            e.file = file;
            e.offset = base;
            e.text = "data record " + std::to_string(k + 1) + " keeps no time (an EDF+ file's records each do)";
            throw SignalReadError(std::move(e));
        }
    }
    // A first onset below a second is the start time's fraction: times then count from it. A
    // later one leaves the start before the first sample, as a gap; one before the start cannot be.
    const std::int64_t first = firstOnset;
    if (first < 0) {
        SignalProblem e;
        e.kind = SignalErrorKind::AnnotationBad;
        e.file = file;
        e.offset = L.headerBytes;
        e.text = "data record 1 starts before the file's start time";
        throw SignalReadError(std::move(e));
    }
    // With a first onset of 0.25 s, an annotation at 10.25 s moves to 10 s and the start gains
    // 0.25 s. The seconds stay below 60, as the header allows at most 59.
    if (first > 0 && first < kTicks) {
        for (auto& a : r.annotations) {
            a.sample -= first;
            a.time_s = static_cast<double>(a.sample) / kTicks;
        }
        for (auto& g : r.gaps) g.record_s -= static_cast<double>(first) / kTicks;
        r.start->second += static_cast<double>(first) / kTicks;
    } else if (first >= kTicks) {
        // Put in front, as the gaps stand in the order of the records. The annotations keep their
        // times here.
        r.gaps.insert(r.gaps.begin(), SignalGap{0, static_cast<double>(first) / kTicks, static_cast<double>(first) / kTicks});
    }
    // Lists need not be in order of time. Annotations with the same onset keep the file's order.
    std::stable_sort(r.annotations.begin(), r.annotations.end(),
                     [](const BeatAnnotation& a, const BeatAnnotation& b) { return a.sample < b.sample; });
    return r;
}

}  // namespace kest
