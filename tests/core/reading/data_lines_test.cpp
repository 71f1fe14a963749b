/*
 * Checks that data lines read in pieces and joined equal one serial reading, and that a faulty
 * line is refused with its reason and number. A reader turns lines into a run of values, times,
 * counts and warnings under a layout fixed beforehand. Runs are then joined with Append, in file
 * order.
 */
#include "core/reading/data_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kest {
namespace {

// Each call makes a new reader, so a piece knows nothing of the lines before `from`; only the file
// line number, i + 1, is the same as in the whole. Equal bounds leave the run empty.
ValueRun ReadLines(const DataLayout& layout, const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    DataLineReader reader("rec.txt", layout);
    ValueRun run;
    for (std::size_t i = from; i < to; ++i) {
        reader.Line(lines[i], i + 1, run);
    }
    return run;
}

void ExpectSameWarnings(const WarningList& a, const WarningList& b) {
    EXPECT_EQ(a.count, b.count);
    ASSERT_EQ(a.first.size(), b.first.size());
    for (std::size_t i = 0; i < a.first.size(); ++i) {
        EXPECT_EQ(a.first[i].line, b.first[i].line);
        EXPECT_EQ(a.first[i].index, b.first[i].index);
    }
}

// Once the layout is known, data lines read in pieces apart from each other and joined in order
// give what reading them in one go gives: wherever the cut falls.
TEST(DataLines, PiecesReadApartJoinAsOne) {
    DataLayout layout;
    layout.separator = FieldSeparator::Semicolon;
    layout.column = 2;
    layout.timeColumn = 1;
    layout.commaAllowed = true;
    layout.fieldsLimit = 2;
    // Values lie on both sides of ten, so some cuts leave a piece with none below it: the last
    // line alone has just 800.
    const std::vector<std::string> numbers = {"0;812", "0,812;3120", "# note", "", "1,602;0,8125",
                                              "2,4;16.02e-1", ";;", "3,4;9", "12;800"};
    // The day changes after the second line. A piece cut there starts at 00:00:00.300 without
    // having seen midnight, so joining has to carry its times into the next day.
    const std::vector<std::string> clock = {"23:59:58.700;800", "23:59:59.500;800", "00:00:00.300;800",
                                            "00:00:01.100;800"};
    for (const auto* lines : {&numbers, &clock}) {
        const ValueRun whole = ReadLines(layout, *lines, 0, lines->size());
        for (std::size_t cut = 0; cut <= lines->size(); ++cut) {
            ValueRun joined = ReadLines(layout, *lines, 0, cut);
            joined.Append(ReadLines(layout, *lines, cut, lines->size()));
            EXPECT_EQ(joined.values, whole.values) << cut;
            EXPECT_EQ(joined.lines, whole.lines) << cut;
            EXPECT_EQ(joined.belowTen, whole.belowTen) << cut;
            EXPECT_EQ(joined.maxBelowTen, whole.maxBelowTen) << cut;
            EXPECT_EQ(joined.minFromTen, whole.minFromTen) << cut;
            ExpectSameWarnings(joined.msWarnings, whole.msWarnings);
            ExpectSameWarnings(joined.secondsWarnings, whole.secondsWarnings);
            ASSERT_EQ(joined.scaled.size(), whole.scaled.size()) << cut;
            for (std::size_t i = 0; i < whole.scaled.size(); ++i) {
                // A piece can only count an index from its own start, so joining has to shift it
                // by the values already there.
                EXPECT_EQ(joined.scaled[i].index, whole.scaled[i].index) << cut;
            }
            EXPECT_EQ(joined.commaValues, whole.commaValues) << cut;
            EXPECT_EQ(joined.emptyLines, whole.emptyLines) << cut;
            EXPECT_EQ(joined.commentLines, whole.commentLines) << cut;
            EXPECT_EQ(joined.times, whole.times) << cut;
        }
    }
    const ValueRun c = ReadLines(layout, clock, 0, clock.size());
    // 1.3 s up to midnight and 1.1 s after it.
    EXPECT_NEAR(c.times.back() - c.times.front(), 2.4, 1e-9);  // past midnight
    const ValueRun n = ReadLines(layout, numbers, 0, numbers.size());
    EXPECT_EQ(n.commentLines, 1u);
    EXPECT_EQ(n.emptyLines, 2u);  // an empty line and one of separators only
    // The comma in 0,812 is in the time column and is not counted; the one in 0,8125 is.
    EXPECT_EQ(n.commaValues, 1u);
    EXPECT_EQ(n.scaled.size(), 1u);  // 16.02e-1 in s needs its text to be exact in ms
}

TEST(DataLines, FaultsNameTheirLine) {
    DataLayout layout;
    layout.separator = FieldSeparator::Comma;
    layout.column = 2;
    layout.fieldsLimit = 2;
    layout.headerLine = 1;
    // With the comma as separator, 1,812,5 is three fields against a limit of two, while quotes
    // keep 812,5 in one field, whose comma is then refused as a decimal one.
    const struct {
        const char* line;
        ReadErrorKind kind;
    } cases[] = {
        {"1,812,5", ReadErrorKind::RowDoesNotFitHeader}, {"1", ReadErrorKind::NoSuchColumn},
        {"1,", ReadErrorKind::EmptyField},            {"1,81a", ReadErrorKind::NotANumber},
        {"1,0", ReadErrorKind::ZeroInterval},           {"1,\"812,5\"", ReadErrorKind::DecimalCommaNotRead},
    };
    for (const auto& c : cases) {
        DataLineReader reader("rec.txt", layout);
        ValueRun run;
        try {
            // The reader has been given one line, so the 7 in the error can only come from this
            // argument.
            reader.Line(c.line, 7, run);
            ADD_FAILURE() << c.line;
        } catch (const RRReadError& e) {
            EXPECT_EQ(e.problem().kind, c.kind) << c.line;
            EXPECT_EQ(e.line(), 7u);
        }
    }
}

}  // namespace
}  // namespace kest
