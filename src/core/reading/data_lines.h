#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reading/decimal_value.h"
#include "core/reading/reading_reasons.h"
#include "core/reading/rr_reader.h"

namespace kest {

/// The layout of a record's data lines. The lines before the data and the first data line fix it;
/// from then on each data line reads on its own, so that a piece of whole lines can be read apart
/// from the rest (on another thread, say) and joined in order (ValueRun::Append).
struct DataLayout {
    FieldSeparator separator = FieldSeparator::Blank;
    std::size_t column = 1;        ///< 1-based field of the values
    std::string columnName{};      ///< for messages
    bool oneColumn = false;        ///< every line one value: the fast path
    bool rowOrder = false;         ///< every number of every line, in row order
    std::size_t fieldsLimit = 0;   ///< most fields a line may have; 0 = no limit
    std::size_t headerLine = 0;    ///< the header line that sets fieldsLimit; 0 = none
    bool columnChosen = false;     ///< ReadOptions::column was given (for messages)
    bool commaAllowed = false;     ///< a decimal comma in any field
    bool loneCommaAllowed = true;  ///< a decimal comma in a line that is one field without blanks
    bool groupingComma = false;    ///< a comma between digits groups thousands ("1,012" = 1012)
    bool skipLines = false;        ///< ReadOptions::skipLines
    /// Tabs separate the fields and the first data line does not begin with a blank: a line that
    /// begins with a tab has an empty first field (else leading blanks are a margin).
    bool leadingTabIsField = false;
    std::size_t timeColumn = 0;    ///< 1-based field of the time column; 0 = none
    /// An event log: the 1-based field that names each row's type, and the type whose rows hold
    /// the intervals; rows of other types are counted and left out. 0 = no type column.
    std::size_t typeColumn = 0;
    std::string rowType{};
    InputKind input = InputKind::Intervals;
    RRUnit unit = RRUnit::Auto;    ///< as fixed so far: warnings are kept under each unit still open
    /// The first data line is being read: a first value of 0 may be the first beat time or peak,
    /// or the time of a time column, so its refusal waits until the whole record is judged.
    bool firstLine = false;
};

/// Out-of-range values under one reading of the unit: the first kMaxWarnings and the count.
struct WarningList {
    struct Entry {
        std::size_t line;
        std::size_t index;  ///< of the value in its run
    };
    std::vector<Entry> first;
    std::size_t count = 0;
    void Add(std::size_t line, std::size_t index) {
        if (first.size() < kMaxWarnings) {
            first.push_back({line, index});
        }
        ++count;
    }
};

/// The exact ms value of a value in s that ScaleToMs cannot recover (exponent or long digits).
struct ScaledValue {
    std::size_t index;  ///< of the value in its run
    std::size_t line;
    double ms;          ///< +inf when beyond a double
};

/// What a run of consecutive data lines gives: the values and what Finish needs of them (the
/// median rule's counts, the warnings under each unit, the time column).
struct ValueRun {
    std::vector<double> values;
    std::vector<std::uint32_t> lines;
    std::size_t belowTen = 0;  ///< values below 10, and the two values around 10: the median rule
    double maxBelowTen = 0;
    double minFromTen = std::numeric_limits<double>::infinity();
    WarningList msWarnings;
    WarningList secondsWarnings;
    std::vector<ScaledValue> scaled;
    std::size_t commaValues = 0;  ///< values written with a decimal comma
    std::size_t emptyLines = 0;
    std::size_t commentLines = 0;
    std::vector<double> times;    ///< the time column's value of each value (when timesOk)
    bool timesOk = true;
    bool clockTimes = false;      ///< the times were clock times, in s of the day
    std::size_t badTimeLine = 0;  ///< the first line whose time could not be read
    std::string badTimeText;
    /// Values written like "1,012" whose decimal comma reading is below the usual range.
    std::size_t groupingLike = 0;
    std::size_t groupingLine = 0;  ///< the first of them
    std::string groupingText;
    /// Lines left out: words after the first value (a footer, a label), or a row with its time but
    /// no RR value (a dropped beat), or a row of numbers with an empty RR field. The first
    /// kMaxHeaderTexts, and the count of all.
    struct SkippedLine {
        std::size_t line;
        ReadNoteKind kind;  ///< TextLineSkipped, BeatMissing or ValueMissing
        std::string text;
    };
    std::vector<SkippedLine> skipped;
    std::size_t skippedCount = 0;
    /// The record's first value was 0 (kept in `values`): the refusal of it as an interval, which
    /// waits until the whole record shows whether it was a beat time or a time column's.
    std::optional<ReadProblem> zeroFirst;
    void Skip(std::size_t line, ReadNoteKind kind, std::string text) {
        if (skipped.size() < kMaxHeaderTexts) {
            skipped.push_back({line, kind, std::move(text)});
        }
        ++skippedCount;
    }

