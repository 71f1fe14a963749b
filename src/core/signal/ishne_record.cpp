/*
 * Reads ISHNE Holter ECGs and their annotation files, which share one header layout, into a
 * SignalRecord. Both parsers call CheckHeader first and rely on the offsets it has checked.
 * ParseIshneEcg then reads the leads, the rate and the interleaved samples, while
 * ParseIshneAnnotations adds up sample steps into timed marks. ReadIshneRecord joins the two, the
 * ECG first, because its sample rate times the annotations. Faults that still leave usable data
 * become notes; the others are thrown.
 */
#include "core/signal/ishne_record.h"

#include <limits>

#include "core/base/text_safety.h"
#include "core/signal/signal_file.h"
#include "core/signal/signal_reasons.h"

namespace kest {

namespace {

// Builds the value from little-endian bytes whatever the host's byte order or the pointer's
// alignment. The top byte is widened first so that its shift cannot run into the sign bit of an
// int.
std::int32_t I32(const unsigned char* p) {
    return static_cast<std::int32_t>(p[0] | (p[1] << 8u) | (p[2] << 16u) | (std::uint32_t{p[3]} << 24u));
}
// The cast restores the sign: F7 FF is 65527 before it and -9 after, the mark of an unknown field.
std::int16_t I16(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8u)); }

[[noreturn]] void BadField(const std::string& file, std::uint64_t offset, std::string field, double value) {
    SignalProblem p;
    p.kind = SignalErrorKind::IshneBadHeader;
    p.file = file;
    p.offset = offset;
    p.text = std::move(field);
    p.value = value;
    throw SignalReadError(std::move(p));
}

// Byte offsets of the fixed header's fields, from the file's start.
constexpr std::size_t kVarBlockSize = 10, kSamplesPerLead = 14, kEcgOffset = 22, kRecordDate = 138,
                      kStartTime = 150, kLeads = 156, kLeadSpec = 158, kResolution = 206, kSampleRate = 272;

// The code is the index into the table: 5 gives "ECG I". A code outside 0 to 19 keeps its number,
// as in "ECG lead code 25".
std::string LeadLabel(int code) {
    static constexpr std::string_view kNames[] = {
        "unknown lead", "generic bipolar", "X bipolar", "Y bipolar", "Z bipolar", "I", "II", "III", "aVR", "aVL",
        "aVF", "V1", "V2", "V3", "V4", "V5", "V6", "ES", "AS", "AI"};
    // Every channel of an ISHNE file is an ECG lead: the label says so for the channel choice.
    if (code >= 0 && code < static_cast<int>(std::size(kNames))) return "ECG " + std::string(kNames[code]);
    return "ECG lead code " + std::to_string(code);
}

struct IshneHeader {
    std::int32_t varBlockSize = 0;
    std::int32_t samplesPerLead = 0;
    std::int32_t ecgOffset = 0;
};

// The order of checks matters: the length is tested before any field is read, and the block size
// before the checksum that spans the block. `notes` may be null.
IshneHeader CheckHeader(std::string_view bytes, const std::string& file, std::string_view magic,
                        std::vector<SignalNote>* notes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < magic.size() || bytes.substr(0, magic.size()) != magic) {
        SignalProblem p;
        p.kind = SignalErrorKind::NotIshne;
        p.file = file;
        p.text = SafeText(bytes.substr(0, 8));
        throw SignalReadError(std::move(p));
    }
    if (bytes.size() < kIshnePrefix + kIshneFixedHeader)
        BadField(file, bytes.size(), "length (bytes, a header is 522)", static_cast<double>(bytes.size()));
    IshneHeader h;
    h.varBlockSize = I32(b + kVarBlockSize);
    h.samplesPerLead = I32(b + kSamplesPerLead);
    h.ecgOffset = I32(b + kEcgOffset);
    // The sign test is needed as well as the sum: a size of -1 would wrap in 64 bits to a header
    // end of 521 and pass.
    if (h.varBlockSize < 0 || kIshnePrefix + kIshneFixedHeader + static_cast<std::uint64_t>(h.varBlockSize) > bytes.size())
        BadField(file, kVarBlockSize, "variable block size", h.varBlockSize);
    const std::size_t headerEnd = kIshnePrefix + kIshneFixedHeader + static_cast<std::size_t>(h.varBlockSize);
    // Without a variable block the data can start at 522 at the earliest. An offset equal to the
    // file size passes here, and each parser then refuses the file for having no data.
    if (h.ecgOffset < static_cast<std::int32_t>(headerEnd) || static_cast<std::uint64_t>(h.ecgOffset) > bytes.size())
        BadField(file, kEcgOffset, "offset of the data", h.ecgOffset);
    const std::uint16_t stored = static_cast<std::uint16_t>(b[8] | (b[9] << 8u));
    // The sum covers the fixed header and the variable block, but neither the magic number nor the
    // checksum itself.
    const std::uint16_t computed = IshneCrc(bytes.substr(kIshnePrefix, headerEnd - kIshnePrefix));
    // Some writers leave the checksum 0: the header is then read unchecked, with a note (a
    // refusal would lose files that are otherwise sound; a damaged header still fails the field checks).
    if (stored == 0 && computed != 0) {
        if (notes) notes->push_back({SignalNoteKind::HeaderCrcNotStored, file, 0, 0, 0});
    } else if (stored != computed) {
        SignalProblem p;
        p.kind = SignalErrorKind::IshneCrc;
        p.file = file;
        p.offset = 8;
        p.value = computed;
        p.expected = stored;
        throw SignalReadError(std::move(p));
    }
    return h;
}

}  // namespace

