#include "core/record/segment.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kest {
namespace {

constexpr double kEnd = std::numeric_limits<double>::infinity();

// Ten intervals of one second, lines 1..10, a gap of 5 s before interval 6.
RRSeries TenSeconds() {
    RRSeries s;
    for (std::uint32_t i = 0; i < 10; ++i) {
        s.intervals.push_back(1000);
        s.lines.push_back(i + 1);
    }
    s.gaps.push_back({6, 7, 5.0});
    s.firstDataLine = 1;
    s.lastDataLine = 10;
    s.warnings.push_back({2, "w2", 1000});
    s.warnings.push_back({9, "w9", 1000});
    s.warningCount = 2;
    return s;
}

TEST(FindSegment, TakesTheIntervalsWhollyWithinTheRange) {
    const RRSeries s = TenSeconds();
    // Interval starts: 0,1,2,3,4,5, then 11,12,13,14 (the gap of 5 s before interval 6).
    const struct {
        double from, to;
        std::size_t first, end;
    } cases[] = {
        {0, kEnd, 0, 10},  {0, 3, 0, 2},    // [2,3) ends at 3: not before 3
        {0, 3.001, 0, 3},  {2.5, 6, 3, 5},  // a start inside an interval skips it
        {6, 13, 6, 7},     {6, 11, 6, 6},   // the gap holds no interval
        {11, kEnd, 6, 10}, {11, 15, 6, 10},  // to the record's end: its last interval too
    };
    for (const auto& c : cases) {
        const SegmentBounds b = FindSegment(s.intervals, s.gaps, c.from, c.to);
        EXPECT_EQ(b.first, c.first) << c.from << "-" << c.to;
        EXPECT_EQ(b.end, c.end) << c.from << "-" << c.to;
        EXPECT_DOUBLE_EQ(b.recordSeconds, 15.0);
        EXPECT_EQ(b.problem.has_value(), c.first == c.end) << c.from << "-" << c.to;
    }
}

TEST(FindSegment, SaysWhyARangeHoldsNothing) {
    const RRSeries s = TenSeconds();
    EXPECT_EQ(FindSegment(s.intervals, s.gaps, 5, 5).problem, SegmentProblem::Reversed);
    EXPECT_EQ(FindSegment(s.intervals, s.gaps, 5, 2).problem, SegmentProblem::Reversed);
    EXPECT_EQ(FindSegment(s.intervals, s.gaps, 15, kEnd).problem, SegmentProblem::OutsideRecord);
    EXPECT_EQ(FindSegment(s.intervals, s.gaps, 6, 10).problem, SegmentProblem::Empty);
}

TEST(CutSeries, KeepsTheGapsAndWarningsWithinAndRenumbersTheGaps) {
    const RRSeries s = TenSeconds();
    const RRSeries inner = CutSeries(s, 3, 9);
    EXPECT_EQ(inner.intervals.size(), 6u);
    EXPECT_EQ(inner.lines.front(), 4u);
    EXPECT_EQ(inner.firstDataLine, 4u);
    EXPECT_EQ(inner.lastDataLine, 9u);
    ASSERT_EQ(inner.gaps.size(), 1u);
    EXPECT_EQ(inner.gaps[0].before, 3u);
    ASSERT_EQ(inner.warnings.size(), 1u);
    EXPECT_EQ(inner.warnings[0].line, 9u);
    // A segment that begins right after the gap does not begin with it.
    EXPECT_TRUE(CutSeries(s, 6, 10).gaps.empty());
    EXPECT_TRUE(CutSeries(s, 0, 6).gaps.empty());
}

}  // namespace
}  // namespace kest
