#include "core/reading/rr_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <random>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/record/rr_record.h"

namespace kest {
namespace {

// `count` lines of `row`.
std::string Rows(std::string_view row, std::size_t count, std::string_view end = "\n") {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) {
        s.append(row).append(end);
    }
    return s;
}

// One case of the reader: a text and what must come of it. On success `first` are the first
// values read (exactly) and `count` how many there are; otherwise `error` is part of the message,
// `kind` the reason and `line` the line it names.
struct ReaderCase {
    const char* name;
    std::string text;
    ReadOptions options{};
    std::vector<double> first{};
    std::size_t count = 0;
    RRUnit unit = RRUnit::Milliseconds;
    std::size_t column = 1;
    std::size_t warnings = 0;
    std::size_t firstWarningLine = 0;
    std::string error{};
    std::size_t line = 0;
    std::optional<ReadErrorKind> kind{};
};

std::ostream& operator<<(std::ostream& os, const ReaderCase& c) { return os << c.name; }

const std::string kFill = Rows("800", 3);

// ASCII text as UTF-16 with its byte order mark, as some Windows programs save it.
std::string Utf16(std::string_view ascii, bool little) {
    std::string s = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : ascii) {
        s += little ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return s;
}

ReadOptions Forced(RRUnit unit) {
    ReadOptions o;
    o.unit = unit;
    o.force = true;
    return o;
}

// `rows` lines of a beat number (or, with `time`, a beat time in s) and an RR value in ms.
std::string BeatTable(std::size_t rows, bool time = false, std::string_view sep = " ") {
    static constexpr int kRR[] = {812, 790, 805, 821, 798};
    std::string s;
    int t = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        const int rr = kRR[i % 5];
        t += rr;
        s += (time ? std::to_string(t / 1000) + "." + std::to_string(1000 + t % 1000).substr(1) : std::to_string(i + 1));
        s.append(sep).append(std::to_string(rr)).append("\n");
    }
    return s;
}

// `count` beat times in s from `start`, one a line.
std::string BeatTimesFrom(double start, std::size_t count) {
    static constexpr int kRR[] = {812, 790, 805, 821, 798};
    std::string s;
    double t = start;
    for (std::size_t i = 0; i < count; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f\n", t);
        s += buf;
        t += kRR[i % 5] / 1000.0;
    }
    return s;
}

// RR values three to a line, `rows` lines, no column like another in order.
std::string ThreePerLine(std::size_t rows) {
    static constexpr int kRR[] = {812, 790, 805, 821, 798, 830, 776};
    std::string s;
    for (std::size_t i = 0; i < rows * 3; ++i) {
        s += std::to_string(kRR[(i * 3 + i / 7) % 7]) + (i % 3 == 2 ? "\n" : " ");
    }
    return s;
}

