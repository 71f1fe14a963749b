#include "core/signal/wfdb_annotations.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/base/text_safety.h"
#include "core/signal/signal_reasons.h"

namespace kest {

namespace {

// Type codes with a mnemonic, as PhysioNet's ecgcodes list them; "" for those without.
constexpr std::array<std::string_view, 50> kMnemonics = {
    "",  "N", "L", "R", "a", "V", "F", "J", "A", "S",  //  0- 9
    "E", "j", "/", "Q", "~", "",  "|", "",  "s", "T",  // 10-19
    "*", "D", "\"", "=", "p", "B", "^", "t", "+", "u", // 20-29
    "?", "!", "[", "]", "e", "n", "@", "x", "f", "(",  // 30-39
    ")", "r", "",  "",  "",  "",  "",  "",  "",  "",   // 40-49
};

constexpr int kSkip = 59, kNum = 60, kSub = 61, kChn = 62, kAux = 63;

[[noreturn]] void Fail(SignalErrorKind kind, const std::string& file, std::uint64_t offset, std::string text = {}) {
    SignalProblem p;
    p.kind = kind;
    p.file = file;
    p.offset = offset;
    p.text = std::move(text);
    throw SignalReadError(std::move(p));
}

}  // namespace

std::string WfdbAnnotationCode(int type) {
    if (type >= 0 && type < static_cast<int>(kMnemonics.size()) && !kMnemonics[static_cast<std::size_t>(type)].empty())
        return std::string(kMnemonics[static_cast<std::size_t>(type)]);
    return std::to_string(type);
}

WfdbAnnotations ParseWfdbAnnotations(std::string_view bytes, const std::string& file, double rate) {
    if (!(rate > 0)) {
        SignalProblem p;
        p.kind = SignalErrorKind::AnnotationRate;
        p.file = file;
        p.value = rate;
        throw SignalReadError(std::move(p));
    }
    WfdbAnnotations result;
    result.rate = rate;
    auto& out = result.items;
    out.reserve(bytes.size() / 2);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    std::int64_t time = 0;
    int num = 0, chan = 0;
    // SKIP adds its long to the time of the annotation that follows; NUM and CHN hold for this
    // and the following annotations, SUB and AUX for the one before them.
    while (i < n) {
        if (i + 2 > n) Fail(SignalErrorKind::AnnotationCut, file, i);
        const unsigned word = b[i] | (b[i + 1] << 8u);
        const int type = static_cast<int>(word >> 10);
        const unsigned step = word & 0x3FFu;
        const std::size_t at = i;
        i += 2;
        if (word == 0) {
            // End of the annotations, unless AUX text follows (a type-0 note at the same time,
            // as some writers put first).
            if (i + 2 <= n && (b[i + 1] >> 2) == kAux) {
                if (time < 0)
                    Fail(SignalErrorKind::AnnotationBad, file, at, "an annotation at sample " + std::to_string(time));
                BeatAnnotation a;
                a.sample = time;
                a.code = WfdbAnnotationCode(0);
                a.num = static_cast<std::int16_t>(num);
                a.channel = static_cast<std::uint8_t>(chan);
                out.push_back(std::move(a));
                continue;
            }
            break;
        }
        switch (type) {
            case kSkip: {
                if (i + 4 > n) Fail(SignalErrorKind::AnnotationCut, file, at);
                // PDP-11 long: the high 16 bits first, each half little-endian.
                const std::uint32_t hi = b[i] | (b[i + 1] << 8u), lo = b[i + 2] | (b[i + 3] << 8u);
                const auto skip = static_cast<std::int32_t>((hi << 16) | lo);
                i += 4;
                // A writer may step back before the first annotation and on again (SKIP -1, then a
                // step of 1); only an annotation before the record's start is refused.
                time += skip;
                break;
            }
            case kNum:
                num = static_cast<int>(step);
                if (!out.empty()) out.back().num = static_cast<std::int16_t>(num);
                break;
            case kSub:
                if (out.empty()) Fail(SignalErrorKind::AnnotationBad, file, at, "SUB before any annotation");
                out.back().subtype = static_cast<std::int8_t>(static_cast<std::uint8_t>(step & 0xFFu));
                break;
            case kChn:
                chan = static_cast<int>(step);
                if (!out.empty()) out.back().channel = static_cast<std::uint8_t>(chan);
                break;
            case kAux: {
                const std::size_t len = step;
                if (i + len > n) Fail(SignalErrorKind::AnnotationCut, file, at);
                if (out.empty()) Fail(SignalErrorKind::AnnotationBad, file, at, "AUX before any annotation");
                std::string_view text(bytes.data() + i, len);
                const auto nul = text.find('\0');
                if (nul != std::string_view::npos) text = text.substr(0, nul);
                out.back().aux = SafeText(text, 255);
                // A note at the start may state the file's own time resolution (ticks a second).
                constexpr std::string_view kResolution = "## time resolution: ";
                if (out.size() == 1 && text.substr(0, kResolution.size()) == kResolution) {
                    double r = 0;
                    const auto v = text.substr(kResolution.size());
                    const auto res = std::from_chars(v.data(), v.data() + v.size(), r);
                    if (res.ec != std::errc() || !(r > 0) || !std::isfinite(r))
                        Fail(SignalErrorKind::AnnotationBad, file, at, SafeText(text));
                    result.rate = r;
                }
                i += len + (len & 1u);
                if (i > n) i = n;  // the pad byte of an odd text may be missing at the very end
                break;
            }
            default: {
                time += step;
                if (time < 0)
                    Fail(SignalErrorKind::AnnotationBad, file, at, "an annotation at sample " + std::to_string(time));
                BeatAnnotation a;
                a.sample = time;
                a.code = WfdbAnnotationCode(type);
                a.num = static_cast<std::int16_t>(num);
                a.channel = static_cast<std::uint8_t>(chan);
                out.push_back(std::move(a));
                break;
            }
        }
    }
    // A file without its end word is read to its last whole annotation, as WFDB reads it.
    for (auto& a : out) a.time_s = static_cast<double>(a.sample) / result.rate;
    return result;
}

}  // namespace kest
