/*
 * Checks the numeric routines behind the window analysis against examples small enough to work by
 * hand. They cover mean and deviation, the lag-one slope, trend removal, the median and the runs
 * count. Undefined results are expected as NaN, whereas a segment count that RunsCount cannot use
 * must throw.
 */
#include "core/model/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/model/analysis.h"

namespace {

using kest::Extended;

struct MeanSDCase {
    std::vector<double> x;
    Extended mean;
    Extended sd;
};

// For {1, 2, 3, 4} the sums are 10 and 30, so D = 4 * 30 - 10 * 10 = 20 and the SD is sqrt(20 / (4
// * 3)).
TEST(MeanAndSD, WorkedExamples) {
    const MeanSDCase cases[] = {
        {{1, 2, 3, 4}, 2.5L, std::sqrt(5.0L / 3.0L)},  // divisor N-1, not N
        {{3, 5}, 4.0L, std::sqrt(2.0L)},
        {std::vector<double>(256, 1500.0), 1500.0L, 0.0L},
    };
    for (const auto& c : cases) {
        const kest::MeanAndSDResult r = kest::MeanAndSD(c.x);
        EXPECT_EQ(r.Mean, c.mean);
        EXPECT_EQ(r.SD, c.sd);
    }
}

TEST(MeanAndSD, RawSumsAreHeldInExtendedPrecision) {
    // N*S2 and S1*S1 are near 9e18: exact with a 64-bit significand, but a double keeps only
    // 53 bits and the difference D = 6 would be lost entirely.
    const std::vector<double> x = {1e9 + 1, 1e9 + 2, 1e9 + 3};
    EXPECT_EQ(kest::MeanAndSD(x).SD, 1.0L);

    double s1 = 0, s2 = 0;
    for (double v : x) {
        s2 += v * v;
        s1 += v;
    }
    // Doubles near 9e18 are 1024 apart, so this difference cannot come out as 6.
    const double d = 3 * s2 - s1 * s1;
    EXPECT_NE(std::sqrt(d / 6), 1.0) << "the double evaluation should differ here";
}

TEST(MeanAndSD, FewerThanTwoValuesHaveNoSD) {
    EXPECT_TRUE(std::isnan(kest::MeanAndSD(std::vector<double>{5}).SD));
    EXPECT_TRUE(std::isnan(kest::MeanAndSD(std::vector<double>{}).SD));
}

// Each value is regressed on the one before it. In {1, 3, 2, 4, 3} the predecessors 1, 3, 2, 4
// have squared deviations adding up to 5 and cross products adding up to -1, giving -0.2.
TEST(ARCoefficient, WorkedExamples) {
    const struct {
        std::vector<double> x;
        Extended b1;
    } cases[] = {
        {{4, 2, 3, 1}, -0.5L},
        {{1, 2, 3, 4}, 1.0L},
        {{1, 3, 2, 4, 3}, -0.2L},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(static_cast<double>(kest::ARCoefficient(c.x)), static_cast<double>(c.b1), 1e-18);
    }
    // A regression slope, not a correlation: the successors' spread does not enter.
    EXPECT_EQ(kest::ARCoefficient(std::vector<double>{4, 2, 3, 1}), -0.5L);
}

// The slope divides by the predecessors' spread. The final 9 is never a predecessor, so the spread
// is zero; {1, 2} has just one pair.
TEST(ARCoefficient, UndefinedWhenPredecessorsAreEqual) {
    EXPECT_TRUE(std::isnan(kest::ARCoefficient(std::vector<double>{7, 7, 7, 9})));
    EXPECT_TRUE(std::isnan(kest::ARCoefficient(std::vector<double>{1, 2})));
}

// Positions count from 1: the slope is 11 / 5 = 2.2 and the intercept 5 - 2.2 * 2.5 = -0.5.
// Detrending puts the mean back, so the first value becomes 2 - 1.7 + 5 = 5.3.
TEST(LinearTrend, WorkedExampleAndDetrending) {
    const std::vector<double> x = {2, 4, 5, 9};
    const kest::TrendResult t = kest::LinearTrend(x);
    EXPECT_NEAR(static_cast<double>(t.Slope), 2.2, 1e-15);
    EXPECT_EQ(t.Mean, 5.0L);
    EXPECT_NEAR(static_cast<double>(t.Intercept), -0.5, 1e-15);

    std::vector<double> out(4);
    kest::DetrendWindow(x, t, out);
    const double expected[] = {5.3, 5.1, 3.9, 5.7};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i], expected[i]) << "value " << i;
    }
}

TEST(Median, SortsACopy) {
    const struct {
        std::vector<double> x;
        double median;
    } cases[] = {
        {{4, 1, 3, 2}, 2.5},
        {{3, 1, 2}, 2},
        {{5, 1, 4, 2, 3}, 3},
        {{7}, 7},
    };
    for (const auto& c : cases) {
        const std::vector<double> before = c.x;
        EXPECT_EQ(kest::Median(c.x), c.median);
        EXPECT_EQ(c.x, before);
    }
    EXPECT_TRUE(std::isnan(kest::Median(std::vector<double>{})));
}

// Sixteen copies fill one segment, so each segment mean equals its level.
std::vector<double> Blocks(std::initializer_list<double> levels) {
    std::vector<double> x;
    for (double v : levels) x.insert(x.end(), 16, v);
    return x;
}

// The count starts at 1 and grows for each neighbouring pair of means with the median between
// them, ends included. For 10, 20, 30, 40 the median is 25 and only 20 and 30 enclose it, giving
// 2.
TEST(RunsCount, CountsPairsThatEncloseTheMedian) {
    const struct {
        std::vector<double> x;
        std::int32_t segments;
        std::int32_t runs;
    } cases[] = {
        {Blocks({10, 20, 30, 40}), 4, 2},
        {Blocks({10, 30, 10, 30}), 4, 4},
        {Blocks({10, 20, 20, 30}), 4, 4},  // a mean equal to the median counts both its pairs
        {Blocks({10, 20, 30, 40, 30, 20}), 6, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kest::RunsCount(c.x, c.segments), c.runs);
    }
}

// Segments stay 16 values long however long the input is, so values from index 256 on must not
// matter.
TEST(RunsCount, ReadsOnlyTheFirstSixteenSegments) {
    std::vector<double> x(300);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>((i * 37) % 101);
    const std::int32_t runs = kest::RunsCount(x, 16);
    for (std::size_t i = 256; i < x.size(); ++i) x[i] = 1e6;
    EXPECT_EQ(kest::RunsCount(x, 16), runs);
}

// One segment has no neighbour to pair with, and five need 80 values where only 64 are given.
TEST(RunsCount, RejectsTooFewSegmentsOrValues) {
    const std::vector<double> x(64, 1.0);
    EXPECT_THROW(kest::RunsCount(x, 1), std::invalid_argument);
    EXPECT_THROW(kest::RunsCount(x, 5), std::invalid_argument);
}

}  // namespace