const ReaderCase kReaderCases[] = {
    // --- Layouts --------------------------------------------------------------------------------
    {.name = "OneValuePerLine", .text = "812\n815.5\n" + kFill, .first = {812, 815.5}, .count = 5},
    {.name = "OneValueNeedsNoMore", .text = "812\n", .first = {812}, .count = 1},
    // A first value that could be a wristband's start time, then no sample rate: just values.
    {.name = "LargeFirstValue", .text = "1101108790\n1812\n790\n805\n800\n", .options = {.force = true},
     .first = {1101108790, 1812, 790}, .count = 5, .warnings = 1, .firstWarningLine = 1},
    {.name = "LastLineWithoutLineEnd", .text = kFill + "812", .first = {800}, .count = 4},
    {.name = "CrLfLineEnds", .text = Rows("812", 4, "\r\n"), .first = {812}, .count = 4},
    {.name = "CrLineEnds", .text = Rows("812", 4, "\r"), .first = {812}, .count = 4},
    {.name = "Utf16LittleEndian", .text = Utf16("RR;x\r\n812;1\r\n790,5;2\r\n", true), .first = {812, 790.5},
     .count = 2},
    {.name = "Utf16BigEndian", .text = Utf16("812\n790\n", false), .first = {812, 790}, .count = 2},
    {.name = "ByteOrderMark", .text = "\xEF\xBB\xBF" "812\n" + kFill, .first = {812, 800}, .count = 4},
    {.name = "CommentsEmptyLinesAndBlanks",
     .text = "# recorded at rest\n\n  812 \t\n# note\n\t\n" + kFill, .first = {812, 800}, .count = 4},
    {.name = "PlusSignAndExponent", .text = "+812\n8.15e2\n" + kFill, .first = {812, 815}, .count = 5},
    {.name = "QuotedFields", .text = "\"RR (ms)\"\n\"812\"\n" + kFill, .first = {812}, .count = 4},
    {.name = "QuotedFieldsHoldingTheSeparator", .text = "\"time\",\"RR, ms\"\n\"0,000\",\"812\"\n\"0,812\",\"790\"\n",
     .first = {812, 790}, .count = 2, .column = 2},
    {.name = "HeaderLinesBeforeData", .text = "Subject 12, at rest\nDate 2023-03-14\nRR\n812\n" + kFill,
     .first = {812}, .count = 4},
    {.name = "SemicolonCsvNamedColumn",
     .text = "Phone timestamp;RR-interval [ms]\n" + Rows("2023-03-14T09:26:53.589;812", 2),
     .first = {812}, .count = 2, .column = 2},
    {.name = "PPIntervalIsTheRRColumn", .text = "Phone timestamp;PP-interval [ms]\n2023-03-14T09:26:53.589;812\n",
     .first = {812}, .count = 1, .column = 2},
    {.name = "PpiAndNnNames", .text = "time;PPI\n0;812\n", .first = {812}, .count = 1, .column = 2},
    {.name = "BlankHeaderWithBracketedUnits", .text = "Time (s)   RR (ms)\n" + Rows("0.000  812", 2),
     .first = {812}, .count = 2, .column = 2},
    // The words of a header over one-value lines are one name.
    {.name = "IntervalRRWordsOverOneValue", .text = "Interval RR (ms)\n" + kFill, .first = {800}, .count = 3},
    {.name = "IntervalRRWordsInRussian", .text = "\xD0\x98\xD0\xBD\xD1\x82\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB0\xD0\xBB RR "
     "(\xD0\xBC\xD1\x81)\n" + kFill, .first = {800}, .count = 3},
    {.name = "TabHeaderNamesWithSpaces", .text = "Beat no\tRR interval [ms]\tflag\n" + Rows("1\t812\t0", 2),
     .first = {812}, .count = 2, .column = 2},
    {.name = "NamesIgnoreCaseAndUnits", .text = "t,IBI_ms\n" + Rows("1,812", 2), .first = {812},
     .count = 2, .column = 2},
    {.name = "UnitInTheNameIsUsed", .text = "beat;RR (s)\n1;1.5\n2;12\n3;0.8\n4;0.8\n5;0.8\n",
     .first = {1500, 12000, 800}, .count = 5, .unit = RRUnit::Seconds, .column = 2, .warnings = 1,
     .firstWarningLine = 3},
    {.name = "ChosenColumnOverridesName", .text = "RR;other\n" + Rows("812;900", 2),
     .options = {.column = 2}, .first = {900}, .count = 2, .column = 2},
    {.name = "ChosenColumnByName", .text = "a;b;c\n" + Rows("1;812;3", 2),
     .options = {.columnName = "B"}, .first = {812}, .count = 2, .column = 2},
    {.name = "ChosenColumnWithoutHeader", .text = Rows("1 812 3", 2), .options = {.column = 2},
     .first = {812}, .count = 2, .column = 2},
    {.name = "TextInAnotherColumnIsData", .text = "time,rr,event\n0,781,baseline\n0.781,790,\n",
     .first = {781, 790}, .count = 2, .column = 2},
    {.name = "ChosenColumnMakesMixedLinesData", .text = "1,781,baseline\n2,790,task\n",
     .options = {.column = 2}, .first = {781, 790}, .count = 2, .column = 2},
    {.name = "HeaderWithMoreNamesThanFields", .text = "a RR b\n" + Rows("1 812", 2), .first = {812}, .count = 2,
     .column = 2},
    {.name = "CommaCsvCommaIsSeparator", .text = "time,rr\n" + Rows("1,812", 2), .first = {812},
     .count = 2, .column = 2},
    {.name = "ManyNumbersPerLineInRowOrder", .text = "812 790 805\n820 811\n", .first = {812, 790, 805, 820, 811},
     .count = 5},
    {.name = "WholeRecordOnOneLine", .text = "812,790,805,820\n", .first = {812, 790, 805, 820}, .count = 4},
    {.name = "WholeRecordUnderATitle", .text = "RR intervals (ms)\n812 790 805 820\n", .first = {812, 790, 805, 820},
     .count = 4},
    {.name = "DecimalCommasOnOneLine", .text = "0,812 0,790 0,805\n", .first = {812, 790, 805}, .count = 3,
     .unit = RRUnit::Seconds},
    {.name = "DecimalCommaOneValuePerLine", .text = "812,5\n" + kFill, .first = {812.5}, .count = 4},
    {.name = "DecimalCommaChosen", .text = Rows("1,812", 2), .options = {.decimalComma = true},
     .first = {1812}, .count = 2, .unit = RRUnit::Seconds},
    {.name = "CommaSeparatorChosen", .text = Rows("1,812", 2), .options = {.column = 2, .decimalComma = false},
     .first = {812}, .count = 2, .column = 2},
    {.name = "DecimalCommaSemicolon", .text = Rows("1;812,5", 2), .options = {.column = 2},
     .first = {812.5}, .count = 2, .column = 2},
    {.name = "DecimalCommaTab", .text = Rows("0,000\t812,5", 2), .options = {.column = 2},
     .first = {812.5}, .count = 2, .column = 2},
    {.name = "OnlySeparatorsIsEmptyLine", .text = "RR;x\n;;\n" + Rows("812;1", 2), .first = {812},
     .count = 2},
    {.name = "SeparatorChosen", .text = "812,5;790\n", .options = {.separator = FieldSeparator::Semicolon},
     .first = {812.5, 790}, .count = 2},

    // --- Tables read in row order --------------------------------------------------------------
    // Columns of one kind (RR three to a line) are one series; columns that differ are a table.
    {.name = "RRValuesThreeToALineAreOneSeries", .text = ThreePerLine(20), .first = {812, 821, 776, 805}, .count = 60},
    {.name = "BeatNumberBesideRRIsATable", .text = BeatTable(16), .error = "column 1 rises line after line",
     .line = 1, .kind = ReadErrorKind::ColumnsDiffer},
    // A column that rises by the other's values is the time of each beat beside its interval.
    {.name = "BeatTimeBesideRRIsATimeColumn", .text = BeatTable(16, true, "\t"), .first = {812, 790, 805},
     .count = 16, .column = 2},
    {.name = "TimeAndIntervalInSecondsFromZero", .text = "0,0.862\n0.862,0.834\n1.696,0.81\n2.506,0.845\n",
     .first = {862, 834, 810, 845}, .count = 4, .unit = RRUnit::Seconds, .column = 2},
    {.name = "TimeBesideNoIntervalsIsNoTimeColumn", .text = "0,0.862\n1.5,0.834\n3,0.81\n",
     .error = "an RR interval cannot be zero: '0'", .line = 1, .kind = ReadErrorKind::ZeroInterval},
    // Beat times or peaks from 0 are judged as a whole: they rise.
    {.name = "BeatTimesFromZero", .text = BeatTimesFrom(0, 20), .error = "they rise like beat times",
     .kind = ReadErrorKind::RisingValues},
    {.name = "ZeroFirstAmongIntervals", .text = "0\n" + kFill, .error = "cannot be zero", .line = 1,
     .kind = ReadErrorKind::ZeroInterval},
    {.name = "ZeroFirstThenALaterFault", .text = "0\n" + kFill + "x\n", .error = "cannot be zero", .line = 1,
     .kind = ReadErrorKind::ZeroInterval},
    {.name = "RRBesideHeartRateIsATable", .text = "812 74\n790 76\n805 75\n",
     .error = "the median of column 2 is 75, of column 1 805", .line = 1, .kind = ReadErrorKind::ColumnsDiffer},
    {.name = "ChosenColumnOfATable", .text = BeatTable(16), .options = {.column = 2}, .first = {812, 790}, .count = 16,
     .column = 2},
    // One RR name over a table names one of its columns: the table does not fit it.
    {.name = "LoneNameOverATable", .text = "RR\n" + BeatTable(16), .error = "the header on line 1 names 1",
     .line = 2, .kind = ReadErrorKind::RowDoesNotFitHeader},
    {.name = "LoneNameOverTimeAndRR", .text = "RR\n0.000,805\n0.805,790\n", .error = "names 1: choose the RR column",
     .line = 2, .kind = ReadErrorKind::RowDoesNotFitHeader},
    {.name = "LoneNameOverCommaPairsSeparated", .text = "RR\n" + BeatTable(16, false, ","),
     .options = {.decimalComma = false}, .error = "names 1", .line = 2, .kind = ReadErrorKind::RowDoesNotFitHeader},
    // Choosing a field of "1,812" makes the comma a separator.
    {.name = "ChosenSecondFieldSplitsCommaPairs", .text = Rows("1,812", 2), .options = {.column = 2},
     .first = {812}, .count = 2, .column = 2},

    // --- Commas that group thousands, units that change, values no heart has ------------------
    {.name = "ThousandsCommaAmongWholeMs", .text = "812\n1,012\n790\n" + kFill,
     .error = "1 value written like '1,012' (the first on this line) among whole ms values", .line = 2, .kind = ReadErrorKind::GroupingComma},
    {.name = "ThousandsCommaRead", .text = "812\n1,012\n790\n" + kFill, .options = {.groupingComma = true},
     .first = {812, 1012, 790}, .count = 6},
    {.name = "ThousandsCommaMisplaced", .text = "812\n10,12\n", .options = {.groupingComma = true},
     .error = "not a number: '10,12'", .line = 2},
    {.name = "UnitChangesInsideTheRecord", .text = Rows("812", 40) + Rows("0.812", 16) + Rows("790", 4),
     .error = "from this line on 16 values in a row (to line 56)", .line = 41, .kind = ReadErrorKind::UnitChanges},
    {.name = "HalfInSecondsHalfInMs", .text = Rows("812", 20) + Rows("0.812", 20),
     .error = "from this line on 20 values in a row (to line 40)", .line = 21, .kind = ReadErrorKind::UnitChanges},
    {.name = "HalfInMsHalfInSeconds", .text = Rows("0.812", 20) + Rows("812", 20),
     .error = "from this line on 20 values in a row (to line 20)", .line = 1, .kind = ReadErrorKind::UnitChanges},
    // About 1 ms written with decimals among ms: a thousands point, or a few values in s.
    {.name = "ThousandsPointAmongWholeMs", .text = "812\n1.012\n790\n" + kFill,
     .error = "1 value written like '1.012' (the first on this line) among whole ms values would be about 1 ms",
     .line = 2, .kind = ReadErrorKind::SecondsAmongMs},
    {.name = "AFewSecondsAmongMs", .text = Rows("812", 10) + "0.79\n" + Rows("805", 10) + "0.8\n",
     .error = "2 values written like '0.79'", .line = 11, .kind = ReadErrorKind::SecondsAmongMs},
    {.name = "SecondsAmongMsForced", .text = "812\n1.012\n790\n" + kFill, .options = {.force = true},
     .first = {812, 1.012}, .count = 6, .warnings = 1, .firstWarningLine = 2},
    {.name = "UnitChangeForced", .text = Rows("812", 40) + Rows("0.812", 16), .options = {.force = true},
     .first = {812}, .count = 56, .warnings = 16, .firstWarningLine = 41},
    {.name = "HeaderSaysMsValuesAreSeconds", .text = "RR (ms)\n" + Rows("0.812", 5), .error = "--unit s reads them so",
     .kind = ReadErrorKind::Implausible},
    {.name = "MicrosecondsNamed", .text = Rows("812000", 5), .error = "--unit us reads them so",
     .kind = ReadErrorKind::Implausible},
    {.name = "MicrosecondsInTheHeader", .text = "RR (\xC2\xB5s)\n812000\n790500\n",
     .first = {812, 790.5}, .count = 2, .unit = RRUnit::Microseconds},
    {.name = "MicrosecondsInTheHeaderAsUs", .text = "time;RR_us\n0;812000\n0.812;790500\n",
     .first = {812, 790.5}, .count = 2, .unit = RRUnit::Microseconds, .column = 2},
    {.name = "MicrosecondsRead", .text = "812000\n790500\n" + Rows("800000", 3), .options = {.unit = RRUnit::Microseconds},
     .first = {812, 790.5, 800}, .count = 5, .unit = RRUnit::Microseconds},
    {.name = "LongerThanAWeek", .text = Rows("800", 8) + "1e308\n", .error = "longer than a week", .line = 9,
     .kind = ReadErrorKind::ImpossibleInterval},
    // A value longer than a minute is a pause, not an interval: the others are read.
    {.name = "PauseBeforeTheFirstBeat", .text = "225.797\n" + Rows("0.8", 10), .first = {800}, .count = 10,
     .unit = RRUnit::Seconds},
    {.name = "MostlyPausesAreImplausible", .text = Rows("800", 3) + Rows("90000", 2), .error = "2 of 5 values",
     .kind = ReadErrorKind::Implausible},

    // --- Units ------------------------------------------------------------------------------
    // Seconds are scaled in decimal: 1.005 * 1000 and 2.007 * 1000 as doubles are not whole.
    {.name = "SecondsScaledExactly", .text = "1.602\n0.8125\n1.005\n2.007\n0.8\n",
     .first = {1602, 812.5, 1005, 2007, 800}, .count = 5, .unit = RRUnit::Seconds},
    {.name = "SecondsWithExponentOrLongDigits",
     .text = "16.02e-1\n1.602e0\n0.81234567890123456\n0.000000000000000001e18\n0.8\n",
     .first = {1602, 1602, 812.34567890123456, 1000, 800}, .count = 5, .unit = RRUnit::Seconds},
    {.name = "ForcedMilliseconds", .text = Rows("1.5", 4), .options = Forced(RRUnit::Milliseconds),
     .first = {1.5}, .count = 4, .warnings = 4, .firstWarningLine = 1},
    {.name = "ForcedSeconds", .text = Rows("12", 4), .options = Forced(RRUnit::Seconds),
     .first = {12000}, .count = 4, .unit = RRUnit::Seconds, .warnings = 4, .firstWarningLine = 1},
    // Median of an even count halves the middle pair: (9 + 10.5) / 2 < 10, (9 + 11) / 2 is not.
    {.name = "MedianPairBelowTen", .text = Rows("9", 2) + Rows("10.5", 2), .options = Forced(RRUnit::Auto),
     .first = {9000}, .count = 4, .unit = RRUnit::Seconds, .warnings = 4, .firstWarningLine = 1},
    {.name = "MedianPairAtTen", .text = Rows("9", 2) + Rows("11", 2), .options = Forced(RRUnit::Auto),
     .first = {9}, .count = 4, .warnings = 4, .firstWarningLine = 1},
    {.name = "OutsideUsualRangeWarned", .text = "812\n3120\n249\n250\n2500\n" + Rows("800", 6),
     .first = {812, 3120, 249, 250, 2500}, .count = 11, .warnings = 2, .firstWarningLine = 2},

    // --- Errors -------------------------------------------------------------------------------
    {.name = "Empty", .text = "", .error = "no RR values found", .kind = ReadErrorKind::NoValues},
    {.name = "OnlyCommentsAndBlankLines", .text = "# nothing\n\n \r\n", .error = "no RR values found"},
    {.name = "OnlyWords", .text = "hello\nworld\n", .error = "taken as header lines"},
    {.name = "WordsAfterData", .text = "812\nend of record\n" + kFill,
     .error = "not a number: 'end'; the line holds no RR value: remove it or make it a comment (#), or "
              "--skip-lines-without-value", .line = 2},
    {.name = "MisspeltValueIsNoTextLine", .text = "812\nO812\n", .options = {.skipLines = true},
     .error = "not a number: 'O812'", .line = 2},
    {.name = "EmptyRRBesideItsTime", .text = "time,rr\n0.812,812\n1.602,\n2.402,800\n",
     .error = "empty field where an RR value was expected (column 2 \"rr\"); the line holds no RR value", .line = 3,
     .kind = ReadErrorKind::EmptyField},
    {.name = "MalformedFirstValue", .text = "12a\n" + kFill, .error = "not a number: '12a'", .line = 1},
    {.name = "TwoPoints", .text = kFill + "8.1.2\n", .error = "not a number", .line = 4},
    {.name = "Infinity", .text = kFill + "inf\n", .error = "not a finite number: 'inf'", .line = 4},
    {.name = "NotANumber", .text = "NaN\n" + kFill, .error = "not a finite number", .line = 1},
    {.name = "BeyondDouble", .text = kFill + "1e999\n", .error = "beyond a double's range: '1e999'", .line = 4},
    {.name = "Zero", .text = kFill + "0.0\n", .error = "cannot be zero", .line = 4},
    {.name = "NegativeZero", .text = kFill + "-0\n", .error = "cannot be zero", .line = 4},
    {.name = "Negative", .text = kFill + "-812\n", .error = "cannot be negative: '-812'", .line = 4},
    {.name = "NoBreakSpaceInQuotedValueIsShown", .text = "RR\n\"812\xC2\xA0\"\n",
     .error = "not a number: '812<U+00A0>'", .line = 2},
    {.name = "ByteOrderMarkInQuotedValueIsShown", .text = "RR\n812\n\"\xEF\xBB\xBF" "812\"\n",
     .error = "not a number: '<U+FEFF>812'", .line = 3},
    {.name = "NulByte", .text = std::string("812\n81\0" "2\n", 9) + kFill, .error = "binary content (byte 0x00)",
     .line = 2, .kind = ReadErrorKind::BinaryContent},
    {.name = "ControlByte", .text = "812\n\x01\n" + kFill, .error = "binary content (byte 0x01)", .line = 2},
    {.name = "TwoNumericColumnsUnnamed", .text = "time;value\n" + Rows("1;812", 2),
     .error = "none is named like RR: choose one with --column N", .line = 2, .kind = ReadErrorKind::NoRRColumn},
    {.name = "MoreColumnsLater", .text = "812\n812 900\n" + kFill, .error = "choose the RR column with --column",
     .line = 2, .kind = ReadErrorKind::ColumnsChanged},
    {.name = "ChosenColumnMissing", .text = Rows("1 812", 3) + "1\n", .options = {.column = 2},
     .error = "has 1 column, so it has no column 2", .line = 4},
    // The separator reaches the chosen field: it is there, and empty.
    {.name = "ChosenColumnOnlyTrailingSeparator", .text = Rows("1;812", 3) + "1;\n", .options = {.column = 2},
     .error = "empty field where an RR value was expected (column 2)", .line = 4, .kind = ReadErrorKind::EmptyField},
    {.name = "ColumnZero", .text = kFill, .options = {.column = 0}, .error = "column numbers start at 1"},
    {.name = "ColumnNameNotFound", .text = "a;b\n1;812\n", .options = {.columnName = "rr"},
     .error = "no column is named \"rr\": the header on line 1 names: 'a | b'",
     .kind = ReadErrorKind::ColumnNameNotFound},
    // Bytes and marks that other programs write: each named, with what to do.
    {.name = "DosEndOfFileMark", .text = kFill + "\x1A", .error = "a DOS end-of-file mark (byte 0x1A) is no part of a "
     "record: remove it", .line = 4, .kind = ReadErrorKind::SpecialByte},
    {.name = "PageBreak", .text = "812\n\x0C\n" + kFill, .error = "a page break (byte 0x0C)", .line = 2,
     .kind = ReadErrorKind::SpecialByte},
    {.name = "Utf16WithoutMark", .text = Utf16("812\r\n790\r\n", true).substr(2),
     .error = "looks like UTF-16 little-endian text (a zero byte beside each character) without a byte order mark: "
              "save it as UTF-8", .kind = ReadErrorKind::WideTextWithoutMark},
    {.name = "Utf16BigEndianWithoutMark", .text = Utf16("RR\n812\n", false).substr(2),
     .error = "iconv -f UTF-16BE -t UTF-8", .kind = ReadErrorKind::WideTextWithoutMark},
    {.name = "Utf32WithMark", .text = std::string("\xFF\xFE\0\0" "8\0\0\0" "1\0\0\0" "2\0\0\0" "\n\0\0\0", 20),
     .error = "looks like UTF-32 little-endian text", .kind = ReadErrorKind::WideTextWithoutMark},
    {.name = "SlashComment", .text = "812\n// a note\n" + kFill, .error = "the line starts with '//', which does not "
     "mark a comment here: comment lines start with '#'", .line = 2, .kind = ReadErrorKind::ForeignComment},
    {.name = "PercentComment", .text = "812\n%note\n" + kFill, .error = "starts with '%'", .line = 2,
     .kind = ReadErrorKind::ForeignComment},
    {.name = "SemicolonComment", .text = "812\n; note\n" + kFill, .error = "starts with ';'", .line = 2,
     .kind = ReadErrorKind::ForeignComment},
    {.name = "UnitInTheValues", .text = "812ms\n790ms\n", .error = "a value written with its unit: '812ms': remove "
     "the unit", .line = 1, .kind = ReadErrorKind::UnitInValue},
    {.name = "UnitBesideTheFirstValue", .text = "812 ms\n" + kFill, .error = "written with its unit: '812 ms'",
     .line = 1, .kind = ReadErrorKind::UnitInValue},
    {.name = "UnitInALaterValue", .text = kFill + "0.8 s\n", .options = {.unit = RRUnit::Seconds},
     .error = "written with its unit", .line = 4},
    // A device's summary of heart rate holds no intervals, whatever its HRV column holds.
    {.name = "HeartRateSummary", .text = "Time,HR,BR,Posture,Activity,HRV\n" +
     Rows("16/10/2019 12:08:58.000,72,14,-12,0.03,61", 3), .error = "rec.txt:1: the header names heart rate (column "
     "2 \"HR\") and no RR intervals", .line = 1, .kind = ReadErrorKind::HeartRateColumns},
    {.name = "TwoColumnsNamedRR", .text = "RR (ms);RR (s)\n" + Rows("812;0.812", 2),
     .error = "several columns are named like RR", .line = 1},
    // A header decides the columns: a row with more fields than it names is an error.
    {.name = "RowWiderThanHeader", .text = "time,rr\n0.800,781,1\n",
     .error = "the line has 3 fields but the header on line 1 names 2", .line = 2,
     .kind = ReadErrorKind::RowDoesNotFitHeader},
    {.name = "LoneNameOverTwoFields", .text = "RR;x\n1;812;3\n", .error = "names 2", .line = 2,
     .kind = ReadErrorKind::RowDoesNotFitHeader},
    // Blank-separated words over wider lines are a title: the numbers are one series, and a
    // series that is not one of intervals says how to take a column.
    {.name = "TitleOverWiderLines", .text = "RR\n1 812\n", .error = "--column N takes one column",
     .kind = ReadErrorKind::Implausible},
    {.name = "LaterRowWiderThanHeader", .text = "time,rr\n4,800\n4,800,5\n", .error = "names 2", .line = 3,
     .kind = ReadErrorKind::RowDoesNotFitHeader},
    // A chosen column does not undo the header; where the rows are wider than it (why the column
    // was chosen), the first data line sets the width. Neither error advises choosing a column.
    {.name = "LaterRowWiderThanHeaderWithColumnChosen", .text = "time,rr\n4,800\n4,800,5\n", .options = {.column = 2},
     .error = "names 2, so it does not fit the header even with --column 2: correct the line, or add the missing name",
     .line = 3, .kind = ReadErrorKind::RowDoesNotFitHeader},
    {.name = "ChosenColumnPastTheHeader", .text = "time,rr\n" + Rows("0.800,781,1", 2), .options = {.column = 2},
     .first = {781}, .count = 2, .column = 2},
    {.name = "LaterRowWiderThanChosenColumnsRows", .text = "time,rr\n0.8,781,1\n1.6,790,1,7\n", .options = {.column = 2},
     .error = "the line has 4 columns, the lines before 3, so it does not fit them even with --column 2", .line = 3,
     .kind = ReadErrorKind::ColumnsChanged},
    {.name = "EmptyTabCellIsAField", .text = "time\tRR\tflag\n0\t\t1\n", .error = "empty field", .line = 2,
     .kind = ReadErrorKind::EmptyField},
    // A header without a margin over rows that begin with a tab: their first field is empty.
    {.name = "EmptyFirstTabFieldOnEveryRow", .text = "id\tRR\tmedian\n" + Rows("\t812\t700", 3), .first = {812},
     .count = 3, .column = 2},
    {.name = "EmptyFirstTabFieldByName", .text = "id\tRR\tmedian\n" + Rows("\t812\t700", 3),
     .options = {.columnName = "RR", .separator = FieldSeparator::Tab}, .first = {812}, .count = 3, .column = 2},
    {.name = "IndentedHeaderIsAMargin", .text = "\tRR\tmedian\n" + Rows("\t812\t700", 3), .first = {812},
     .count = 3},
    // Numbers behind invisible characters or in full-width digits are no header on line 1.
    {.name = "ZeroWidthSpaceOnTheFirstLine", .text = "\xE2\x80\x8B" "812\n" + kFill,
     .error = "not a number: '<U+200B>812'", .line = 1, .kind = ReadErrorKind::NotANumber},
    {.name = "SecondByteOrderMarkOnTheFirstLine", .text = "\xEF\xBB\xBF\xEF\xBB\xBF" "812\n" + kFill,
     .error = "not a number: '<U+FEFF>812'", .line = 1, .kind = ReadErrorKind::NotANumber},
    {.name = "FullWidthDigitsOnTheFirstLine", .text = "\xEF\xBC\x98\xEF\xBC\x91\xEF\xBC\x92\n" + kFill,
     .error = "not a number", .line = 1, .kind = ReadErrorKind::NotANumber},
    {.name = "HiddenNumberUnderAHeader", .text = "RR\n\xE2\x80\x8B" "812\n" + kFill, .error = "not a number",
     .line = 2, .kind = ReadErrorKind::NotANumber},
    {.name = "TextBesideNumbersWithoutHeader", .text = "1,781,baseline\n2,790,baseline\n",
     .error = "choose it with --column N", .line = 1, .kind = ReadErrorKind::MixedLine},
    // A table header further down than a preamble goes does not undo the first refusal.
    {.name = "TableTooFarDown", .text = "1,781,baseline\n" + Rows("a line of words", 500) + "time,RR\n1,800\n",
     .error = "choose it with --column N", .line = 1, .kind = ReadErrorKind::MixedLine},
    // An event log: rows name their type, and only those of beat intervals are read.
    {.name = "EventLogRowsOfTheBeatType", .text = "1;HEART_RATE;72\n2;RR;812\n3;HEART_RATE;73\n4;RR;790\n",
     .first = {812, 790}, .count = 2, .column = 3},
    {.name = "EventLogTypeChosen", .text = "1;HEART_RATE;72\n2;RR;812\n3;HEART_RATE;73\n4;RR;790\n",
     .options = {.rowType = "heart_rate", .force = true}, .first = {72, 73}, .count = 2, .column = 3, .warnings = 2,
     .firstWarningLine = 1},
    {.name = "EventLogWithoutBeatType", .text = "t;HEART_RATE;72\nt;STEPS;3\nt;HEART_RATE;74\n",
     .error = "column 2 (HEART_RATE (2), STEPS (1)), and no type names beat intervals: choose the type of the rows "
              "that hold them with --row-type NAME",
     .kind = ReadErrorKind::RowTypeUnclear},
    {.name = "EventLogTypeNotFound", .text = "t;HEART_RATE;72\nt;STEPS;3\n", .options = {.rowType = "SPO2"},
     .error = "no row of the event log has the type \"SPO2\" given by --row-type", .kind = ReadErrorKind::RowTypeNotFound},
    // Lines that look like event rows, then a header and values: read as they always were.
    {.name = "EventLikeLinesBeforeAHeader", .text = "SUBJECT_ID;17\nRR\n812\n790\n", .first = {812, 790}, .count = 2},
    // --column NAME finds its table below another one.
    {.name = "NamedColumnInALaterTable", .text = "id,RR\n1,812\nSummary\ntime,beat\n0,790\n0.79,800\n",
     .options = {.columnName = "beat"}, .first = {790, 800}, .count = 2, .column = 2},
    {.name = "TableFoundAfterAPreamble", .text = "1,781,baseline\n" + Rows("a line of words", 400) + "time,RR\n1,800\n",
     .first = {800}, .count = 1, .column = 2},
    // "1,812" is flag and RR or one value with a decimal comma: both options are named.
    {.name = "CommaPairsAreAmbiguous", .text = Rows("1,812", 3),
     .error = "--decimal-comma yes reads one number, --decimal-comma no reads two fields", .line = 1,
     .kind = ReadErrorKind::AmbiguousComma},
    {.name = "DecimalCommaBetweenBlanks", .text = "0.5 812.5\n" + Rows("0.5 812,5", 2),
     .options = {.column = 2}, .error = "--decimal-comma yes reads it", .line = 2},
    {.name = "EmptyChosenField", .text = "RR;x\n812;1\n;1\n" + kFill, .error = "empty field", .line = 3},
    {.name = "LineTooLong", .text = std::string(kMaxLineLength + 1, '8'), .error = "longer than", .line = 1},
    {.name = "SecondsBeyondDoubleInMs", .text = kFill + "1e307\n", .options = Forced(RRUnit::Seconds),
     .error = "beyond a double's range in ms", .line = 4},
};

