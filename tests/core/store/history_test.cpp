#include "core/store/history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using kest::HistoryPoint;
using kest::Outside;

// A point of the given ln RMSSD (so the expected values below are worked out by hand on the logs).
HistoryPoint P(int day, double lnRmssd, std::string conditions = "lying") {
    return {day, std::move(conditions), std::exp(lnRmssd)};
}

struct HistoryCase {
    const char* name;
    std::vector<HistoryPoint> points;
    kest::UsualRange usual;
    std::size_t row;
    std::optional<double> mean7d, cv7d, low, high;
    Outside outside;
};

void ExpectOpt(const std::optional<double>& got, const std::optional<double>& want, const char* what) {
    ASSERT_EQ(got.has_value(), want.has_value()) << what;
    if (want) {
        EXPECT_NEAR(*got, *want, 1e-9) << what;
    }
}

TEST(History, RollingMeanCvAndUsualRangeAsDefined) {
    const std::vector<HistoryCase> cases = {
        // mean(3,4,5) = 4, SD(n-1) = 1, CV = 1/4*100.
        {"three days", {P(0, 3), P(1, 4), P(2, 5)}, {}, 2, 4, 25, {}, {}, Outside::No},
        {"one examination: no CV", {P(0, 3), P(1, 4), P(2, 5)}, {}, 0, 3, {}, {}, {}, Outside::No},
        // The day's later examination is in the day's seven: sqrt(2)/4*100.
        {"same day both ways", {P(0, 3), P(0, 5)}, {}, 0, 4, 35.35533905932738, {}, {}, Outside::No},
        // Day 0 is the eighth day before day 7: out.
        {"seven days only", {P(0, 2), P(7, 4)}, {}, 1, 4, {}, {}, {}, Outside::No},
        {"days 1..7 are in", {P(1, 2), P(7, 4)}, {}, 1, 3, 47.14045207910317, {}, {}, Outside::No},
        {"conditions apart", {P(0, 3, "lying"), P(0, 5, "standing")}, {}, 1, 5, {}, {}, {}, Outside::No},
        // Before day 5: 1..5, mean 3, SD sqrt(2.5); 7d over days -1..5: (15 + 10) / 6.
        {"usual range, high", {P(0, 1), P(1, 2), P(2, 3), P(3, 4), P(4, 5), P(5, 10)}, {}, 5, 25.0 / 6,
         76.52450587883595,
         3 - 0.5 * std::sqrt(2.5), 3 + 0.5 * std::sqrt(2.5), Outside::High},
        {"usual range of 1 SD, inside", {P(0, 1), P(1, 2), P(2, 3), P(3, 4), P(4, 5), P(5, 10)}, {60, 1.0}, 5,
         25.0 / 6, 76.52450587883595, 3 - std::sqrt(2.5), 3 + std::sqrt(2.5), Outside::No},
        {"usual range, low", {P(0, 1), P(1, 2), P(2, 3), P(3, 4), P(4, 5), P(12, 0)}, {}, 5, 0, {},
         3 - 0.5 * std::sqrt(2.5), 3 + 0.5 * std::sqrt(2.5), Outside::Low},
        {"four before: no range", {P(1, 2), P(2, 3), P(3, 4), P(4, 5), P(5, 10)}, {}, 4, 4.8, 64.88504792665599, {}, {}, Outside::No},
        // The day itself is not in the range: five on day 5 give none for a sixth on day 5.
        {"the day itself is out", {P(5, 1), P(5, 2), P(5, 3), P(5, 4), P(5, 5), P(5, 3)}, {}, 5, 3, 47.14045207910317, {}, {},
         Outside::No},
        // 30 days before day 36: days 6..35; day 0 (ln 100) is out.
        {"30 days", {P(0, 100), P(31, 1), P(32, 2), P(33, 3), P(34, 4), P(35, 5), P(36, 3)}, {30, 0.5}, 6, 3, 47.14045207910317,
         3 - 0.5 * std::sqrt(2.5), 3 + 0.5 * std::sqrt(2.5), Outside::No},
        // An undefined RMSSD has no log and counts nowhere.
        {"undefined RMSSD", {P(0, 3), {1, "lying", std::nullopt}, HistoryPoint{1, "lying", 0.0}}, {}, 0, 3, {}, {}, {},
         Outside::No},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<kest::HistoryValues> v = kest::ComputeHistory(c.points, c.usual);
        ASSERT_EQ(v.size(), c.points.size());
        const kest::HistoryValues& r = v[c.row];
        ExpectOpt(r.lnRmssd7dCv, c.cv7d, "cv");
        ExpectOpt(r.lnRmssd7d, c.mean7d, "7d");
        ExpectOpt(r.usualLow, c.low, "low");
        ExpectOpt(r.usualHigh, c.high, "high");
        EXPECT_EQ(r.outside, c.outside);
    }
}

TEST(History, UndefinedRmssdHasNoLog) {
    const std::vector<HistoryPoint> points = {{0, "", std::nullopt}, {0, "", 0.0}, {0, "", 42.0}};
    const auto v = kest::ComputeHistory(points);
    EXPECT_FALSE(v[0].lnRmssd);
    EXPECT_FALSE(v[1].lnRmssd);
    ASSERT_TRUE(v[2].lnRmssd);
    EXPECT_DOUBLE_EQ(*v[2].lnRmssd, std::log(42.0));
    EXPECT_DOUBLE_EQ(*v[0].lnRmssd7d, std::log(42.0));
}

TEST(CivilDay, CountsFromTheEpochAndRefusesNoDates) {
    EXPECT_EQ(kest::CivilDay("1970-01-01"), 0);
    EXPECT_EQ(kest::CivilDay("2024-03-01T07:00:00"), 19783);
    EXPECT_EQ(kest::CivilDay("2024-02-29"), 19782);
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "24-01-01", "2024/01/01", "", "2024-1-1"}) {
        EXPECT_FALSE(kest::CivilDay(bad)) << bad;
    }
}

}  // namespace