// Each byte enters at the top and is shifted out bit by bit; the polynomial is applied when a 1
// leaves. The cast drops the bit that moves past 16.
std::uint16_t IshneCrc(std::string_view bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(c) << 8u);
        for (int k = 0; k < 8; ++k) crc = static_cast<std::uint16_t>(crc & 0x8000u ? (crc << 1u) ^ 0x1021u : crc << 1u);
    }
    return crc;
}

SignalRecord ParseIshneEcg(std::string_view bytes, const std::string& file) {
    SignalRecord r;
    r.format = SignalFormat::Ishne;
    const IshneHeader h = CheckHeader(bytes, file, "ISHNE1.0", &r.notes);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const int leads = I16(b + kLeads);
    // Has to come before the loop over the leads, and also keeps frameBytes, a divisor below, from
    // being zero.
    if (leads < 1 || leads > 12) BadField(file, kLeads, "number of leads", leads);
    const int rate = I16(b + kSampleRate);
    if (rate < 1) BadField(file, kSampleRate, "sample rate (Hz)", rate);
    if (h.samplesPerLead < 0) BadField(file, kSamplesPerLead, "samples per lead", h.samplesPerLead);
    std::vector<double> scale(static_cast<std::size_t>(leads));
    for (int i = 0; i < leads; ++i) {
        const int res = I16(b + kResolution + 2 * i);
        if (res < 1) BadField(file, kResolution + 2 * static_cast<std::size_t>(i), "amplitude resolution (nV)", res);
        // A resolution of 2500 nV gives a scale of 0.0025 mV per unit and a gain of 400 units per
        // mV, so a raw 400 becomes 1 mV. A zero resolution was refused above because the gain
        // divides by it.
        scale[static_cast<std::size_t>(i)] = res / 1e6;  // nV per unit to mV
        SignalChannel c;
        c.label = LeadLabel(I16(b + kLeadSpec + 2 * i));
        c.sampleRate = rate;
        c.unit = "mV";
        c.gain = 1e6 / res;
        r.channels.push_back(std::move(c));
    }
    const int day = I16(b + kRecordDate), month = I16(b + kRecordDate + 2), year = I16(b + kRecordDate + 4);
    const int hour = I16(b + kStartTime), minute = I16(b + kStartTime + 2), second = I16(b + kStartTime + 4);
    // -9 (or any value out of range) marks an unknown field.
    if (hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60) {
        SignalStart s;
        s.hour = hour;
        s.minute = minute;
        s.second = second;
        // The date is optional within a start, but a date without a valid time is dropped along
        // with it.
        if (day >= 1 && day <= 31 && month >= 1 && month <= 12 && year > 0) s.date = CalendarDate{year, month, day};
        r.start = s;
    }
    const std::uint64_t frameBytes = 2ull * static_cast<std::uint64_t>(leads);
    // Counts whole frames, one 16-bit value for each lead. With 3 leads a frame is 6 bytes, so 20
    // bytes hold 3 frames and the last 2 bytes are not read.
    const std::uint64_t have = (bytes.size() - static_cast<std::size_t>(h.ecgOffset)) / frameBytes;
    const auto promised = static_cast<std::uint64_t>(h.samplesPerLead);
    const std::uint64_t frames = std::min(have, promised);
    if (frames < promised) r.notes.push_back({SignalNoteKind::TruncatedSignal, file, frames, promised, 0});
    if (frames == 0) {
        SignalProblem p;
        p.kind = SignalErrorKind::SignalFileTooShort;
        p.file = file;
        p.offset = bytes.size();
        p.expected = static_cast<std::uint64_t>(h.ecgOffset) + frameBytes;
        p.count = 1;
        throw SignalReadError(std::move(p));
    }
    // Sized by the frames the file really holds, so a header that promises too many samples does
    // not cost their memory.
    for (auto& c : r.channels) c.samples.resize(frames);
    // Samples are interleaved by frame, so one pointer runs straight through the data while the
    // inner loop changes channels.
    const unsigned char* p = b + h.ecgOffset;
    const auto L = static_cast<std::size_t>(leads);
    for (std::uint64_t f = 0; f < frames; ++f)
        for (std::size_t i = 0; i < L; ++i, p += 2) r.channels[i].samples[f] = static_cast<float>(I16(p) * scale[i]);
    r.annotationRate = rate;
    return r;
}