class ReaderTable : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTable, ReadsValuesOrNamesTheFault) {
    const ReaderCase& c = GetParam();
    if (!c.error.empty()) {
        try {
            ReadRRText(c.text, "rec.txt", c.options);
            FAIL() << "no error; expected: " << c.error;
        } catch (const RRReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_EQ(e.file(), "rec.txt");
            const std::string prefix = c.line == 0 ? "rec.txt: " : "rec.txt:" + std::to_string(c.line) + ": ";
            EXPECT_TRUE(std::string(e.what()).starts_with(prefix)) << e.what();
            if (c.kind) {
                EXPECT_EQ(e.problem().kind, *c.kind) << e.what();
            }
        }
        return;
    }
    const RRSeries s = ReadRRText(c.text, "rec.txt", c.options);
    ASSERT_EQ(s.intervals.size(), c.count);
    for (std::size_t i = 0; i < c.first.size(); ++i) {
        EXPECT_EQ(s.intervals[i], c.first[i]) << "interval " << i + 1;  // exactly
    }
    EXPECT_EQ(s.unit, c.unit);
    EXPECT_EQ(s.unitDetected, c.options.unit == RRUnit::Auto);
    EXPECT_EQ(s.lines.size(), s.intervals.size());
    EXPECT_EQ(s.column, c.column);
    EXPECT_EQ(s.warningCount, c.warnings);
    EXPECT_EQ(s.warnings.size(), std::min(c.warnings, kMaxWarnings));
    if (c.warnings != 0) {
        EXPECT_EQ(s.warnings.front().line, c.firstWarningLine);
    }
}

