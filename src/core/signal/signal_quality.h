#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace kest {

/// Why a stretch of a lead holds no beats for the analysis.
enum class BadSignalKind : std::uint8_t {
    InvalidSamples,  ///< NaN or infinite samples (or samples a reader marked invalid as NaN)
    Flat,            ///< a flat line away from the rails
    Saturated,       ///< pinned at a rail, shorter than kLeadOffSeconds
    LeadOff,         ///< pinned at a rail for kLeadOffSeconds or longer
    Noise,           ///< noise as large as the QRS complexes
};

/// A stretch of samples [begin, end) of one kind.
struct BadStretch {
    std::size_t begin = 0;
    std::size_t end = 0;
    BadSignalKind kind = BadSignalKind::Flat;
};

/// A gap in a lead's beats, seconds from the first sample: [start_s, end_s).
struct BadSignalGap {
    double start_s = 0;
    double end_s = 0;
    BadSignalKind kind = BadSignalKind::Flat;
    friend bool operator==(const BadSignalGap&, const BadSignalGap&) = default;
};

/// The rule's constants (docs/detector.md, "Signal quality").
inline constexpr double kFlatSeconds = 1.0;          ///< a flat line lasts this long at least
inline constexpr double kFlatFraction = 0.005;       ///< of the lead's scale (1st..99th percentile)
inline constexpr double kRailFraction = 0.001;       ///< of the ADC's range (or the lead's scale): at a rail
inline constexpr double kSaturatedSeconds = 0.1;     ///< pinned at a rail this long at least
inline constexpr double kLeadOffSeconds = 1.0;       ///< pinned this long: the electrode is off
inline constexpr double kShortestStretchSeconds = 2.0;  ///< good signal between gaps, at least
inline constexpr double kNoisePeakLevel = 0.3;    ///< of the QRS complexes' median feature
inline constexpr double kNoiseTroughLevel = 0.3;  ///< of the QRS complexes' median feature
inline constexpr double kArtefactLevel = 20.0;    ///< of the QRS complexes' median feature
inline constexpr double kNoiseReachSeconds = 1.0;  ///< a noise peak spoils the signal this far round it

/// The ADC's limits in the samples' units, when the record gives them; NaN: the lead's own extremes
/// (a sample within kRailFraction of the lead's scale of one is at it).
struct SignalQualityOptions {
    double lowRail = std::numeric_limits<double>::quiet_NaN();
    double highRail = std::numeric_limits<double>::quiet_NaN();
};

/// Invalid, flat, saturated and lead-off stretches of a lead (samples at rateHz), sorted, not
/// overlapping; good signal shorter than kShortestStretchSeconds between two of them joins them.
std::vector<BadStretch> FindBadSignal(std::span<const float> samples, double rateHz,
                                      const SignalQualityOptions& options = {});

/// A peak of the detector's QRS-band feature (WaveletEnvelope): where, in the feature's samples,
/// and how high.
struct FeaturePeak {
    std::size_t at = 0;
    float value = 0;
};

/// Noisy stretches of a detector's QRS-band feature (WaveletEnvelope, samples at rateHz), given the
/// QRS complexes it took (indices, rising), the peaks it did not (rejected), and qrsLevel, the
/// median feature at the QRS complexes: kNoiseReachSeconds either side of
///   - each rejected peak that reaches kNoisePeakLevel times qrsLevel (the detector's thresholds
///     leave peaks that high only when noise has raised them, or a T-wave check failed), and
///   - each stretch between two QRS complexes where the feature never falls below
///     kNoiseTroughLevel times qrsLevel, and
///   - each peak taken for a QRS whose feature reaches kArtefactLevel times qrsLevel (an R wave
///     some 4.5 times as tall as the lead's typical one, or 20 times its power in the band:
///     an artefact, beyond the larger ventricular beats),
/// merged. Between the beats of an ECG the 5-10 Hz power falls to a small part of a QRS's, however
/// tall its T waves or wide its ventricular beats (at 200 beats a minute to a quarter, where the
/// feature's 150 ms average joins the beats); noise with a third of a QRS's power there keeps it up.
std::vector<BadStretch> FindNoise(std::span<const float> envelope, std::span<const std::size_t> qrs,
                                  std::span<const FeaturePeak> rejected, double rateHz, float qrsLevel);

/// Stretches of a lead merged where they overlap or touch; the merged one keeps its first kind.
std::vector<BadStretch> MergeStretches(std::vector<BadStretch> stretches);

/// Stretches (samples at rateHz) as gaps in s.
std::vector<BadSignalGap> ToGaps(std::span<const BadStretch> stretches, double rateHz);

}  // namespace kest
