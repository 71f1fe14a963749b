/*
 * Checks how a measured value becomes a level from 1 to 9 through the threshold rows, both rising
 * and reversed. The thresholds are 32-bit floats while the values are doubles, so the cases sit
 * right at the edges, where the rounding of a stored threshold decides the level. NaN and unknown
 * rows are covered last.
 */
#include "core/model/norms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

TEST(NormLevel, ThirtyTwoBitThresholdsDecideTheEdges) {
    const struct {
        std::uint16_t row;
        double value;
        std::uint8_t level;
        std::uint8_t reversed;
    } cases[] = {
        {kest::kRowMean, 739.9375, 4, 6},       // equal to a threshold: the lower level
        {kest::kRowMean, 739.9376, 5, 5},
        {kest::kRowMean, double{860.0937f}, 5, 5},  // threshold 5 as stored
        {kest::kRowSDNN, 10.6318, 2, 8},        // above the stored 10.63179969...
        {kest::kRowMean, 508.1406, 2, 8},
        {kest::kRowMean, 1376.1719, 9, 1},
        {kest::kRowMean, 1376.171875, 8, 2},
        {kest::kRowB1, 0.0416, 1, 9},           // below the stored 0.041600000113...
        {kest::kRowB1, 0.9722, 9, 1},
        {kest::kRowMean, 400, 1, 9},
        {kest::kRowMean, 1500, 9, 1},
        {kest::kRowB1, -0.2, 1, 9},
        {kest::kRowSDNN, 96.259, 7, 3},
        {kest::kRowSDNN, -std::numeric_limits<double>::infinity(), 1, 9},
        {kest::kRowSDNN, std::numeric_limits<double>::infinity(), 9, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kest::NormLevel(c.row, c.value), c.level) << c.row << " " << c.value;
        EXPECT_EQ(kest::NormLevelReversed(c.row, c.value), c.reversed) << c.row << " " << c.value;
    }
}

// At 739.9375 the levels are 4 and 6; a reversed lookup that put a tie on the other side would
// give 5 and break the sum.
TEST(NormLevel, RisingAndReversedLevelsAddUpToTen) {
    for (std::uint16_t row = 0; row < 3; ++row) {
        for (float t : kest::NormThresholds[row]) {
            // Widening a float is exact, so nextafter below moves by one double step, far less
            // than the gap between floats.
            const double at = t;
            for (double v : {at, std::nextafter(at, -1e9), std::nextafter(at, 1e9)}) {
                EXPECT_EQ(kest::NormLevel(row, v) + kest::NormLevelReversed(row, v), 10);
            }
        }
    }
}

// Level 0 lies outside 1 to 9, so DecideClass answers it with class 0.
TEST(NormLevel, NaNGetsNoLevelAndUnknownRowsThrow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(kest::NormLevel(kest::kRowMean, nan), 0);
    EXPECT_EQ(kest::NormLevelReversed(kest::kRowB1, nan), 0);
    EXPECT_THROW(kest::NormLevel(3, 1.0), std::out_of_range);
}

}  // namespace