INSTANTIATE_TEST_SUITE_P(RRReader, ReaderTable, testing::ValuesIn(kReaderCases),
                         [](const testing::TestParamInfo<ReaderCase>& i) { return i.param.name; });

TEST(RRReader, ReportsWhatItSkippedAndWhere) {
    const std::string text = "\xEF\xBB\xBF# exported\nSubject \xC0\xE1\n\nRR-interval [ms]\n812\n" +
                             Rows("800", 254) + "3000\n# end\n";
    const RRSeries s = ReadRRText(text, "rec.txt");
    EXPECT_EQ(s.commentLines, 2u);
    EXPECT_EQ(s.headerLines, 2u);
    EXPECT_EQ(s.emptyLines, 1u);
    EXPECT_EQ(s.lineCount, 261u);
    EXPECT_EQ(s.firstDataLine, 5u);
    EXPECT_EQ(s.lastDataLine, 260u);
    // A header in another code page is kept as valid UTF-8 text.
    EXPECT_EQ(s.headers, (std::vector<std::string>{"Subject \\xC0\\xE1", "RR-interval [ms]"}));
    EXPECT_EQ(s.columnName, "RR-interval [ms]");
    ASSERT_EQ(s.warnings.size(), 1u);
    EXPECT_EQ(s.warnings[0].line, 260u);
    EXPECT_EQ(s.warnings[0].message, "value 3000 ms is outside the usual 250-2500 ms");
}

