#include "core/reading/record_checks.h"

#include <gtest/gtest.h>

#include <vector>

namespace kest {
namespace {

TEST(JudgeValues, WhatOutOfRangeValuesLookLike) {
    const struct {
        std::vector<double> raw;
        RRUnit unit;
        bool peaksHinted;
        LooksLike looks;
    } cases[] = {
        {{0.352, 1.176, 1.981, 2.79, 3.6}, RRUnit::Milliseconds, false, LooksLike::BeatTimes},
        {{176, 588, 990, 1400, 1802}, RRUnit::Milliseconds, true, LooksLike::SampleIndices},
        {{176, 588, 990, 1400, 1802}, RRUnit::Milliseconds, false, LooksLike::BeatTimesOrPeaks},
        {{72, 75, 71, 70, 74}, RRUnit::Milliseconds, false, LooksLike::HeartRate},
        {{0.81, 0.79, 0.8, 0.82, 0.8}, RRUnit::Milliseconds, false, LooksLike::Seconds},
        {{810, 790, 800, 820, 800}, RRUnit::Seconds, false, LooksLike::Milliseconds},
        {{5000, 9000, 4000, 7000, 3000}, RRUnit::Milliseconds, false, LooksLike::Nothing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JudgeValues(c.raw, c.unit, c.peaksHinted), c.looks) << c.raw[0];
    }
}

TEST(BeatTimesToIntervals, DifferencesOnTheLineOfTheLaterBeat) {
    std::vector<double> t = {352, 1176, 1981};
    std::vector<std::uint32_t> lines = {4, 5, 7};
    EXPECT_EQ(BeatTimesToIntervals(t, lines), std::nullopt);
    EXPECT_EQ(t, (std::vector<double>{824, 805}));
    EXPECT_EQ(lines, (std::vector<std::uint32_t>{5, 7}));
    std::vector<double> falling = {352, 1176, 1176};
    std::vector<std::uint32_t> l = {1, 2, 3};
    EXPECT_EQ(BeatTimesToIntervals(falling, l), 2u);
}

// Time stamps that mark the beat ending each interval, or the one starting it: either way only
// the real 30 s gap is found, with its length.
TEST(FindGaps, StepsLongerThanTheirInterval) {
    const std::vector<double> rr = {800, 820, 790, 1200, 800};
    const std::vector<std::uint32_t> lines = {2, 3, 4, 5, 6};
    const std::vector<double> ends = {800, 1620, 2410, 33610, 34410};      // gap before the 4th
    const std::vector<double> starts = {0, 800, 1620, 32410, 33610};       // gap after the 3rd
    const std::vector<RecordGap> a = FindGaps(ends, rr, lines);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].before, 3u);
    EXPECT_EQ(a[0].line, 5u);
    EXPECT_DOUBLE_EQ(a[0].seconds, 30);
    const std::vector<RecordGap> b = FindGaps(starts, rr, lines);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].before, 3u);
    EXPECT_DOUBLE_EQ(b[0].seconds, 30);
    // Clock stamps in whole seconds: a step of 2 s over 0.8 s beats is their rounding, 4 s is a gap.
    const std::vector<double> wholeRR = {800, 800, 800, 800, 800, 800};
    const std::vector<std::uint32_t> wholeLines = {1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(FindGaps(std::vector<double>{0, 1000, 2000, 2000, 4000, 5000}, wholeRR, wholeLines).empty());
    EXPECT_EQ(FindGaps(std::vector<double>{0, 1000, 2000, 2000, 6000, 7000}, wholeRR, wholeLines).size(), 1u);
    // A step one second longer than its interval is no gap yet.
    EXPECT_TRUE(FindGaps(std::vector<double>{0, 1800}, std::vector<double>{800, 800}, lines).empty());
}

TEST(TimeScaleToMs, SecondsOrMillisecondsFromTheSteps) {
    const std::vector<double> rr = {800, 810, 790, 800};
    EXPECT_EQ(TimeScaleToMs(std::vector<double>{0, 0.8, 1.61, 2.4}, rr, RRUnit::Auto), 1000.0);
    EXPECT_EQ(TimeScaleToMs(std::vector<double>{0, 800, 1610, 2400}, rr, RRUnit::Auto), 1.0);
    EXPECT_EQ(TimeScaleToMs(std::vector<double>{10, 20, 30, 40}, rr, RRUnit::Auto), std::nullopt);
    EXPECT_EQ(TimeScaleToMs(std::vector<double>{1, 2, 3, 4}, rr, RRUnit::Seconds), 1000.0);
}

}  // namespace
}  // namespace kest
