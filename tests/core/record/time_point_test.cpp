/*
 * Follows a typed time from text to seconds within a record. ParseTimePoint judges the form alone,
 * and ResolveTimePoint then places the point using the record's start of day, if there is one.
 * ParseSegmentSpecs is tested on lists of named ranges made of such times.
 */
#include "core/record/time_point.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kest {
namespace {

struct TimeCase {
    const char* text;
    std::optional<double> startOfDay;  // the record's start, s after midnight
    std::optional<double> seconds;     // none: not a time
    bool clock = false;
    // Expected when the clock time is earlier than the start and so falls after midnight: 02:00
    // with a start at 23:00 is 26 - 23 = 3 h, or 10800 s.
    bool nextDay = false;
};

class ResolvesTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ResolvesTime, AsTheRecordHasOrLacksAStart) {
    const TimeCase& c = GetParam();
    const std::optional<TimePoint> p = ParseTimePoint(c.text);
    // A row without seconds must already fail in parsing; the return keeps the empty point from
    // being dereferenced below.
    if (!c.seconds) {
        EXPECT_FALSE(p.has_value()) << c.text;
        return;
    }
    ASSERT_TRUE(p.has_value()) << c.text;
    const ResolvedTime r = ResolveTimePoint(*p, c.startOfDay);
    EXPECT_FALSE(r.problem.has_value());
    EXPECT_DOUBLE_EQ(r.seconds, *c.seconds) << c.text;
    EXPECT_EQ(r.clock, c.clock) << c.text;
    EXPECT_EQ(r.nextDay, c.nextDay) << c.text;
}

constexpr double kTen = 10 * 3600.0;  // a record started at 10:00:00

// The start decides what two fields mean: 5:00 without one is 5 minutes, 300 s, but 10:05 with a
// start at 10:00:00 is a time of day, 36300 - 36000 = 300 s. A leading plus keeps the first
// meaning even when a start is known.
INSTANTIATE_TEST_SUITE_P(
    TimePoint, ResolvesTime,
    ::testing::Values(TimeCase{"300", std::nullopt, 300.0}, TimeCase{"300.25", std::nullopt, 300.25},
                      TimeCase{" 300 ", kTen, 300.0},  // seconds stay seconds with a start
                      TimeCase{"5:00", std::nullopt, 300.0}, TimeCase{"1:02:03", std::nullopt, 3723.0},
                      TimeCase{"90:00", std::nullopt, 5400.0},  // minutes beyond an hour
                      TimeCase{"+5:00", kTen, 300.0},           // '+': from the first beat
                      TimeCase{"10:05", kTen, 300.0, true}, TimeCase{"10:05:30", kTen, 330.0, true},
                      TimeCase{"02:00", 23 * 3600.0, 3 * 3600.0, true, true},  // the night
                      TimeCase{"", std::nullopt, std::nullopt}, TimeCase{"5:60", std::nullopt, std::nullopt},
                      TimeCase{"-5", std::nullopt, std::nullopt}, TimeCase{"1:2:3:4", std::nullopt, std::nullopt},
                      TimeCase{"5.5:00", std::nullopt, std::nullopt}, TimeCase{"5:", std::nullopt, std::nullopt},
                      TimeCase{"1e3", std::nullopt, std::nullopt}, TimeCase{"12h", std::nullopt, std::nullopt}));

TEST(TimePoint, ClockHoursOf24OrMoreAreRefused) {
    // The text parses, as 24 minutes would be valid without a start; only resolving it against a
    // start of day makes 24 an hour and refuses it.
    const ResolvedTime r = ResolveTimePoint(*ParseTimePoint("24:00"), kTen);
    ASSERT_TRUE(r.problem.has_value());
    EXPECT_EQ(*r.problem, TimePointProblem::ClockOutOfRange);
}

TEST(SegmentSpecs, NamesAndRangesInOrder) {
    // Blanks round names and ranges are dropped, and the closing semicolon adds no third item.
    const SegmentSpecs s = ParseSegmentSpecs(" rest = 0-5:00 ; stand=6:00-+15:00;");
    ASSERT_FALSE(s.problem.has_value());
    ASSERT_EQ(s.segments.size(), 2u);
    EXPECT_EQ(s.segments[0].name, "rest");
    EXPECT_EQ(s.segments[1].name, "stand");
    EXPECT_TRUE(s.segments[1].to.plus);
}

TEST(SegmentSpecs, TheFirstFaultyItemIsNamed) {
    const struct {
        const char* text;
        // Counted from zero, so b in the first row is item 1; an empty text counts as item 0
        // without a range.
        std::size_t item;
        SegmentSpecProblem::Kind kind;
    } cases[] = {
        {"a=0-10;b", 1, SegmentSpecProblem::Kind::NoRange},
        {"=0-10", 0, SegmentSpecProblem::Kind::NoName},
        {"a=0-x", 0, SegmentSpecProblem::Kind::BadTime},
        {"a=0-10;a=10-20", 1, SegmentSpecProblem::Kind::DuplicateName},
        {"", 0, SegmentSpecProblem::Kind::NoRange},
    };
    for (const auto& c : cases) {
        const SegmentSpecs s = ParseSegmentSpecs(c.text);
        ASSERT_TRUE(s.problem.has_value()) << c.text;
        EXPECT_EQ(s.problem->item, c.item) << c.text;
        EXPECT_EQ(s.problem->kind, c.kind) << c.text;
        // One faulty item voids the whole list, including the valid a=0-10 before it.
        EXPECT_TRUE(s.segments.empty()) << c.text;
    }
}

}  // namespace
}  // namespace kest