// With --skip-lines-without-value, lines of words and rows without their RR value are left out,
// each with a note naming its line; the values around them are read as before.
TEST(RRReader, LinesWithoutAValueLeftOutWithANote) {
    const struct {
        const char* name;
        std::string text;
        std::vector<double> values;
        std::vector<std::pair<ReadNoteKind, std::size_t>> notes;  // kind, line
        std::size_t column = 0;
    } cases[] = {
        {"Footer", "812\n790\nMean RR: 801\nBeats: 2\n", {812, 790},
         {{ReadNoteKind::TextLineSkipped, 3}, {ReadNoteKind::TextLineSkipped, 4}}},
        {"SegmentLabel", "812\nSubject 12 stand\n790\n", {812, 790}, {{ReadNoteKind::TextLineSkipped, 2}}},
        {"RowInRowOrder", "812 790\nend of part\n805 800\n", {812, 790, 805, 800}, {{ReadNoteKind::TextLineSkipped, 2}}},
        {"DroppedBeats", "time,rr\n0.812,812\n1.602,\n2.402\n3.202,800\n", {812, 800},
         {{ReadNoteKind::BeatMissing, 3}, {ReadNoteKind::BeatMissing, 4}}},
        {"EmptyFieldWithoutTime", "1,812,0\n2,,0\n3,790,0\n", {812, 790}, {{ReadNoteKind::ValueMissing, 2}}, 2},
        // Where tabs separate the fields, a leading tab is an empty first field, not a margin.
        {"EmptyFirstTabField", "801\t812\n\t790\n803\t805\n", {812, 790, 805}, {}, 2},
        {"EmptyFirstTabFieldChosen", "801\t812\n\t790\n803\t805\n", {801, 803}, {{ReadNoteKind::ValueMissing, 2}}, 1},
        {"TabFileWithAMargin", "\t801\t812\n\t803\t790\n", {812, 790}, {}, 2},  // every line begins with a tab
    };
    for (const auto& c : cases) {
        const RRSeries s = ReadRRText(c.text, "rec.txt", {.column = c.column != 0 ? std::optional(c.column) : std::nullopt, .skipLines = true});
        EXPECT_EQ(s.intervals, c.values) << c.name;
        std::vector<std::pair<ReadNoteKind, std::size_t>> notes;
        for (const ReadNote& n : s.notes) {
            if (n.kind == ReadNoteKind::TextLineSkipped || n.kind == ReadNoteKind::BeatMissing ||
                n.kind == ReadNoteKind::ValueMissing) {
                notes.emplace_back(n.kind, n.line);
            }
        }
        EXPECT_EQ(notes, c.notes) << c.name;
    }
}

TEST(RRReader, KeepsTheFirstWarningsAndCountsAll) {
    const RRSeries s = ReadRRText(Rows("100", 1000), "rec.txt", Forced(RRUnit::Auto));
    EXPECT_EQ(s.warningCount, 1000u);
    ASSERT_EQ(s.warnings.size(), kMaxWarnings);
    EXPECT_EQ(s.warnings.back().line, kMaxWarnings);
}

