#include "core/reading/event_log.h"

#include <gtest/gtest.h>

#include "core/reading/column_header.h"

namespace kest {
namespace {

TEST(EventLog, RowsThatNameTheirType) {
    const struct {
        const char* line;
        FieldSeparator separator;
        std::size_t typeColumn;  // 0: not an event row
        std::size_t valueColumn;
    } cases[] = {
        {"2019-10-16T12:08:58.041+02:00;HEART_RATE_VARIABILITY;821.0", FieldSeparator::Semicolon, 2, 3},
        {"STEPS,1571234567,12", FieldSeparator::Comma, 1, 2},
        {"\"RR\";812", FieldSeparator::Semicolon, 1, 2},
        {"12:00:01;Heart rate;72", FieldSeparator::Semicolon, 0, 0},  // words, not a type name
        {"12:00:01;HR;RR;812", FieldSeparator::Semicolon, 0, 0},      // two type names
        {"812;RR", FieldSeparator::Semicolon, 0, 0},                  // no number after the type
        {"RR 812", FieldSeparator::Blank, 0, 0},                      // blank separated: not a log
    };
    for (const auto& c : cases) {
        const std::optional<EventRow> row = EventRowOf(HeaderFields(c.line, c.separator), c.separator);
        EXPECT_EQ(row ? row->typeColumn : 0, c.typeColumn) << c.line;
        EXPECT_EQ(row ? row->valueColumn : 0, c.valueColumn) << c.line;
    }
    for (const char* type : {"RR", "IBI", "BBI", "RR_INTERVAL", "HEART_RATE_VARIABILITY", "NN_INTERVALS"}) {
        EXPECT_TRUE(IsBeatType(type)) << type;
    }
    for (const char* type : {"HEART_RATE", "HRV", "STRESS", "STEPS", "TIME"}) {
        EXPECT_FALSE(IsBeatType(type)) << type;
    }
}

// The header of a table of RR values, found after a preamble.
TEST(ColumnHeader, TableHeaderNamesOneRRColumn) {
    const struct {
        const char* line;
        bool header;
    } cases[] = {
        {"timezone,unixTimestampInMs,isoDate,deviceType,bbi", true},
        {"     Time   , RR interval ,  Frequency ,    PSD", true},
        {"Time (s)  RR (s)", true},
        {"Mean RR (ms):  812.4", false},  // a result: it holds a number
        {"RR,PP", false},                 // two RR columns
        {"bbi", false},                   // one name: a title
        {"# time,RR", false},
        {"time,heart rate", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTableHeader(c.line, {}), c.header) << c.line;
    }
    EXPECT_TRUE(IsTableHeader("time,beat,HR", {.columnName = "beat"}));
}

}  // namespace
}  // namespace kest
