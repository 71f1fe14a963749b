/*
 * Walks level profiles through DecideClass, ProfileScore and ClassPercent, where each result feeds
 * the next call. One test covers the whole 9 x 9 x 9 grid and checks the score maxima against the
 * table. The others pin chosen scores and percentages, and what bad levels or indices give.
 */
#include "core/model/classes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

TEST(DecideClass, EveryProfileGetsOneClassInTheTableNumbers) {
    std::array<int, 9> profiles{};
    std::array<int, 9> maxScore{};
    for (std::uint8_t m = 1; m <= 9; ++m) {
        for (std::uint8_t s = 1; s <= 9; ++s) {
            for (std::uint8_t b = 1; b <= 9; ++b) {
                const std::uint8_t cls = kest::DecideClass(m, s, b);
                // These two have to end the test at once, because cls indexes nine-element arrays
                // below.
                ASSERT_GE(cls, 1);
                ASSERT_LE(cls, 8);
                ++profiles[cls];
                // The class follows the sides alone: nMean and nSDNN split at 4|5, nb1 at 5|6.
                const bool high[] = {m >= 5, s >= 5, b >= 6};
                // Row 0 is a filler that lets the class number serve as the index.
                const bool expected[9][3] = {{},
                                             {true, true, true},   {false, true, true},
                                             {true, true, false},  {false, true, false},
                                             {false, false, false}, {true, false, false},
                                             {false, false, true}, {true, false, true}};
                EXPECT_EQ(high[0], expected[cls][0]);
                EXPECT_EQ(high[1], expected[cls][1]);
                EXPECT_EQ(high[2], expected[cls][2]);
                const std::uint8_t score = kest::ProfileScore({m, s, b}, cls);
                EXPECT_GE(score, 3);
                maxScore[cls] = std::max<int>(maxScore[cls], score);
            }
        }
    }
    // Counts are products of side sizes: class 3 has 5 * 5 * 5 = 125 profiles, class 7 has 4 * 4 *
    // 4 = 64. Together they make 729, the full grid.
    EXPECT_EQ(profiles, (std::array<int, 9>{0, 100, 80, 125, 100, 80, 100, 64, 80}));
    for (int cls = 1; cls <= 8; ++cls) {
        EXPECT_EQ(maxScore[cls], kest::MaxClassScore[cls]) << "class " << cls;
    }
}

// Class 0 means "no class"; it scores 0, and its percentage is a plain 0 rather than a NaN from
// dividing by zero.
TEST(DecideClass, LevelsOutsideOneToNineGiveNoClass) {
    EXPECT_EQ(kest::DecideClass(0, 5, 5), 0);
    EXPECT_EQ(kest::DecideClass(5, 10, 5), 0);
    EXPECT_EQ(kest::DecideClass(5, 5, 0), 0);
    EXPECT_EQ(kest::ProfileScore({0, 5, 5}, 0), 0);
    EXPECT_EQ(kest::ClassPercent(0, 0), 0.0L);
}

// A score adds up how deep each level lies on its side, counting the level next to the split as 1:
// {9, 8, 9} in class 1 gives 5 + 4 + 4 = 13, or 1300 / 14 percent of the class maximum.
TEST(ClassScore, SplitsAndCorners) {
    const struct {
        kest::LevelProfile levels;
        std::uint8_t cls;
        std::uint8_t score;
        double percent;
    } cases[] = {
        {{5, 5, 6}, 1, 3, 300.0 / 14}, {{4, 5, 6}, 2, 3, 300.0 / 13}, {{5, 5, 5}, 3, 3, 20.0},
        {{4, 4, 5}, 5, 3, 300.0 / 13}, {{4, 4, 6}, 7, 3, 25.0},       {{9, 9, 9}, 1, 14, 100.0},
        {{9, 9, 1}, 3, 15, 100.0},     {{1, 1, 1}, 5, 13, 100.0},     {{1, 1, 9}, 7, 12, 100.0},
        {{9, 8, 9}, 1, 13, 1300.0 / 14}, {{9, 7, 9}, 1, 12, 1200.0 / 14},
    };
    for (const auto& c : cases) {
        const std::uint8_t cls = kest::DecideClass(c.levels.nMean, c.levels.nSDNN, c.levels.nb1);
        EXPECT_EQ(cls, c.cls);
        const std::uint8_t score = kest::ProfileScore(c.levels, cls);
        EXPECT_EQ(score, c.score);
        EXPECT_NEAR(static_cast<double>(kest::ClassPercent(cls, score)), c.percent, 1e-12);
    }
}

TEST(ClassScore, RejectsUnknownBoundaryIndices) {
    EXPECT_THROW(kest::ClassScore(5, 0, 5, 1, 5, 1), std::out_of_range);
    EXPECT_THROW(kest::ClassScore(5, 1, 5, 4, 5, 1), std::out_of_range);
}

}  // namespace