// Values as written, in ms and in s, against std::from_chars of the text (for s: the text with
// "e3" appended, which moves the decimal point): every value is the correctly rounded double,
// whatever path of the reader it took. Random decimals of 1 to 17 digits, points anywhere.
TEST(RRReader, ValuesAreTheCorrectlyRoundedDecimals) {
    std::mt19937_64 rng(7);
    std::string text;
    std::vector<std::string> values;
    for (int i = 0; i < 4000; ++i) {
        const auto digits = 1 + static_cast<std::size_t>(rng() % 17);
        std::string v;
        for (std::size_t d = 0; d < digits; ++d) {
            v += static_cast<char>('0' + (d == 0 ? 1 + rng() % 9 : rng() % 10));
        }
        if (const auto point = static_cast<std::size_t>(rng() % (digits + 3)); point <= digits) {
            v.insert(point, ".");
        } else if (point == digits + 1) {
            v.insert(0, "0.000");  // leading zeros after the point
        }
        text += v + "\n";
        values.push_back(v);
    }
    const auto parse = [](const std::string& t) {
        double d = 0;
        std::from_chars(t.data(), t.data() + t.size(), d);
        return d;
    };
    const RRSeries ms = ReadRRText(text, "rec.txt", Forced(RRUnit::Milliseconds));
    const RRSeries s = ReadRRText(text, "rec.txt", Forced(RRUnit::Seconds));
    ASSERT_EQ(ms.intervals.size(), values.size());
    ASSERT_EQ(s.intervals.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(ms.intervals[i], parse(values[i])) << values[i];
        EXPECT_EQ(s.intervals[i], parse(values[i] + "e3")) << values[i];
    }
}

// --- Files ------------------------------------------------------------------------------------

const std::filesystem::path kRecords = std::filesystem::path(KEST_TEST_DATA) / "records";

struct Fixture {
    const char* file;
    RRUnit unit;
    ReadOptions options{};
};

std::ostream& operator<<(std::ostream& os, const Fixture& f) { return os << f.file; }

class RecordFixtures : public testing::TestWithParam<Fixture> {};

// The built-in record written in each layout reads back to exactly the same intervals.
TEST_P(RecordFixtures, ReadBackTheBuiltInRecord) {
    const RRSeries s = ReadRRFile((kRecords / GetParam().file).string(), GetParam().options);
    EXPECT_EQ(s.intervals, std::vector<double>(RRRecord.begin(), RRRecord.end()));
    EXPECT_EQ(s.unit, GetParam().unit);
    EXPECT_EQ(s.warningCount, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    RRReader, RecordFixtures,
    testing::Values(Fixture{"plain_ms.txt", RRUnit::Milliseconds}, Fixture{"seconds.txt", RRUnit::Seconds},
                    Fixture{"crlf_bom.txt", RRUnit::Milliseconds},
                    // "1,602" on every line could also be two fields.
                    Fixture{"decimal_comma.txt", RRUnit::Seconds, {.decimalComma = true}},
                    Fixture{"strap_rr.txt", RRUnit::Milliseconds},
                    Fixture{"strap_logger.csv", RRUnit::Milliseconds},
                    Fixture{"time_rr_seconds.txt", RRUnit::Seconds},
                    Fixture{"time_rr.csv", RRUnit::Milliseconds},
                    Fixture{"tab_decimal_comma.tsv", RRUnit::Milliseconds}),
    [](const testing::TestParamInfo<Fixture>& i) {
        std::string n = i.param.file;
        for (char& ch : n) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return n;
    });

// Files as devices and apps write them, each read to the right number and sum of intervals,
// or refused with the reason (and then read right with the option the refusal names).
struct DeviceCase {
    const char* file;
    ReadOptions options{};
    std::size_t count = 0;
    double sum = 0;
    std::size_t firstLine = 0;
    std::optional<ReadErrorKind> error{};
    std::size_t errorLine = 0;
    LooksLike looksLike = LooksLike::Nothing;
    std::size_t gaps = 0;  ///< pauses and time-column gaps; the first interval follows a leading pause
};

std::ostream& operator<<(std::ostream& os, const DeviceCase& c) { return os << c.file; }

const DeviceCase kDeviceCases[] = {
    {.file = "polar_rr.hrm", .count = 5, .sum = 4025, .firstLine = 18},
    {.file = "polar_heart_rate.hrm", .error = ReadErrorKind::HeartRateFile, .errorLine = 3},
    {.file = "wristband_hr.csv", .error = ReadErrorKind::HeartRateFile},
    {.file = "wristband_ibi.csv", .count = 6, .sum = 4836, .firstLine = 2, .gaps = 1},
    {.file = "beat_times.txt", .error = ReadErrorKind::RisingValues, .looksLike = LooksLike::BeatTimes},
    {.file = "beat_times.txt", .options = {.input = InputKind::BeatTimes}, .count = 19, .sum = 15275, .firstLine = 1},
    {.file = "peaks_yaml.txt", .error = ReadErrorKind::RisingValues, .looksLike = LooksLike::SampleIndices},
    {.file = "peaks_yaml.txt", .options = {.input = InputKind::Peaks}, .count = 19, .sum = 15274, .firstLine = 5},
    {.file = "peaks_yaml.txt", .options = {.input = InputKind::Peaks, .sampleRate = 1000}, .count = 19,
     .sum = 7637, .firstLine = 5},
    {.file = "one_line.txt", .count = 8, .sum = 6434, .firstLine = 1},
    {.file = "flag_rr.csv", .error = ReadErrorKind::AmbiguousComma, .errorLine = 1},
    {.file = "flag_rr.csv", .options = {.column = 2, .decimalComma = false}, .count = 4, .sum = 3227, .firstLine = 1},
    {.file = "flag_rr.csv", .options = {.decimalComma = true}, .count = 4, .sum = 7227, .firstLine = 1},
    {.file = "armband_pp.csv", .count = 3, .sum = 2407, .firstLine = 2},
    {.file = "utf16_export.txt", .count = 3, .sum = 2407, .firstLine = 2},
    {.file = "event_column.csv", .error = ReadErrorKind::MixedLine, .errorLine = 1},
    {.file = "event_column.csv", .options = {.column = 2}, .count = 3, .sum = 2376, .firstLine = 1},
    {.file = "header_fewer_fields.csv", .error = ReadErrorKind::RowDoesNotFitHeader, .errorLine = 2},
    {.file = "header_fewer_fields.csv", .options = {.column = 2}, .count = 2, .sum = 1571, .firstLine = 2},
    // The time from the recording's start to the first beat is a pause, not an interval.
    {.file = "rr_list_from_recording_start.txt", .count = 7, .sum = 5632, .firstLine = 1, .gaps = 1},
    {.file = "time_interval_pairs.csv", .count = 5, .sum = 4172, .firstLine = 1},
    {.file = "chest_strap_summary.csv", .error = ReadErrorKind::HeartRateColumns, .errorLine = 1},
    // Metadata lines, one of them mixed, before the real header; "bbi" names the intervals.
    {.file = "preamble_bbi.csv", .count = 50, .sum = 40754, .firstLine = 8, .gaps = 2},
    // Another program's report: a hundred lines of results, then its table of RR values in s.
    {.file = "results_report.txt", .count = 60, .sum = 48275, .firstLine = 104},
    // [HEADER] with the start time, empty sections, then one interval a line, and a filler.
    {.file = "sections_filler.txt", .count = 40, .sum = 31961, .firstLine = 9},
    // A device's log of seven record types; the beat intervals are one of them.
    {.file = "event_log_types.csv", .count = 60, .sum = 49294, .firstLine = 2},
    {.file = "event_log_types.csv", .options = {.rowType = "STEPS"}, .error = ReadErrorKind::Implausible},
};

class DeviceFiles : public testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceFiles, ReadRightOrRefusedWithTheReason) {
    const DeviceCase& c = GetParam();
    const std::string path = (std::filesystem::path(KEST_TEST_DATA) / "reading" / c.file).string();
    if (c.error) {
        try {
            ReadRRFile(path, c.options);
            FAIL() << "read, but expected a refusal";
        } catch (const RRReadError& e) {
            EXPECT_EQ(e.problem().kind, *c.error) << e.what();
            EXPECT_EQ(e.line(), c.errorLine) << e.what();
            EXPECT_EQ(e.problem().looksLike, c.looksLike) << e.what();
        }
        return;
    }
    const RRSeries s = ReadRRFile(path, c.options);
    ASSERT_EQ(s.intervals.size(), c.count);
    double sum = 0;
    for (const double v : s.intervals) {
        sum += v;
    }
    EXPECT_NEAR(sum, c.sum, 1e-9 * c.sum);
    EXPECT_EQ(s.lines.size(), c.count);
    EXPECT_EQ(s.firstDataLine, c.firstLine);
    const bool leadingGap = !s.gaps.empty() && s.gaps.front().before == 0;
    EXPECT_EQ(s.lines.front(), c.options.input == InputKind::Intervals && !leadingGap ? c.firstLine : c.firstLine + 1);
    EXPECT_EQ(s.gaps.size(), c.gaps);
    EXPECT_TRUE(std::is_sorted(s.lines.begin(), s.lines.end()));
}

