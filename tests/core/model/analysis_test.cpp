/*
 * Tests the sliding-window analysis of a record: windows of 256 intervals, each starting 10 after
 * the one before, are analysed one by one and then averaged over those counted as stationary. The
 * built-in record supplies the reference numbers, so its data is pinned by a test of its own.
 * Other tests change one condition, such as the tail, a constant stretch or a gap, and compare
 * with an unchanged run or with AveragesOfCounted, which repeats the averaging independently.
 */
#include "core/model/analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/model/results_grid.h"
#include "core/record/rr_record.h"

namespace {

TEST(RecordDuration, SumsSecondsInRecordOrder) {
    EXPECT_NEAR(kest::RecordDuration(kest::RRRecord), 926.778, 1e-9);
    EXPECT_EQ(kest::RecordDuration(std::vector<double>{}), 0.0);
}

// Other tests take their numbers from this record. Positions are checked as well as values, since
// the windows depend on order, and the sum reveals a change to any single interval.
TEST(RRRecord, HoldsTheBuiltInIntervals) {
    const auto& r = kest::RRRecord;
    EXPECT_EQ(r.front(), 1602);
    EXPECT_EQ(r[255], 1625);
    EXPECT_EQ(r.back(), 1383);
    EXPECT_EQ(*std::min_element(r.begin(), r.end()), 1195);
    EXPECT_EQ(r[568], 1195);
    EXPECT_EQ(*std::max_element(r.begin(), r.end()), 1773);
    double sum = 0;
    for (double v : r) sum += v;
    EXPECT_EQ(sum, 926778);
}

// (n - 256) / 10 is the index of the last window, so the count is one more: 265 still gives 1, 266
// gives 2, and 625 gives 36 + 1 = 37. Below 256 the count must be 0, where an unsigned subtraction
// would wrap to a huge number.
TEST(WindowCount, RunsFromZeroToNMinus256DivTen) {
    const struct {
        std::size_t n;
        std::size_t windows;
    } cases[] = {{0, 0}, {255, 0}, {256, 1}, {265, 1}, {266, 2}, {625, 37}, {100000, 9975}};
    for (const auto& c : cases) EXPECT_EQ(kest::WindowCount(c.n), c.windows) << c.n;
}

TEST(AnalyseRecord, FirstWindowOfTheBuiltInRecord) {
    const kest::Analysis a = kest::AnalyseRecord(kest::RRRecord);
    // 382691 / 256 divides by a power of two and is exact in binary, so the mean is compared for
    // equality; the other factors need a tolerance.
    const kest::WindowResult& w = a.windows.front();
    // Detrending keeps the window's mean: the plain mean of intervals 1..256.
    EXPECT_EQ(w.factors.Mean, 382691.0L / 256);
    EXPECT_NEAR(static_cast<double>(w.factors.SDNN), 102.6367, 1e-4);
    EXPECT_NEAR(static_cast<double>(w.factors.b1), -0.18615, 1e-5);
    EXPECT_EQ(w.runs, 9);
    // Fitted to the raw intervals of the first window, since the window's own factors are taken
    // after the trend is removed.
    const kest::TrendResult t = kest::LinearTrend(std::span(kest::RRRecord).first(256));
    EXPECT_NEAR(static_cast<double>(t.Slope), 0.1005, 1e-4);
}

TEST(AnalyseRecord, BuiltInRecordIsAllClassOne) {
    const kest::Analysis a = kest::AnalyseRecord(kest::RRRecord);
    ASSERT_EQ(a.windows.size(), 37u);
    int score13 = 0, score12 = 0;
    for (const kest::WindowResult& w : a.windows) {
        EXPECT_TRUE(w.stationary);
        EXPECT_GE(w.runs, 6);
        EXPECT_LE(w.runs, 11);
        EXPECT_EQ(w.functionalClass, 1);
        EXPECT_EQ(w.levels.nMean, 9);
        EXPECT_EQ(w.levels.nb1, 9);
        // Each comparison adds 0 or 1. As 23 + 14 = 37, no window has a score other than 12 or 13.
        score13 += w.score == 13;
        score12 += w.score == 12;
    }
    EXPECT_EQ(score13, 23);
    EXPECT_EQ(score12, 14);
    // Window 33 comes closest to a threshold: 0.053 ms below 96.3117.
    EXPECT_NEAR(static_cast<double>(a.windows[32].factors.SDNN), 96.259, 1e-3);
    EXPECT_EQ(a.windows[32].levels.nSDNN, 7);

    ASSERT_TRUE(a.summary);
    EXPECT_EQ(a.summary->stationaryCount, 37);
    EXPECT_NEAR(static_cast<double>(a.summary->averages.Mean), 1487.478, 1e-3);
    EXPECT_NEAR(static_cast<double>(a.summary->averages.SDNN), 97.838, 1e-3);
    EXPECT_NEAR(static_cast<double>(a.summary->averages.b1), -0.21574, 1e-5);
    EXPECT_EQ(a.summary->percent, 93);
}

TEST(AnalyseRecord, IntervalsAfterTheLastWindowHaveNoInfluence) {
    std::vector<double> rr(kest::RRRecord.begin(), kest::RRRecord.end());
    const kest::Analysis before = kest::AnalyseRecord(rr);
    // The last window starts at 360 and takes 256 intervals, 360 to 615, so the values overwritten
    // from 616 on lie in no window. The factors must then match exactly, not just closely.
    std::fill(rr.begin() + 616, rr.end(), 400.0);
    const kest::Analysis after = kest::AnalyseRecord(rr);
    ASSERT_EQ(before.windows.size(), after.windows.size());
    for (std::size_t i = 0; i < before.windows.size(); ++i) {
        EXPECT_EQ(before.windows[i].factors.SDNN, after.windows[i].factors.SDNN);
        EXPECT_EQ(before.windows[i].factors.b1, after.windows[i].factors.b1);
    }
}

TEST(AnalyseWindow, StationaryFromFiveRuns) {
    // Find, in a fixed pseudo-random sequence, windows with 4 and with 5 runs.
    std::mt19937_64 rng(20151);
    std::normal_distribution<double> beat(900.0, 40.0);
    std::array<double, kest::kWindowLength> scratch{};
    std::optional<kest::WindowResult> four, five;
    // The standard fixes the engine's numbers but not how normal_distribution turns them into
    // values, so the search does not count on particular attempts. It stops once both windows are
    // found, or after 20000 tries.
    for (int attempt = 0; attempt < 20000 && (!four || !five); ++attempt) {
        std::vector<double> w(kest::kWindowLength);
        double drift = 0;
        for (double& v : w) {
            // Each deviation keeps 0.97 of the one before and adds noise of mean 0, so the series
            // wanders slowly instead of jumping from beat to beat. Its spread settles near 40 /
            // sqrt(1 - 0.97 * 0.97), about 165 ms.
            drift = 0.97 * drift + beat(rng) - 900.0;
            v = std::round(900.0 + drift);
        }
        const kest::WindowResult r = kest::AnalyseWindow(w, scratch, 1);
        if (r.runs == 4 && !four) four = r;
        if (r.runs == 5 && !five) five = r;
    }
    // Must stop the test if either search failed, because the lines below dereference both
    // optionals.
    ASSERT_TRUE(four && five);
    EXPECT_FALSE(four->stationary);
    EXPECT_TRUE(five->stationary);
    // Cell 10, the last of the row, shows the run count; the star is added for a stationary
    // window.
    EXPECT_EQ(kest::GridRowCells(*four, ".")[10], "4");
    EXPECT_EQ(kest::GridRowCells(*five, ".")[10], "5 (*)");
}

TEST(AnalyseRecord, ConstantRecordIsDegenerateAndUnclassified) {
    const std::vector<double> rr(300, 1500.0);
    const kest::Analysis a = kest::AnalyseRecord(rr);
    // (300 - 256) / 10 + 1 = 5 windows.
    ASSERT_EQ(a.windows.size(), 5u);
    for (const kest::WindowResult& w : a.windows) {
        EXPECT_TRUE(w.degenerate);
        EXPECT_FALSE(w.stationary);
        EXPECT_EQ(w.functionalClass, 0);
        EXPECT_EQ(w.levels, kest::LevelProfile{});
    }
    EXPECT_FALSE(a.summary);
    const auto cells = kest::GridRowCells(a.windows[0], ".");
    // The last cell shows 16 runs, well above the five that make a window stationary, yet it has
    // no star: a degenerate window is not stationary whatever its run count.
    const std::array<std::string, 11> expected = {"1",    "0",   "0",    "0.0", "",  "",
                                                  "",     "   0", "н/д", "1500", "16"};
    EXPECT_EQ(cells, expected);
}

// The averages over the windows counted as stationary, summed in window order.
kest::WindowProfile AveragesOfCounted(const kest::Analysis& a, std::int32_t& counted) {
    // Floating-point sums depend on the order of addition, so changing the order here could break
    // the exact comparisons in the tests below.
    kest::WindowProfile sums;
    counted = 0;
    for (const auto& w : a.windows) {
        if (w.stationary) {
            sums.Mean += w.factors.Mean;
            sums.SDNN += w.factors.SDNN;
            sums.b1 += w.factors.b1;
            ++counted;
        }
    }
    // With nothing counted this divides 0 by 0 and gives no number, so a caller must look at
    // counted before using the result.
    return {sums.Mean / counted, sums.SDNN / counted, sums.b1 / counted};
}

TEST(AnalyseRecord, DegenerateWindowsStayOutOfTheAverages) {
    // 256 equal values (a window without variation), then the built-in record, whose own windows
    // are stationary: the summary exists and averages only the counted windows.
    std::vector<double> rr(256, 1000.0);
    rr.insert(rr.end(), kest::RRRecord.begin(), kest::RRRecord.end());
    const kest::Analysis a = kest::AnalyseRecord(rr);
    ASSERT_EQ(a.windows.size(), 63u);
    EXPECT_TRUE(a.windows[0].degenerate);
    EXPECT_FALSE(a.windows[0].stationary);
    ASSERT_TRUE(a.summary);
    std::int32_t counted = 0;
    const kest::WindowProfile averages = AveragesOfCounted(a, counted);
    // Windows 26 to 62 start at 260 or later and hold intervals of the built-in record alone: 37
    // windows. Windows 1 to 25 mix constant and recorded values and may count or not, hence a
    // lower bound.
    EXPECT_GE(counted, 37);
    EXPECT_EQ(a.summary->stationaryCount, counted);
    EXPECT_TRUE(std::isfinite(a.summary->averages.SDNN));
    EXPECT_EQ(a.summary->averages.Mean, averages.Mean);
    EXPECT_EQ(a.summary->averages.SDNN, averages.SDNN);
    EXPECT_EQ(a.summary->averages.b1, averages.b1);
}

// A window holding a gap of the recording (one that starts after its first interval and before
// its end) is marked and kept out of the averages; nothing else changes, on any number of threads.
TEST(AnalyseRecord, WindowsSpanningAGapAreMarkedAndNotAveraged) {
    const std::vector<double> rr(kest::RRRecord.begin(), kest::RRRecord.end());
    const kest::Analysis plain = kest::AnalyseRecord(rr, {.threads = 1});
    const struct {
        // A gap g lies just before interval g, and a window starting at s holds it when s < g < s
        // + 256. For 300, window 4 ends at 295 and misses it, window 5 ends at 305 and holds it,
        // and window 30 starts at 300 and is free of it.
        std::vector<std::size_t> gaps;
        std::size_t firstMarked;
        std::size_t lastMarked;  // window indices, inclusive
    } cases[] = {
        {{300}, 5, 29},        // windows 5..29 start at 50..290 and end past 300
        {{260}, 1, 25},        // a window starting right at the gap (26 starts at 260) holds none of it
        {{100, 300}, 0, 29},   // windows 0..9 hold the first gap, 5..29 the second
    };
    for (const auto& c : cases) {
        // Both thread counts are held against the same single-threaded baseline, so splitting the
        // work must not change a window's result.
        for (const unsigned threads : {1u, 4u}) {
            const kest::Analysis a = kest::AnalyseRecord(rr, {.threads = threads, .gaps = c.gaps});
            ASSERT_EQ(a.windows.size(), plain.windows.size());
            for (std::size_t w = 0; w < a.windows.size(); ++w) {
                const bool marked = w >= c.firstMarked && w <= c.lastMarked;
                EXPECT_EQ(a.windows[w].spansGap, marked) << w;
                EXPECT_EQ(a.windows[w].stationary, !marked && plain.windows[w].stationary) << w;
                // A marked window still gets its factors; the gap affects whether it is counted,
                // not what is computed.
                EXPECT_EQ(a.windows[w].factors.SDNN, plain.windows[w].factors.SDNN) << w;
            }
            std::int32_t counted = 0;
            const kest::WindowProfile averages = AveragesOfCounted(a, counted);
            // No counted window means no summary to dereference, and the averages just computed
            // are unusable.
            if (counted == 0) {
                EXPECT_FALSE(a.summary);
                continue;
            }
            ASSERT_TRUE(a.summary);
            EXPECT_EQ(a.summary->stationaryCount, counted);
            EXPECT_EQ(a.summary->averages.Mean, averages.Mean);
        }
    }
}

TEST(AnalyseRecord, ShorterThanOneWindowGivesNoWindows) {
    // One interval short of a window: the result is empty, with no partial window.
    const kest::Analysis a = kest::AnalyseRecord(std::vector<double>(255, 800.0));
    EXPECT_TRUE(a.windows.empty());
    EXPECT_FALSE(a.summary);
}

}  // namespace
