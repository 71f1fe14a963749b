/*
 * Checks how a record's windows are placed in time and grouped by hour. RR intervals in ms are
 * summed into window starts in seconds, with the time lost in gaps added; those starts and the
 * record's analysis then give the hourly summaries. Windows and starts are matched by index, so
 * both must come from the same intervals.
 */
#include "core/model/trend.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/record/rr_record.h"

namespace kest {
namespace {

TEST(WindowStartTimes, SumOfTheIntervalsBeforeEachWindow) {
    // 276 intervals give three windows: each is 256 long and starts 10 after the one before, at
    // intervals 0, 10 and 20. Nine of 1000 ms and one of 1500 make 10.5 s. With 255 no window
    // fits.
    std::vector<double> rr(276, 1000.0);
    rr[0] = 1500;  // only the first window starts before it
    EXPECT_EQ(WindowStartTimes(rr), (std::vector<double>{0.0, 10.5, 20.5}));
    EXPECT_TRUE(WindowStartTimes(std::vector<double>(255, 800.0)).empty());
}

TEST(WindowStartTimes, TimeMissingBeforeAWindowMovesItsStart) {
    const std::vector<double> rr(276, 1000.0);
    // Only the third window, at interval 20, lies after the loss: 20 + 4.5 = 24.5.
    const std::vector<RecordGap> gaps = {{15, 0, 4.5}};  // 4.5 s lost after interval 15
    EXPECT_EQ(WindowStartTimes(rr, gaps), (std::vector<double>{0.0, 10.0, 24.5}));
}

TEST(TimelineGaps, MissingTimeAndIntervalsLongerThanTheUsualRange) {
    const std::vector<double> rr = {800, 3000, 800, 2500, 2500.5};
    const std::vector<RecordGap> gaps = {{3, 0, 10.0}};
    const std::vector<TimelineGap> found = TimelineGaps(rr, gaps);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].before, 1u);
    EXPECT_DOUBLE_EQ(found[0].startSeconds, 0.8);
    EXPECT_DOUBLE_EQ(found[0].seconds, 3.0);
    EXPECT_EQ(found[1].before, 3u);  // the reader's gap, after interval 3
    EXPECT_DOUBLE_EQ(found[1].startSeconds, 4.6);
    EXPECT_DOUBLE_EQ(found[1].seconds, 10.0);
    EXPECT_EQ(found[2].before, 4u);  // 2500 itself is within the range
    // 4.6 + 10.0 + 2.5: lost time counts towards the start of what follows.
    EXPECT_DOUBLE_EQ(found[2].startSeconds, 17.1);
}

TEST(HourlySummaries, WindowsGoToTheHourTheyStartIn) {
    // Five copies of the built-in record: 4634 s, so windows start in hours 0 and 1.
    std::vector<double> rr;
    for (int copy = 0; copy < 5; ++copy) {
        rr.insert(rr.end(), RRRecord.begin(), RRRecord.end());
    }
    const Analysis analysis = AnalyseRecord(rr);
    const std::vector<double> starts = WindowStartTimes(rr);
    const std::vector<HourSummary> hours = HourlySummaries(analysis, starts);
    ASSERT_EQ(hours.size(), 2u);
    EXPECT_EQ(hours[0].hour, 0u);
    EXPECT_EQ(hours[1].hour, 1u);
    EXPECT_EQ(hours[0].windows + hours[1].windows, analysis.windows.size());
    // Windows are in order of start, so the count for hour 0 is also the index of hour 1's first
    // window.
    EXPECT_LT(starts[hours[0].windows - 1], kSecondsPerHour);
    EXPECT_GE(starts[hours[0].windows], kSecondsPerHour);

    // Each hour is classified as a record of just its windows would be.
    WindowProfile sums;
    std::int32_t count = 0;
    // The comparisons below are exact, so the sums are added in window order: another order could
    // round differently.
    for (std::size_t w = hours[0].windows; w < analysis.windows.size(); ++w) {
        if (analysis.windows[w].stationary) {
            sums.Mean += analysis.windows[w].factors.Mean;
            sums.SDNN += analysis.windows[w].factors.SDNN;
            sums.b1 += analysis.windows[w].factors.b1;
            ++count;
        }
    }
    const auto expected = Summarise(sums, count);
    ASSERT_TRUE(hours[1].summary && expected);
    EXPECT_EQ(hours[1].summary->stationaryCount, count);
    EXPECT_EQ(hours[1].summary->averages.SDNN, expected->averages.SDNN);
    EXPECT_EQ(hours[1].summary->functionalClass, expected->functionalClass);
    EXPECT_EQ(hours[1].summary->percent, expected->percent);
}

TEST(HourlySummaries, HourWithoutStationaryWindowHasNoSummary) {
    // 300 intervals give five windows, starting at 0 to 40 s, so one hour holds them all.
    const std::vector<double> flat(300, 1000.0);  // every window degenerate
    const Analysis analysis = AnalyseRecord(flat);
    const std::vector<HourSummary> hours = HourlySummaries(analysis, WindowStartTimes(flat));
    ASSERT_EQ(hours.size(), 1u);
    EXPECT_EQ(hours[0].windows, analysis.windows.size());
    EXPECT_FALSE(hours[0].summary.has_value());
}

}  // namespace
}  // namespace kest
