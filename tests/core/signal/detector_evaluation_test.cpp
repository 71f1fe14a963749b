/*
 * Checks how MatchBeats pairs detected beats with reference beats, one to one within a time
 * window, and what it derives from the pairs: counts, sensitivity and error figures in ms.
 */
#include "core/signal/detector_evaluation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kest {
namespace {

TEST(MatchBeats, CountsPairsWithinTheWindowAfterTheLearningPeriod) {
    struct Case {
        std::string name;
        std::vector<double> detected, reference;
        std::size_t tp, fn, fp;
        double mean_ms;
    };
    // In the closer-pair row 301.14 is 40 ms from 301.1 and 60 ms from 301.2, so the first is
    // matched and the second is extra. A pair straddling 300 s still counts, as 299.99 with 300.01
    // shows.
    const std::vector<Case> cases = {
        {"exact", {301, 302, 303}, {301, 302, 303}, 3, 0, 0, 0},
        {"early and late within 150 ms", {300.9, 302.1}, {301, 302}, 2, 0, 0, 100},
        {"just beyond the window", {301.151}, {301}, 0, 1, 1, 0},
        {"a missed and an extra beat", {301, 301.5, 303}, {301, 302, 303}, 2, 1, 1, 0},
        {"the closer pair wins", {301.1, 301.2}, {301.14}, 1, 0, 1, 40},
        {"learning period not counted", {100, 200, 301}, {100.5, 301}, 1, 0, 0, 0},
        {"a match across the period's end", {299.99}, {300.01}, 1, 0, 0, 20},
        {"nothing detected", {}, {301, 302}, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BeatMatch m = MatchBeats(c.detected, c.reference);
        EXPECT_EQ(m.truePositives, c.tp);
        EXPECT_EQ(m.falseNegatives, c.fn);
        EXPECT_EQ(m.falsePositives, c.fp);
        EXPECT_NEAR(m.meanError_ms, c.mean_ms, 1e-6);
        if (c.tp + c.fn > 0) {
            EXPECT_DOUBLE_EQ(m.sensitivity, static_cast<double>(c.tp) / static_cast<double>(c.tp + c.fn));
        }
    }
}

TEST(MatchBeats, MedianAndNearestRank95thPercentile) {
    std::vector<double> reference, detected;
    for (int i = 0; i < 20; ++i) {
        reference.push_back(i);
        detected.push_back(i + 0.001 * (i + 1));  // errors 1..20 ms
    }
    // Learning is set to zero because these beats start at 0 s. The median is the mean of the 10th
    // and 11th errors, 10.5 ms; the nearest rank is 0.95 * 20 = 19, so 19 ms.
    const BeatMatch m = MatchBeats(detected, reference, {.window_s = 0.15, .learning_s = 0});
    EXPECT_NEAR(m.medianError_ms, 10.5, 1e-6);
    EXPECT_NEAR(m.p95Error_ms, 19.0, 1e-6);
    EXPECT_NEAR(m.meanError_ms, 10.5, 1e-6);
}

}  // namespace
}  // namespace kest