std::vector<BeatAnnotation> ParseIshneAnnotations(std::string_view bytes, const std::string& file, double rate,
                                                  std::vector<SignalNote>* notes) {
    const IshneHeader h = CheckHeader(bytes, file, "ANN  1.0", notes);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = static_cast<std::size_t>(h.ecgOffset);
    if (i + 4 > bytes.size()) {
        SignalProblem p;
        p.kind = SignalErrorKind::AnnotationCut;
        p.file = file;
        p.offset = i;
        throw SignalReadError(std::move(p));
    }
    // The block opens with a 32-bit start count that the steps add to. Going through the unsigned
    // type keeps counts from 2^31 up positive.
    std::int64_t time = static_cast<std::uint32_t>(I32(b + i));
    i += 4;
    std::vector<BeatAnnotation> out;
    out.reserve((bytes.size() - i) / 4);
    for (; i + 4 <= bytes.size(); i += 4) {
        const char label = static_cast<char>(b[i]);
        // Steps add up: from 1000, steps of 250 and 200 give samples 1250 and 1450, which is 6.25
        // s and 7.25 s at 200 Hz. The step is added before the label test so that an empty slot
        // still moves the marks after it.
        time += b[i + 2] | (b[i + 3] << 8u);
        if (label == 0) continue;  // an empty slot: no mark, only the time moved on
        BeatAnnotation a;
        a.sample = time;
        a.time_s = static_cast<double>(time) / rate;
        a.code = label == 'P' ? std::string("/") : label == 'U' ? std::string("Q") : SafeText(std::string_view(&label, 1));
        out.push_back(std::move(a));
    }
    // One to three bytes left over mean an entry was cut. The marks already read are discarded,
    // whereas cut ECG data is kept with a note.
    if (i != bytes.size()) {
        SignalProblem p;
        p.kind = SignalErrorKind::AnnotationCut;
        p.file = file;
        p.offset = i;
        throw SignalReadError(std::move(p));
    }
    return out;
}

SignalRecord ReadIshneRecord(const std::string& path, const std::string& annotator) {
    // The mapping lives until the end of this statement, which is enough because the parser copies
    // the samples into the record.
    SignalRecord r = ParseIshneEcg(MappedFile(path).bytes(), path);
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot counts as the extension only after the last slash: "/a.b/rec" stays whole, while
    // "/a/rec.ecg" gives the stem "/a/rec" and the name "rec".
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    r.name = stem.substr(slash == std::string::npos ? 0 : slash + 1);
    if (!annotator.empty()) {
        const std::string annPath = stem + "." + annotator;
        r.annotations = ParseIshneAnnotations(ReadWholeFile(annPath), annPath, r.annotationRate, &r.notes);
        r.annotationFile = annPath;
        // All channels have the same length, so the first stands for the record. Marks past its
        // end are counted in a note but kept.
        const double end = static_cast<double>(r.channels.front().samples.size()) / r.annotationRate;
        std::uint64_t outside = 0;
        for (const auto& a : r.annotations)
            if (a.time_s > end) ++outside;
        if (outside > 0) r.notes.push_back({SignalNoteKind::AnnotationsOutside, annPath, outside, 0, 0});
    }
    return r;
}

}  // namespace kest