INSTANTIATE_TEST_SUITE_P(RRReader, DeviceFiles, testing::ValuesIn(kDeviceCases),
                         [](const testing::TestParamInfo<DeviceCase>& i) {
                             std::string n = std::to_string(i.index) + "_" + i.param.file;
                             for (char& ch : n) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return n;
                         });

// The wristband's IBI export: its time column shows where beats are missing.
TEST(RRReader, GapsInTheTimeColumn) {
    const RRSeries s = ReadRRFile((std::filesystem::path(KEST_TEST_DATA) / "reading" / "wristband_ibi.csv").string());
    EXPECT_EQ(s.format, RecordFormat::WristbandIbi);
    EXPECT_EQ(s.unit, RRUnit::Seconds);
    EXPECT_EQ(s.timeColumn, 1u);
    ASSERT_EQ(s.gaps.size(), 1u);
    EXPECT_EQ(s.gaps[0].before, 3u);
    EXPECT_EQ(s.gaps[0].line, 5u);
    EXPECT_NEAR(s.gaps[0].seconds, 30, 1e-9);
    EXPECT_EQ(GapStarts(s), std::vector<std::size_t>{3});

    // A header's time column in ms, and clock times: a step more than 1 s longer than its
    // interval is a gap, one shorter is not.
    const struct {
        const char* text;
        std::size_t gaps;
    } cases[] = {
        {"time_ms;RR\n0;800\n800;810\n1610;790\n4400;800\n", 1},
        {"time_ms;RR\n0;800\n800;810\n1610;790\n3400;800\n", 0},
        {"timestamp,rr\n09:00:00.000,800\n09:00:00.800,810\n09:00:05.000,800\n09:00:05.800,800\n", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadRRText(c.text, "rec.txt").gaps.size(), c.gaps) << c.text;
    }
}