    /// Rows of an event log of other types than the one read: each type with its rows and first
    /// line, the first kMaxHeaderTexts types, and the count of all such rows.
    struct TypeCount {
        std::string type;
        std::size_t rows = 0;
        std::size_t firstLine = 0;
    };
    std::vector<TypeCount> otherTypes;
    std::size_t otherTypeRows = 0;
    /// Counts a row of `type` (as written) on `line` that is not read.
    void SkipType(std::string_view type, std::size_t line, std::size_t rows = 1);

    /// Adds a plain decimal (ParsePlainDecimal) read on `line`; inline, it runs on every line.
    [[gnu::always_inline]] void AddPlain(double value, std::size_t line, const DataLayout& layout) {
        const std::size_t index = Push(value, line, layout);
        // Exact: x compares with 0.25 and 2.5 as the decimal it came from does.
        if (layout.input == InputKind::Intervals && layout.unit != RRUnit::Milliseconds &&
            (value < kUsualMinRR / 1000 || value > kUsualMaxRR / 1000)) {
            secondsWarnings.Add(line, index);
        }
    }

    /// Adds a value read from `text` on `line`; `simple` as DecimalValue::simple.
    void Add(double value, bool simple, std::string_view text, std::size_t line, const DataLayout& layout);

    /// Joins the run of the lines that follow this run's lines.
    void Append(ValueRun&& later);

private:
    // Keeps the value, its line and the median rule's counts, and the warning in ms; returns the
    // value's index. The warning in s is the caller's: it depends on how the value was written.
    [[gnu::always_inline]] std::size_t Push(double value, std::size_t line, const DataLayout& layout) {
        const std::size_t index = values.size();
        values.push_back(value);
        lines.push_back(static_cast<std::uint32_t>(line));
        if (value < 10) {
            ++belowTen;
            maxBelowTen = std::max(maxBelowTen, value);
        } else {
            minFromTen = std::min(minFromTen, value);
        }
        if (layout.input == InputKind::Intervals && layout.unit != RRUnit::Seconds &&
            (value < kUsualMinRR || value > kUsualMaxRR)) {
            msWarnings.Add(line, index);
        }
        return index;
    }
};

/// Whether a field or line is a number followed by a unit of time ("812ms", "0.812 s", "812µs").
bool NumberWithUnit(std::string_view text);

/// Reads data lines under a layout; errors throw RRReadError naming `source`.
class DataLineReader {
public:
    DataLineReader(std::string_view source, const DataLayout& layout) : source_(source), layout_(layout) {}

    /// Reads one line of the file (without its line end), number `lineNumber`, into `run`:
    /// empty lines and comments are counted, anything else is a data line.
    [[gnu::always_inline]] void Line(std::string_view line, std::size_t lineNumber, ValueRun& run) {
        line = TrimBlanksInline(line, layout_.leadingTabIsField);
        double plain = 0;
        if (layout_.oneColumn && ParsePlainDecimal(line, plain)) {
            run.AddPlain(plain, lineNumber, layout_);  // the usual line: one plain number
        } else if (line.empty()) {
            ++run.emptyLines;
        } else if (line.front() == '#') {
            ++run.commentLines;
        } else {
            DataLine(line, lineNumber, run);
        }
    }

    /// Reads a trimmed data line, neither empty nor a comment.
    void DataLine(std::string_view line, std::size_t lineNumber, ValueRun& run);

private:
    // Where a leading tab ends an empty first field, only spaces go at the start.
    static std::string_view TrimBlanksInline(std::string_view s, bool leadingTabIsField) {
        std::size_t b = 0;
        std::size_t e = s.size();
        while (b < e && (s[b] == ' ' || (s[b] == '\t' && !leadingTabIsField))) {
            ++b;
        }
        while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) {
            --e;
        }
        return s.substr(b, e - b);
    }
    [[noreturn]] void Fail(ReadErrorKind kind, std::size_t line, std::string_view text,
                           std::size_t column = 0, std::size_t count = 0) const;
    ReadProblem Problem(ReadErrorKind kind, std::size_t line, std::string_view text, std::size_t column,
                        std::size_t count) const;
    void Value(std::string_view field, std::size_t column, bool commaAllowed, std::size_t line, ValueRun& run);
    bool QuickSeparatedLine(std::string_view line, std::size_t lineNumber, ValueRun& run);
    void CheckFieldCount(std::string_view line, std::size_t lineNumber) const;
    [[noreturn]] void FailMissingField(std::string_view line, std::size_t lineNumber, std::size_t count) const;
    [[noreturn]] void FailFieldCount(std::string_view line, std::size_t lineNumber, std::size_t count) const;
    void Time(std::string_view line, std::size_t lineNumber, ValueRun& run);
    void TimeField(bool found, std::string_view field, std::size_t lineNumber, ValueRun& run);
    bool SkipLine(std::string_view line, std::string_view field, bool fieldFound, std::size_t lineNumber,
                  ValueRun& run);
    bool OtherRowType(std::string_view line, std::size_t lineNumber, ValueRun& run);

    std::string_view source_;
    const DataLayout& layout_;
    std::string buf_;
    std::string quoteBuf_;
    bool skippable_ = false;  // the line being read could be left out with ReadOptions::skipLines
};

}  // namespace kest
