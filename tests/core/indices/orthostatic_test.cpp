#include "core/indices/orthostatic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kest {
namespace {

// A test record: lying at about 60 bpm with a breathing swing, standing up after `lyingBeats`
// beats (the true moment is the end of that beat), a rise over 12 beats to `peakRr`, a fall to a
// rebound at beat 30 and settling at `standRr`.
struct StandRecord {
    std::vector<double> rr;
    double standSeconds = 0;
};

StandRecord MakeStandRecord(std::size_t lyingBeats, double peakRr, double standRr, std::size_t standingBeats) {
    StandRecord r;
    double t = 0;
    for (std::size_t i = 0; i < lyingBeats; ++i) {
        r.rr.push_back(std::round(1000 + 25 * std::sin(static_cast<double>(i) * 0.9)));
        t += r.rr.back();
    }
    r.standSeconds = t / 1000.0;
    for (std::size_t b = 1; b <= standingBeats; ++b) {
        double v;
        if (b <= 12) {
            v = 1000 + (peakRr - 1000) * static_cast<double>(b) / 12.0;
        } else if (b <= 30) {
            v = peakRr + (standRr * 1.08 - peakRr) * static_cast<double>(b - 12) / 18.0;
        } else {
            v = standRr + 10 * std::sin(static_cast<double>(b) * 0.7);
        }
        r.rr.push_back(std::round(v));
    }
    return r;
}

TEST(FindStandMoment, FindsTheRiseWithinThreeBeats) {
    const struct {
        std::size_t lyingBeats;
        double peak, stand;
    } cases[] = {{400, 640, 760}, {330, 700, 800}, {600, 600, 700}};
    for (const auto& c : cases) {
        const StandRecord r = MakeStandRecord(c.lyingBeats, c.peak, c.stand, 500);
        const std::optional<double> found = FindStandMoment(r.rr);
        ASSERT_TRUE(found.has_value()) << c.lyingBeats;
        // Within three beats of about one second each.
        EXPECT_NEAR(*found, r.standSeconds, 3.1) << c.lyingBeats;
    }
}

TEST(FindStandMoment, NoneInARecordThatNeverRises) {
    std::vector<double> rr;
    for (int i = 0; i < 900; ++i) {
        rr.push_back(std::round(900 + 30 * std::sin(i * 0.4)));
    }
    EXPECT_FALSE(FindStandMoment(rr).has_value());
}

TEST(EvaluateOrthostatic, PhasesAndReactionsOfAGivenMoment) {
    const StandRecord r = MakeStandRecord(400, 640, 760, 600);
    OrthostaticOptions o;
    o.standSeconds = r.standSeconds;
    const OrthostaticTest t = EvaluateOrthostatic(r.rr, {}, o);
    ASSERT_FALSE(t.problem.has_value());
    EXPECT_FALSE(t.standFound);
    EXPECT_DOUBLE_EQ(t.lying.fromSeconds, r.standSeconds - 300);
    // The interval that ends at the moment of standing ends at its edge: not within [from, to).
    EXPECT_EQ(t.lying.end, 399u);
    EXPECT_DOUBLE_EQ(t.standing.fromSeconds, r.standSeconds + 60);
    // Beat b after standing is interval 399 + b: the ratio by hand.
    const auto beats = [&](std::size_t from, std::size_t to) {
        return std::vector<double>(r.rr.begin() + 399 + static_cast<std::ptrdiff_t>(from),
                                   r.rr.begin() + 400 + static_cast<std::ptrdiff_t>(to));
    };
    const std::vector<double> late = beats(20, 40), early = beats(5, 25);
    const double ratio = *std::max_element(late.begin(), late.end()) / *std::min_element(early.begin(), early.end());
    ASSERT_TRUE(t.ratio3015.has_value());
    EXPECT_DOUBLE_EQ(*t.ratio3015, ratio);
    EXPECT_DOUBLE_EQ(t.maxHrBpm, 60000.0 / 640.0);
    EXPECT_NEAR(t.hrRiseBpm, 60000.0 / 640.0 - 60.0, 0.5);
    ASSERT_TRUE(t.hrLast30sBpm.has_value());
    EXPECT_NEAR(*t.hrLast30sBpm, 60000.0 / 760.0, 0.5);
    EXPECT_TRUE(t.sustainedRise30Bpm == (60000.0 / 760.0 - t.lyingHrBpm >= 30));
}

TEST(EvaluateOrthostatic, ReadsTheRatioOnTwoDecimals) {
    // Standing at a constant rate, but for one long and one short interval placed by hand.
    const struct {
        double longRr, shortRr;
        Ratio3015Reading reading;
    } cases[] = {{1035, 1000, Ratio3015Reading::Normal},    // 1.035 rounds to 1.04
                 {1030, 1000, Ratio3015Reading::Borderline},
                 {1005, 1000, Ratio3015Reading::Borderline},  // 1.005 rounds to 1.01 (just)
                 {1004, 1000, Ratio3015Reading::Abnormal}};
    for (const auto& c : cases) {
        std::vector<double> rr(400, 1000.0);
        for (int i = 0; i < 300; ++i) {
            rr.push_back(1000.0);
        }
        rr[399 + 30] = c.longRr;
        OrthostaticOptions o;
        o.standSeconds = 400.0;
        const OrthostaticTest t = EvaluateOrthostatic(rr, {}, o);
        ASSERT_TRUE(t.ratio3015Reading.has_value());
        EXPECT_EQ(*t.ratio3015Reading, c.reading) << c.longRr;
    }
}

TEST(EvaluateOrthostatic, SaysWhyATestCannotBeRead) {
    std::vector<double> flat(800, 1000.0);
    EXPECT_EQ(EvaluateOrthostatic(flat, {}, {}).problem, OrthostaticProblem::NoClearRise);
    OrthostaticOptions o;
    o.standSeconds = 900;
    EXPECT_EQ(EvaluateOrthostatic(flat, {}, o).problem, OrthostaticProblem::StandOutsideRecord);
    o.standSeconds = 790;  // standing begins after the transition: past the end
    EXPECT_EQ(EvaluateOrthostatic(flat, {}, o).problem, OrthostaticProblem::NoStandingPhase);
    o.standSeconds = 0.5;
    EXPECT_EQ(EvaluateOrthostatic(flat, {}, o).problem, OrthostaticProblem::NoLyingPhase);
}

}  // namespace
}  // namespace kest
