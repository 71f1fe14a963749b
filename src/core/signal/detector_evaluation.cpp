/*
 * Scores detected beats against reference beats by greedy one-to-one pairing. Candidate pairs
 * within the window are gathered in one forward sweep, sorted by distance and accepted while both
 * of their beats are free. The two arrays of used flags then tell which beats stayed unmatched,
 * and the distances of the counted pairs give the error statistics.
 */
#include "core/signal/detector_evaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kest {

BeatMatch MatchBeats(std::span<const double> detected, std::span<const double> reference,
                     const MatchOptions& options) {
    // Candidate pairs within the window; both series rise, so each reference beat's candidates
    // are a run of detected beats found by a moving start.
    struct Pair {
        double distance;
        std::size_t d, r;
    };
    std::vector<Pair> pairs;
    std::size_t first = 0;
    for (std::size_t r = 0; r < reference.size(); ++r) {
        // Both series must rise: first never moves back, so a detected beat too early for this
        // reference beat is dropped for all later ones too.
        while (first < detected.size() && detected[first] < reference[r] - options.window_s) {
            ++first;
        }
        for (std::size_t d = first; d < detected.size() && detected[d] <= reference[r] + options.window_s; ++d) {
            pairs.push_back({std::fabs(detected[d] - reference[r]), d, r});
        }
    }
    // The stable sort keeps pairs of equal distance in the order they were gathered, so ties go to
    // the earlier reference beat.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.distance < b.distance; });
    std::vector<bool> detectedUsed(detected.size(), false), referenceUsed(reference.size(), false);
    std::vector<double> errors;
    BeatMatch m;
    for (const Pair& p : pairs) {
        if (detectedUsed[p.d] || referenceUsed[p.r]) {
            continue;
        }
        // Pairs in the learning period use up their beats too. With learning_s at 300, a detected
        // beat at 300.02 matched to a reference beat at 299.98 counts neither as a true nor as a
        // false positive.
        detectedUsed[p.d] = referenceUsed[p.r] = true;
        if (reference[p.r] >= options.learning_s) {
            ++m.truePositives;
            errors.push_back(1000.0 * p.distance);
        }
    }
    for (std::size_t r = 0; r < reference.size(); ++r) {
        if (reference[r] >= options.learning_s) {
            ++m.reference;
            m.falseNegatives += referenceUsed[r] ? 0 : 1;
        }
    }
    for (std::size_t d = 0; d < detected.size(); ++d) {
        if (!detectedUsed[d] && detected[d] >= options.learning_s) {
            ++m.falsePositives;
        }
    }
    m.detected = m.truePositives + m.falsePositives;
    m.sensitivity = m.reference == 0 ? 1.0
                                     : static_cast<double>(m.truePositives) / static_cast<double>(m.reference);
    m.positivePredictivity = m.detected == 0 ? 1.0
                                             : static_cast<double>(m.truePositives) /
                                                   static_cast<double>(m.detected);
    // Without a counted pair the three error fields keep their 0.
    if (!errors.empty()) {
        double sum = 0;
        for (const double e : errors) {
            sum += e;
        }
        m.meanError_ms = sum / static_cast<double>(errors.size());
        std::sort(errors.begin(), errors.end());
        const std::size_t k = errors.size();
        m.medianError_ms = k % 2 == 1 ? errors[k / 2] : 0.5 * (errors[k / 2 - 1] + errors[k / 2]);
        // Ten errors give ceil(9.5) = 10, hence index 9, the largest.
        const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(k)));
        m.p95Error_ms = errors[std::max<std::size_t>(rank, 1) - 1];
    }
    return m;
}

}  // namespace kest
