/*
 * Turns the detector's results into English text. Both switches return from each listed case, and
 * a value outside the enumerators falls through to a general phrase, so the caller gets some text
 * either way.
 */
#include "core/signal/detector_messages.h"

#include <charconv>

namespace kest {
namespace {

std::string Shortest(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// What may resolve a lead without beats: another lead, or the record's own beat annotations.
constexpr std::string_view kChoices = "; choose another lead with --channel N, or read the annotated beats with --annotations EXT";

}  // namespace

std::string DetectionProblemText(const DetectionProblem& p) {
    switch (p.kind) {
        case DetectionProblemKind::NoSamples: return "the lead holds no samples" + std::string(kChoices);
        // The limits are spelled out in the text, so it has to change together with
        // kLowestDetectorRate and kHighestDetectorRate.
        case DetectionProblemKind::RateOutOfRange:
            return "beats cannot be found at a sample rate of " + Shortest(p.value) +
                   " Hz: the detector works from 100 Hz to 10 kHz; with --annotations EXT the annotated "
                   "beats are read instead";
        case DetectionProblemKind::AllBadSignal:
            return "the lead holds no usable signal: all of it is flat, saturated, invalid or noise" +
                   std::string(kChoices);
        case DetectionProblemKind::NoQrsFound:
            return "no QRS complex was found in the lead's " + Shortest(p.value) + " s of usable signal" +
                   std::string(kChoices);
    }
    return "no beat was found" + std::string(kChoices);
}

// The views point at string literals and stay valid for the whole run.
std::string_view BadSignalKindText(BadSignalKind kind) {
    switch (kind) {
        case BadSignalKind::InvalidSamples: return "invalid samples";
        case BadSignalKind::Flat: return "flat line";
        case BadSignalKind::Saturated: return "saturated";
        case BadSignalKind::LeadOff: return "lead off";
        case BadSignalKind::Noise: return "noise";
    }
    return "bad signal";
}

std::string_view LeadPolarityText(LeadPolarity polarity) {
    return polarity == LeadPolarity::Inverted ? "inverted" : "upright";
}

}  // namespace kest
