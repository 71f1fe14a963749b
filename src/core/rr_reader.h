#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "reading_reasons.h"

namespace kest {

/// What the caller fixes; everything else is found in the file, and every guess can be fixed here.
struct ReadOptions {
    RRUnit unit = RRUnit::Auto;
    std::optional<std::size_t> column{};       ///< 1-based field number of the values (--column N)
    std::string columnName{};                  ///< header name of that field (--column NAME)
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

/// A value kept but worth the user's attention (outside 250-2500 ms).
struct ReadWarning {
    std::size_t line;     ///< 1-based line of the file
    std::string message;  ///< English, e.g. "value 3120 ms is outside the usual 250-2500 ms"
    double value = 0;     ///< the interval, ms
};

/// A stretch of the recording without beats, found in its time column.
struct RecordGap {
    std::size_t before = 0;  ///< intervals before the gap (so the gap follows interval `before`)
    std::size_t line = 0;    ///< 1-based line of the first value after the gap
    double seconds = 0;      ///< time missing: the step in time less the interval
};

/// Most warnings kept in RRSeries::warnings; RRSeries::warningCount counts them all.
inline constexpr std::size_t kMaxWarnings = 100;
/// Most header line texts kept in RRSeries::headers; RRSeries::headerLines counts them all.
inline constexpr std::size_t kMaxHeaderTexts = 16;
/// Longest text (bytes) kept of a header line or quoted in an error; longer ones end in "...".
inline constexpr std::size_t kMaxQuotedText = 120;
/// Longest line (bytes) the reader accepts; a record's lines are far shorter.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;
/// Lower and upper end of the usual range of an RR interval, ms; values outside get a warning.
inline constexpr double kUsualMinRR = 250;
inline constexpr double kUsualMaxRR = 2500;
/// Longest RR interval that can be a heartbeat at all, ms: a longer value is refused unless forced.
inline constexpr double kMaxPossibleRR = 60000;
/// A record of which more than this share lies outside the usual range is refused unless forced.
inline constexpr double kMaxOutsideShare = 0.2;
/// A record of at least this many values, each above the one before, is refused as beat times or
/// peak positions unless forced: RR intervals do not rise beat after beat for so long.
inline constexpr std::size_t kMinRisingRun = 16;
/// A step in the time column longer than the interval by more than this is a gap, s.
inline constexpr double kGapSeconds = 1.0;

/// A record read from a file, and what the reader did to get it.
struct RRSeries {
    std::vector<double> intervals;           ///< RR intervals in ms, in file order
    std::vector<std::uint32_t> lines;        ///< 1-based file line of each interval
    RRUnit unit = RRUnit::Milliseconds;      ///< unit the values were read in (never Auto)
    bool unitDetected = false;               ///< the reader chose the unit (median rule or header), no option
    std::size_t column = 1;                  ///< 1-based field the values were taken from
    std::string columnName;                  ///< header name of that field; empty when none
    FieldSeparator separator = FieldSeparator::Blank;
    bool decimalComma = false;               ///< some value was written with a decimal comma
    std::size_t lineCount = 0;               ///< lines in the file
    std::size_t firstDataLine = 0;           ///< 1-based line of the first value
    std::size_t lastDataLine = 0;            ///< 1-based line of the last value
    std::size_t commentLines = 0;            ///< lines starting with '#'
    std::size_t headerLines = 0;             ///< text lines before the first value
    std::size_t emptyLines = 0;              ///< lines holding only white space
    std::vector<std::string> headers;        ///< first kMaxHeaderTexts header lines, valid UTF-8
    std::vector<ReadWarning> warnings;       ///< the first kMaxWarnings warnings, in line order
    std::size_t warningCount = 0;            ///< all warnings, also those not kept

    InputKind input = InputKind::Intervals;  ///< what the values were: intervals, beat times, peaks
    RecordFormat format = RecordFormat::Text;
    double sampleRate = 0;                   ///< Hz of peak indices; 0 when none
    bool rowOrder = false;                   ///< several values per line, read in row order
    /// Numbers on the first data line when --column N read one of them, and without it they are
    /// read as one series in row order; 0 = not so.
    std::size_t rowOrderNumbers = 0;
    std::size_t timeColumn = 0;              ///< 1-based field of the time column; 0 when none
    std::vector<RecordGap> gaps;             ///< in record order
    bool forced = false;                     ///< analysed despite many values outside the usual range
    std::vector<ReadNote> notes;             ///< what the reader did on its own (not the warnings)
};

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

/// Fewest intervals a record must hold for the analysis: one window.
inline constexpr std::size_t kMinIntervals = 256;

/// Reads a record from a file path ("-" = standard input) into intervals in ms. Throws RRReadError.
RRSeries ReadRRFile(const std::string& path, const ReadOptions& options = {});

/// Reads a record from text already in memory into intervals in ms; `source` names it in
/// messages. Throws RRReadError.
RRSeries ReadRRText(std::string_view text, std::string_view source, const ReadOptions& options = {});

/// Throws RRReadError (TooFewIntervals, naming the column and unit read) when the record is
/// shorter than one analysis window; called where the analysis starts.
void RequireOneWindow(const RRSeries& series, std::string_view source);

/// For each gap, the index of the first interval after it (AnalysisOptions::gaps).
std::vector<std::size_t> GapStarts(const RRSeries& series);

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
