#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/reading/reading_reasons.h"
#include "core/record/rr_series.h"

namespace kest {

/// What the caller fixes; everything else is found in the file, and every guess can be fixed here.
struct ReadOptions {
    RRUnit unit = RRUnit::Auto;
    std::optional<std::size_t> column{};       ///< 1-based field number of the values (--column N)
    std::string columnName{};                  ///< header name of that field (--column NAME)
    /// In an event log whose rows name their type, the type of the rows that hold the intervals
    /// (--row-type NAME); empty: the one type that names beat intervals.
    std::string rowType{};
    std::optional<FieldSeparator> separator{}; ///< --separator
    std::optional<bool> decimalComma{};        ///< --decimal-comma yes|no
    bool groupingComma = false;                ///< a comma between digits groups thousands (--thousands-comma)
    /// Leave out, each with a note, lines after the first value without a number in the RR
    /// field: lines of words, and rows with an empty RR field (--skip-lines-without-value).
    bool skipLines = false;
    InputKind input = InputKind::Intervals;    ///< --input
    std::optional<double> sampleRate{};        ///< Hz, for peaks (--sample-rate)
    bool force = false;                        ///< analyse values outside the usual range (--force)
    /// Threads that may read the data lines of a large record, once the first lines have shown
    /// their layout (0: one per CPU); the result is the same for any number.
    unsigned threads = 1;
};

/// Longest text (bytes) kept of a header line or quoted in an error; longer ones end in "...".
inline constexpr std::size_t kMaxQuotedText = 120;
/// Longest line (bytes) the reader accepts; a record's lines are far shorter.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;
/// Longest RR interval that can be a heartbeat at all, ms: a longer value is a pause in the
/// recording, taken as a gap (RecordGap) and not as an interval, unless forced.
inline constexpr double kMaxPossibleRR = 60000;
/// Longest pause in a recording, ms: a longer value is refused as no record's unless forced.
inline constexpr double kMaxPause = 7 * 86400 * 1000.0;
/// A record of which more than this share lies outside the usual range is refused unless forced.
inline constexpr double kMaxOutsideShare = 0.2;
/// A record of at least this many values, each above the one before, is refused as beat times or
/// peak positions unless forced: RR intervals do not rise beat after beat for so long.
inline constexpr std::size_t kMinRisingRun = 16;

/// A record that cannot be read: where and why. what() is "FILE:LINE: message" (without ":LINE"
/// when line is 0), the message in English.
class RRReadError : public std::runtime_error {
public:
    RRReadError(std::string file, ReadProblem problem);

    const std::string& file() const noexcept { return file_; }
    std::size_t line() const noexcept { return problem_.line; }  ///< 1-based; 0 = the whole file
    const std::string& message() const noexcept { return message_; }  ///< English
    const std::string& text() const noexcept { return problem_.text; }  ///< offending text
    const ReadProblem& problem() const noexcept { return problem_; }

private:
    std::string file_;
    ReadProblem problem_;
    std::string message_;
};

/// Reads a record from a file path ("-" = standard input) into intervals in ms. Throws RRReadError.
RRSeries ReadRRFile(const std::string& path, const ReadOptions& options = {});

/// Reads a record from text already in memory into intervals in ms; `source` names it in
/// messages. Throws RRReadError.
RRSeries ReadRRText(std::string_view text, std::string_view source, const ReadOptions& options = {});

/// Throws RRReadError (TooFewIntervals, naming the column and unit read) when the record is
/// shorter than one analysis window; called where the analysis starts.
void RequireOneWindow(const RRSeries& series, std::string_view source);

/// What the reader would make of a file from its first lines: the values and how they were read,
/// or why it would refuse them. For an import dialog's preview.
struct ReadPreview {
    std::optional<RRSeries> series;       ///< the values of the lines given
    std::optional<ReadProblem> problem;   ///< or the refusal
};

/// Reads the start of a file (`head`; an unfinished last line is left out) as ReadRRText would,
/// without the checks that need the whole record (plausibility still applies to what is there).
ReadPreview PreviewRRText(std::string_view head, const ReadOptions& options = {});

/// Name of the standard input in messages and RRReadError::file().
inline constexpr std::string_view kStdinName = "standard input";

}  // namespace kest
