#pragma once

#include <cstddef>
#include <span>

namespace kest {

/// The standard beat-by-beat comparison's window, s: a detected beat this close to a reference
/// beat matches it.
inline constexpr double kMatchWindowSeconds = 0.150;
/// PhysioNet's learning period, s: beats before it are not counted.
inline constexpr double kLearningPeriodSeconds = 300.0;

struct MatchOptions {
    double window_s = kMatchWindowSeconds;
    double learning_s = kLearningPeriodSeconds;
};

/// Detected against reference beats, counted from the end of the learning period on.
struct BeatMatch {
    std::size_t reference = 0;      ///< reference beats counted
    std::size_t detected = 0;       ///< detected beats counted
    std::size_t truePositives = 0;  ///< matched pairs
    std::size_t falseNegatives = 0; ///< reference beats without a match
    std::size_t falsePositives = 0; ///< detected beats without a match
    double sensitivity = 0;         ///< TP / (TP + FN); 1 without reference beats
    double positivePredictivity = 0;///< TP / (TP + FP); 1 without detected beats
    double meanError_ms = 0;        ///< of |detected - reference| over matched pairs
    double medianError_ms = 0;
    double p95Error_ms = 0;         ///< 95th percentile (nearest rank)
};

/// Matches detected to reference beat times (s, rising): each pair closer than the window, the
/// closest pairs first, each beat in one pair at most, as the beat-by-beat comparison of
/// ANSI/AAMI EC57 does. A reference beat counts when it lies after the learning period, a detected
/// beat when it does or when it matches one that does.
BeatMatch MatchBeats(std::span<const double> detected_s, std::span<const double> reference_s,
                     const MatchOptions& options = {});

}  // namespace kest
