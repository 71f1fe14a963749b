#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/signal/signal_quality.h"

namespace kest {

/// The sample rates the detector's filters are designed for, Hz.
inline constexpr double kLowestDetectorRate = 100.0;
inline constexpr double kHighestDetectorRate = 10'000.0;

/// Which way a lead's R apexes point (decided once per record, docs/detector.md).
enum class LeadPolarity : std::uint8_t {
    Upright,   ///< the apex is the band-passed maximum of each QRS
    Inverted,  ///< the apex is the band-passed minimum
};

/// Why no beat came out of a lead.
enum class DetectionProblemKind : std::uint8_t {
    NoSamples,       ///< the lead is empty
    RateOutOfRange,  ///< value = the rate (Hz), outside kLowestDetectorRate..kHighestDetectorRate
    AllBadSignal,    ///< every stretch is a gap (the gaps say which)
    NoQrsFound,      ///< good signal, value = its length in s, and not one QRS complex in it
};

struct DetectionProblem {
    DetectionProblemKind kind = DetectionProblemKind::NoSamples;
    double value = 0;
};

struct DetectorOptions {
    SignalQualityOptions quality;
};

/// The beats of one lead: R apex times (s from the first sample, to a fraction of a sample),
/// rising; the gaps where the signal held none; the lead's polarity; and, when no beat was found,
/// why (beats then empty).
struct BeatDetection {
    std::vector<double> beats_s;
    std::vector<BadSignalGap> gaps;
    LeadPolarity polarity = LeadPolarity::Upright;
    bool failed = false;
    DetectionProblem problem;
};

/// R apexes of an ECG lead sampled at rateHz (100 Hz..10 kHz), in any unit. QRS complexes are found
/// by the stationary-wavelet detector of Kalidas & Tamil (2017), "Real-time QRS detector using
/// Stationary Wavelet Transform for Automated ECG Analysis", IEEE BIBE 2017, 457-461, with the
/// adaptive thresholds, T-wave check and search-back of Pan & Tompkins (1985), "A real-time QRS
/// detection algorithm", IEEE Trans Biomed Eng 32(3):230-236; each is refined to its R apex on the
/// zero-phase band-passed lead. Bad signal (signal_quality.h) becomes gaps, never beats.
BeatDetection DetectBeats(std::span<const float> samples, double rateHz, const DetectorOptions& options = {});
/// The same for samples in double.
BeatDetection DetectBeats(std::span<const double> samples, double rateHz, const DetectorOptions& options = {});

/// The detector's working rate, Hz: each lead is brought to it before the wavelet transform, so
/// that the level-3 detail holds 5-10 Hz, the QRS band, whatever the record's rate.
inline constexpr double kWaveletRate = 80.0;

/// The wavelet feature of a band-passed lead at kWaveletRate: the level-3 detail of the stationary
/// wavelet transform (Daubechies 3) squared and averaged over a centred 150 ms window.
/// Exposed for the tests and the figures.
std::vector<float> WaveletEnvelope(std::span<const float> atWaveletRate);

/// The QRS complexes Pan & Tompkins' rules take from a feature, and the candidate peaks they do not.
struct QrsSearch {
    std::vector<std::size_t> qrs;       ///< indices into the feature, rising
    std::vector<FeaturePeak> rejected;  ///< noise and T-wave peaks, rising
};

/// QRS positions in a feature at kWaveletRate by the rules of Pan & Tompkins (1985): adaptive
/// signal and noise levels, thresholds, 200 ms refractory time, T-wave check on slopeSource (the
/// band-passed lead at kWaveletRate) and search-back at 166 % of the regular RR average.
QrsSearch PanTompkinsPeaks(std::span<const float> envelope, std::span<const float> slopeSource);

}  // namespace kest
