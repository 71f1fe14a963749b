#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kest {

/// Unit of the values in a record file.
enum class RRUnit {
    Auto,          ///< milliseconds, unless the median of the values is below 10 (then seconds)
    Milliseconds,  ///< values are ms
    Seconds,       ///< values are s, scaled to ms exactly in decimal
};

/// How the fields of the data lines are separated.
enum class FieldSeparator {
    Blank,      ///< spaces and/or tabs (also: one value per line)
    Comma,      ///< `,` (a comma is then never a decimal comma)
    Semicolon,  ///< `;`
};

/// What the caller fixes; everything else is found in the file.
struct ReadOptions {
    RRUnit unit = RRUnit::Auto;
    std::optional<std::size_t> column;  ///< 1-based field number of the RR values (--column N)
};

/// A value kept but worth the user's attention (e.g. outside 250-2500 ms).
struct ReadWarning {
    std::size_t line;     ///< 1-based line of the file
    std::string message;  ///< e.g. "value 3120 ms is outside 250-2500 ms"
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

/// A record read from a file, and what the reader did to get it.
struct RRSeries {
    std::vector<double> intervals;           ///< RR intervals in ms, in file order
    std::vector<std::uint32_t> lines;        ///< 1-based file line of each interval
    RRUnit unit = RRUnit::Milliseconds;      ///< unit the values were read in (never Auto)
    bool unitDetected = false;               ///< true when the median rule chose the unit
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
};

/// A record that cannot be read: where and why. what() is "FILE:LINE: message: 'text'"
/// (without ":LINE" when line is 0, without ": 'text'" when text is empty).
class RRReadError : public std::runtime_error {
public:
    RRReadError(std::string file, std::size_t line, std::string message, std::string text = {});

    const std::string& file() const noexcept { return file_; }
    std::size_t line() const noexcept { return line_; }  ///< 1-based; 0 = the whole file
    const std::string& message() const noexcept { return message_; }
    const std::string& text() const noexcept { return text_; }  ///< offending text, valid UTF-8

private:
    std::string file_;
    std::size_t line_;
    std::string message_;
    std::string text_;
};

/// Fewest intervals a record must hold: one analysis window.
inline constexpr std::size_t kMinIntervals = 256;

/// Reads a record (values in ms or s) from a file path ("-" = standard input) into ms.
/// Throws RRReadError.
RRSeries ReadRRFile(const std::string& path, const ReadOptions& options = {});

/// Reads a record (values in ms or s) from text already in memory into ms; `source` names it in
/// messages. Throws RRReadError.
RRSeries ReadRRText(std::string_view text, std::string_view source, const ReadOptions& options = {});

/// Name of the standard input in messages and RRReadError::file().
inline constexpr std::string_view kStdinName = "standard input";

}  // namespace kest
