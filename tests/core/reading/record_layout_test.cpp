/*
 * Checks the helpers that take one line of a record apart and interpret its pieces: splitting into
 * fields, picking one column, reading a column name for kind and unit, finding a stated sample
 * rate or unit, choosing a separator and parsing times of day. Each test passes literal text and
 * compares the result, with no files or shared state, so the tests can run in any order. Where a
 * test loops over cases, it streams the input text into the failure message, which identifies the
 * failing row.
 */
#include "core/reading/record_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kest {
namespace {

std::vector<std::string> Fields(std::string_view line, FieldSeparator sep) {
    std::vector<std::string> out;
    FieldCursor f(line, sep);
    std::string_view x;
    // Next reports the end through its return value, not through an empty x, so empty cells in the
    // middle reach the list.
    while (f.Next(x)) {
        out.emplace_back(x);
    }
    return out;
}

TEST(FieldCursor, SeparatorsQuotesAndEmptyCells) {
    using V = std::vector<std::string>;
    // With Blank, a run of spaces and tabs is one separator; with Tab, two in a row enclose an
    // empty cell.
    EXPECT_EQ(Fields("0.000   812 \t 3", FieldSeparator::Blank), (V{"0.000", "812", "3"}));
    EXPECT_EQ(Fields("0\t\t1", FieldSeparator::Tab), (V{"0", "", "1"}));  // an empty cell counts
    EXPECT_EQ(Fields("1; 812 ;;", FieldSeparator::Semicolon), (V{"1", "812"}));  // trailing ones do not
    // Quotes stop the comma inside them from splitting the field, but they stay part of the
    // returned text.
    EXPECT_EQ(Fields("\"0,000\",\"RR, ms\"", FieldSeparator::Comma), (V{"\"0,000\"", "\"RR, ms\""}));
    EXPECT_EQ(Fields("\"a b\" c", FieldSeparator::Blank), (V{"\"a b\"", "c"}));
    EXPECT_EQ(Fields(";;", FieldSeparator::Semicolon), V{});
}

// PickField counts columns from 1 and returns the requested number when the field is there,
// otherwise the smaller count of fields on the line: asking for column 3 of "1 812" gives 2.
TEST(PickField, FindsOneFieldOrCountsTheLine) {
    const struct {
        const char* line;
        FieldSeparator sep;
        std::size_t column;
        std::size_t got;
        const char* field;
    } cases[] = {
        {"1 812 3", FieldSeparator::Blank, 2, 2, "812"},
        {"1 812", FieldSeparator::Blank, 3, 2, ""},
        {"1;812;3", FieldSeparator::Semicolon, 3, 3, "3"},
        {"1;;3", FieldSeparator::Semicolon, 2, 2, ""},   // an empty field in the middle is there
        {"1;", FieldSeparator::Semicolon, 2, 1, ""},     // a trailing one is not
        {"\"1,5\",812", FieldSeparator::Comma, 2, 2, "812"},
        {"0\t\t812", FieldSeparator::Tab, 3, 3, "812"},
    };
    for (const auto& c : cases) {
        std::string_view field;
        EXPECT_EQ(PickField(c.line, c.sep, c.column, field), c.got) << c.line;
        // The field is compared only when it was found, so the empty text in the other rows is not
        // an expectation.
        if (c.got == c.column) {
            EXPECT_EQ(field, c.field) << c.line;
        }
    }
}

TEST(ReadColumnName, IntervalAndTimeNamesWithTheirUnits) {
    const struct {
        const char* name;
        bool interval;
        bool time;
        // Auto means that the name states no unit.
        RRUnit unit;
    } cases[] = {
        {"RR", true, false, RRUnit::Auto},
        {"RR (ms)", true, false, RRUnit::Milliseconds},
        {"RR-interval [ms]", true, false, RRUnit::Milliseconds},
        {"PP-interval [ms]", true, false, RRUnit::Milliseconds},
        {"PPI", true, false, RRUnit::Auto},
        {"NN intervals", true, false, RRUnit::Auto},
        {"IBI_s", true, false, RRUnit::Seconds},
        {"ibis", true, false, RRUnit::Auto},  // a plural, not "ibi" in s
        {"rr_ms", true, false, RRUnit::Milliseconds},
        {"\"RR, ms\"", true, false, RRUnit::Milliseconds},
        {"Inter-beat interval (s)", true, false, RRUnit::Seconds},
        {"time_s", false, true, RRUnit::Seconds},
        {"Time (ms)", false, true, RRUnit::Milliseconds},
        {"Phone timestamp", false, true, RRUnit::Auto},
        {"offset", false, true, RRUnit::Auto},
        {"flag", false, false, RRUnit::Auto},
        {"heart rate", false, false, RRUnit::Auto},
        {"Beat no", false, false, RRUnit::Auto},
        {"bbi", true, false, RRUnit::Auto},  // beat-to-beat interval
        {"RR Interval", true, false, RRUnit::Auto},
        {"beat interval", true, false, RRUnit::Auto},
        {"IBI (ms)", true, false, RRUnit::Milliseconds},
        {"RRInterval", true, false, RRUnit::Auto},
        {"unixTimestampInMs", false, true, RRUnit::Milliseconds},  // words in capitals
        {"timezone", false, false, RRUnit::Auto},
        {"isoDate", false, false, RRUnit::Auto},
    };
    for (const auto& c : cases) {
        const ColumnName n = ReadColumnName(c.name);
        EXPECT_EQ(n.interval, c.interval) << c.name;
        EXPECT_EQ(n.time, c.time) << c.name;
        EXPECT_EQ(n.unit, c.unit) << c.name;
    }
}

TEST(HeaderKeys, SampleRateAndUnitStatedInAHeader) {
    EXPECT_EQ(SampleRateStated("Fs: 500"), 500.0);
    EXPECT_EQ(SampleRateStated("# Sampling rate = 250 Hz"), 250.0);
    EXPECT_EQ(SampleRateStated("sample_rate: 1000.5"), 1000.5);
    EXPECT_EQ(SampleRateStated("Heart rate: 70"), std::nullopt);
    EXPECT_EQ(SampleRateStated("Fs: fast"), std::nullopt);
    EXPECT_EQ(SampleRateStated("Fs: -5"), std::nullopt);
    // ASSERT stops the test here if the result is empty, because the next line dereferences it.
    ASSERT_TRUE(UnitStated("unit: index"));
    EXPECT_TRUE(UnitStated("unit: index")->peaks);
    EXPECT_EQ(UnitStated("Units = s")->unit, RRUnit::Seconds);
    EXPECT_EQ(UnitStated("unit: furlongs"), std::nullopt);
}

TEST(Separators, OfALineAndTheCommaPair) {
    // Semicolon and tab win over a comma on the same line, which leaves the comma free to be a
    // decimal mark.
    EXPECT_EQ(SeparatorOfLine("1;812,5"), FieldSeparator::Semicolon);
    EXPECT_EQ(SeparatorOfLine("0,5\t812,5"), FieldSeparator::Tab);
    EXPECT_EQ(SeparatorOfLine("time,rr"), FieldSeparator::Comma);
    EXPECT_EQ(SeparatorOfLine("0.5 812"), FieldSeparator::Blank);
    // A pair has exactly one comma with digits on both sides, and no point or blank; a leading
    // sign is allowed.
    for (const char* t : {"1,812", "812,5", "+0,8"}) {
        EXPECT_TRUE(IsCommaPair(t)) << t;
    }
    for (const char* t : {"1,812,3", "0.5,812", ",812", "812,", "a,b", "1, 812"}) {
        EXPECT_FALSE(IsCommaPair(t)) << t;
    }
}

TEST(ClockSeconds, TimesOfDay) {
    EXPECT_EQ(ClockSeconds("09:26:53"), 9 * 3600 + 26 * 60 + 53.0);
    EXPECT_DOUBLE_EQ(*ClockSeconds("2023-03-14T09:26:53.589"), 9 * 3600 + 26 * 60 + 53.589);
    // The date and the zone offset do not shift the result: half past the first second stays 1.5.
    EXPECT_DOUBLE_EQ(*ClockSeconds("2023-03-14 00:00:01.5+02:00"), 1.5);
    EXPECT_EQ(ClockSeconds("2023-03-14"), std::nullopt);
    // The hour needs two digits.
    EXPECT_EQ(ClockSeconds("9:26:53"), std::nullopt);
    EXPECT_EQ(ClockSeconds("09:61:00"), std::nullopt);
}

}  // namespace
}  // namespace kest