// A value longer than any heartbeat is a pause in the recording: a gap with its line and length,
// no interval and no warning, wherever it is; one time-column gap where a time column shows it too.
TEST(RRReader, PausesAreGaps) {
    const struct {
        const char* name;
        std::string text;
        ReadOptions options;
        std::size_t count;
        std::vector<RecordGap> gaps;
        std::size_t warnings = 0;
    } cases[] = {
        {"first value, seconds", "225.797\n" + Rows("0.8", 300), {}, 300, {{0, 1, 225.797}}},
        {"inside, ms, beside an artefact", Rows("800", 5) + "3100\n90000.5\n" + Rows("800", 5), {}, 11,
         {{6, 7, 90.0005}}, 1},
        {"last value", Rows("800", 5) + "61000\n", {}, 5, {{5, 6, 61}}},
        {"two in a row are one gap", Rows("800", 5) + "61000\n62000\n" + Rows("800", 5), {}, 10, {{5, 6, 123}}},
        {"time column too", "time;rr\n0;800\n0.8;800\n1.6;120000\n121.6;800\n122.4;800\n", {}, 4,
         {{2, 4, 120}}},
        {"beat times", "0\n0.8\n1.6\n100\n100.8\n101.6\n", {.input = InputKind::BeatTimes}, 4, {{2, 4, 98.4}}},
        {"kept by --force", Rows("800", 5) + "61000\n", {.force = true}, 6, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RRSeries s = ReadRRText(c.text, "rec.txt", c.options);
        EXPECT_EQ(s.intervals.size(), c.count);
        EXPECT_EQ(s.lines.size(), c.count);
        EXPECT_TRUE(std::all_of(s.intervals.begin(), s.intervals.end(), [](double v) { return v <= kMaxPossibleRR; }) ||
                    c.options.force);
        ASSERT_EQ(s.gaps.size(), c.gaps.size());
        for (std::size_t i = 0; i < c.gaps.size(); ++i) {
            EXPECT_EQ(s.gaps[i].before, c.gaps[i].before);
            EXPECT_EQ(s.gaps[i].line, c.gaps[i].line);
            EXPECT_NEAR(s.gaps[i].seconds, c.gaps[i].seconds, 1e-9);
        }
        EXPECT_EQ(s.warningCount, c.warnings);
        EXPECT_EQ(s.warnings.size(), c.warnings);
        const auto pauses = std::count_if(s.notes.begin(), s.notes.end(), [](const ReadNote& n) {
            return n.kind == ReadNoteKind::Pause;
        });
        EXPECT_EQ(static_cast<std::size_t>(pauses), c.gaps.size() + (std::string(c.name) == "two in a row are one gap"));
        EXPECT_TRUE(std::all_of(s.gaps.begin(), s.gaps.end(), [](const RecordGap& g) { return g.pause; }));
    }
}

// Headerless pairs of a beat time and its interval: read as a time column and intervals, with a
// note, and the time column's gaps found.
TEST(RRReader, TimeAndIntervalPairs) {
    std::string text;
    double t = 0;
    for (int i = 0; i < 300; ++i) {
        const double rr = 0.8 + 0.01 * (i % 7);
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.3f,%.3f\n", t, rr);
        text += buf;
        t += rr + (i == 150 ? 20 : 0);  // 20 s without beats after line 151
    }
    for (const unsigned threads : {1u, 4u}) {
        const RRSeries s = ReadRRText(text, "rec.txt", {.threads = threads});
        EXPECT_EQ(s.intervals.size(), 300u);
        EXPECT_EQ(s.intervals.front(), 800);
        EXPECT_EQ(s.column, 2u);
        EXPECT_EQ(s.timeColumn, 1u);
        EXPECT_FALSE(s.rowOrder);
        ASSERT_EQ(s.gaps.size(), 1u);
        EXPECT_EQ(s.gaps[0].line, 152u);
        EXPECT_NEAR(s.gaps[0].seconds, 20, 0.002);
        EXPECT_TRUE(std::any_of(s.notes.begin(), s.notes.end(),
                                [](const ReadNote& n) { return n.kind == ReadNoteKind::TimeAndIntervals; }));
        EXPECT_TRUE(std::none_of(s.notes.begin(), s.notes.end(),
                                 [](const ReadNote& n) { return n.kind == ReadNoteKind::RowOrder; }));
    }
}

// Exports in layouts of their own say what was skipped, and where.
TEST(RRReader, ExportLayoutsSayWhatWasSkipped) {
    using Notes = std::vector<std::pair<ReadNoteKind, std::size_t>>;
    const struct {
        const char* file;
        Notes notes;  // kind and line, in order
    } cases[] = {
        {"preamble_bbi.csv", {{ReadNoteKind::TableFound, 7}, {ReadNoteKind::Gap, 28}, {ReadNoteKind::Gap, 43}}},
        {"results_report.txt", {{ReadNoteKind::TableFound, 100}, {ReadNoteKind::UnitFromMedian, 0}}},
        {"sections_filler.txt", {{ReadNoteKind::StartTime, 2}, {ReadNoteKind::FillerLeftOut, 49}}},
        {"event_log_types.csv", {{ReadNoteKind::RowTypeRead, 2}, {ReadNoteKind::RowTypesSkipped, 0}}},
    };
    for (const auto& c : cases) {
        const RRSeries s = ReadRRFile((std::filesystem::path(KEST_TEST_DATA) / "reading" / c.file).string());
        Notes notes;
        for (const ReadNote& n : s.notes) {
            notes.emplace_back(n.kind, n.line);
        }
        EXPECT_EQ(notes, c.notes) << c.file;
    }
    const RRSeries bbi = ReadRRFile((std::filesystem::path(KEST_TEST_DATA) / "reading" / "preamble_bbi.csv").string());
    EXPECT_EQ(bbi.notes.front().expected, 5u);  // the metadata line that could not be read
    EXPECT_EQ(bbi.timeColumn, 2u);
    ASSERT_EQ(bbi.gaps.size(), 2u);
    EXPECT_NEAR(bbi.gaps[0].seconds, 2 * 86400, 1e-6);

    const RRSeries sections =
        ReadRRFile((std::filesystem::path(KEST_TEST_DATA) / "reading" / "sections_filler.txt").string());
    ASSERT_TRUE(sections.startTime.has_value());
    EXPECT_EQ(sections.startTime->year, 2025);
    EXPECT_EQ(sections.startTime->month, 10);
    EXPECT_EQ(sections.startTime->day, 13);
    EXPECT_EQ(sections.startTime->secondOfDay, 19 * 3600 + 46 * 60 + 16);
    EXPECT_EQ(sections.notes.back().count, 12u);
    EXPECT_EQ(sections.lastDataLine, 48u);
    EXPECT_EQ(sections.warningCount, 0u);

    const RRSeries log = ReadRRFile((std::filesystem::path(KEST_TEST_DATA) / "reading" / "event_log_types.csv").string());
    EXPECT_EQ(log.notes.back().count, 20u);
    EXPECT_EQ(log.notes.back().expected, 6u);
    EXPECT_EQ(log.notes.back().text, "HEART_RATE (4), STRESS (4), STEPS (3), CALORIES (3), SPO2 (3), SKIN_TEMPERATURE (3)");
}

// A run of one out-of-range value at the end is a filler; a shorter run, a run in range, or a
// record of nothing else is left to the usual checks.
TEST(RRReader, FillerAtTheEndLeftOut) {
    const std::string beats = Rows("800", 300);
    const struct {
        std::string text;
        std::size_t count;
        bool filler;
    } cases[] = {
        {beats + Rows("10004", 10), 300, true},
        {beats + Rows("0.1", 12), 300, true},
        {beats + Rows("10004", 9), 309, false},
        {beats + Rows("2400", 12), 312, false},      // in the usual range
        {beats + Rows("0.8", 12), 312, false},       // a change of unit, refused unless forced
        {beats + Rows("10004", 5) + "3000\n" + Rows("10004", 5), 311, false},
    };
    for (const auto& c : cases) {
        const RRSeries s = ReadRRText(c.text, "rec.txt", {.force = true});
        EXPECT_EQ(s.intervals.size(), c.count) << c.text.substr(c.text.size() - 20);
        const bool noted = std::any_of(s.notes.begin(), s.notes.end(),
                                       [](const ReadNote& n) { return n.kind == ReadNoteKind::FillerLeftOut; });
        EXPECT_EQ(noted, c.filler);
        EXPECT_EQ(s.warningCount, c.count == 312 && s.intervals.back() == 2400 ? 0 : c.count - 300);
    }
}

TEST(RRReader, TooFewIntervalsNameTheColumnAndUnit) {
    // A record on one line read by --column is told that without it the line is read in row order.
    const struct {
        std::string text;
        ReadOptions options;
        std::string what;
    } cases[] = {
        {"time;RR (s)\n0;0.812\n", {}, "rec.txt: only 1 RR interval (column 2 \"RR (s)\", in s, lines 2-2); at least 256 "
                                       "are needed for one analysis window"},
        {"812 790 805 798\n", {.column = 1}, "rec.txt: only 1 RR interval (column 1, in ms, lines 1-1); at least 256 are "
                                              "needed for one analysis window; line 1 holds 4 numbers: without --column "
                                              "they are read as one series in row order"},
        {"RR\n812 790 805\n", {.column = 2}, "rec.txt: only 1 RR interval (column 2, in ms, lines 2-2); at least 256 are "
                                               "needed for one analysis window; line 2 holds 3 numbers: without "
                                               "--column they are read as one series in row order"},
        // Lines of a few numbers may be a table, which row order would refuse: no such advice.
        {Rows("1 812", 3), {.column = 2}, "rec.txt: only 3 RR intervals (column 2, in ms, lines 1-3); at least 256 are "
                                          "needed for one analysis window"},
        {"time;RR\n0;812\n", {.column = 2}, "rec.txt: only 1 RR interval (column 2 \"RR\", in ms, lines 2-2); at least "
                                            "256 are needed for one analysis window"},
    };
    for (const auto& c : cases) {
        try {
            RequireOneWindow(ReadRRText(c.text, "rec.txt", c.options), "rec.txt");
            ADD_FAILURE() << c.text;
        } catch (const RRReadError& e) {
            EXPECT_EQ(e.what(), c.what);
            EXPECT_EQ(e.problem().kind, ReadErrorKind::TooFewIntervals);
        }
    }
    EXPECT_NO_THROW(RequireOneWindow(ReadRRText(Rows("800", kMinIntervals), "rec.txt"), "rec.txt"));
}

TEST(RRReader, ForcedRecordsSayWhatTheyLookLike) {
    const std::string bpm = Rows("72", 10);
    try {
        ReadRRText(bpm, "rec.txt");
        FAIL();
    } catch (const RRReadError& e) {
        EXPECT_EQ(e.problem().kind, ReadErrorKind::Implausible);
        EXPECT_EQ(e.problem().looksLike, LooksLike::HeartRate);
        EXPECT_NE(std::string(e.what()).find("heart rate in beats per minute"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("--force"), std::string::npos) << e.what();
    }
    ReadOptions force;
    force.force = true;
    const RRSeries s = ReadRRText(bpm, "rec.txt", force);
    EXPECT_TRUE(s.forced);
    EXPECT_EQ(s.warningCount, 10u);
    ASSERT_FALSE(s.notes.empty());
    EXPECT_EQ(s.notes.back().kind, ReadNoteKind::Forced);
    // A fifth outside is still read without --force; more is not.
    EXPECT_NO_THROW(ReadRRText("100\n800\n800\n800\n800\n", "rec.txt"));
    EXPECT_THROW(ReadRRText("100\n100\n800\n800\n800\n", "rec.txt"), RRReadError);
}

TEST(RRReader, PreviewOfTheFirstLines) {
    // An unfinished last line is left out; a refusal comes back as its reason.
    const ReadPreview p = PreviewRRText("RR;x\n812;1\n790;2\n80");
    ASSERT_TRUE(p.series);
    EXPECT_EQ(p.series->intervals, (std::vector<double>{812, 790}));
    EXPECT_EQ(p.series->column, 1u);
    const ReadPreview refused = PreviewRRText("1,812\n1,790\n");
    ASSERT_TRUE(refused.problem);
    EXPECT_EQ(refused.problem->kind, ReadErrorKind::AmbiguousComma);
    ReadOptions comma;
    comma.decimalComma = false;
    comma.column = 2;
    EXPECT_EQ(PreviewRRText("1,812\n1,790\n", comma).series->intervals, (std::vector<double>{812, 790}));
}

class TempFile {
public:
    explicit TempFile(const std::string& content)
        : path_(std::filesystem::temp_directory_path() /
                ("kest_rr_reader_" + std::to_string(::getpid()) + ".txt")) {
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A file read in pieces gives what the same text in memory gives, also where a piece ends
// between the CR and the LF of a line end: here a first read of 2^17, 2^19 or 2^21 bytes (the
// reader's is 2^19) ends with a CR.
TEST(RRReader, FileInPiecesReadsAsText) {
    const std::string text = "#\r\n" + Rows("1000", 600'000, "\r\n") + "3000";
    for (const int k : {17, 19, 21}) {
        ASSERT_EQ(text[(std::size_t{1} << k) - 1], '\r');
    }
    const TempFile file(text);
    const RRSeries a = ReadRRFile(file.path());
    const RRSeries b = ReadRRText(text, file.path());
    EXPECT_EQ(a.intervals, b.intervals);
    EXPECT_EQ(a.lineCount, 600'002u);
    EXPECT_EQ(a.lineCount, b.lineCount);
    EXPECT_EQ(a.emptyLines, 0u);
    EXPECT_EQ(a.lastDataLine, b.lastDataLine);
    EXPECT_EQ(a.warningCount, 1u);
}

TEST(RRReader, FileErrorsNameTheFile) {
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {(kRecords / "no_such_file.txt").string(), "cannot open the file: No such file or directory"},
        {kRecords.string(), "is a folder, not a file"},
    };
    for (const auto& c : cases) {
        try {
            ReadRRFile(c.path);
            ADD_FAILURE() << c.path;
        } catch (const RRReadError& e) {
            EXPECT_EQ(std::string(e.what()), c.path + ": " + c.error);
            EXPECT_EQ(e.line(), 0u);
        }
    }
}

}  // namespace
}  // namespace kest
