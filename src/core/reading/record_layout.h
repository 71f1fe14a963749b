#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reading/reading_reasons.h"

namespace kest {

/// The fields of one line under a separator, in order. Blank separation runs together; ',', ';'
/// and tab end one field each, so an empty cell is a field; a field in double quotes may hold the
/// separator. Fields are trimmed of blanks; trailing empty fields do not count.
class FieldCursor {
public:
    FieldCursor(std::string_view line, FieldSeparator separator) : rest_(line), sep_(separator) {}
    /// The next field (with its quotes, if any), or false when none is left.
    bool Next(std::string_view& field);

private:
    std::string_view rest_;
    FieldSeparator sep_;
    bool done_ = false;
};

/// The character that ends a field under a separator other than Blank.
inline char SeparatorChar(FieldSeparator s) {
    return s == FieldSeparator::Comma ? ',' : s == FieldSeparator::Semicolon ? ';' : '\t';
}

/// Number of fields of a line, trailing empty ones not counted.
std::size_t CountFields(std::string_view line, FieldSeparator separator);

/// Field `column` (1-based) of a trimmed line, found without splitting the rest of it. Returns
/// the field's number of fields seen: `column` when found, else the line's field count (then
/// `field` is untouched).
std::size_t PickField(std::string_view line, FieldSeparator separator, std::size_t column,
                      std::string_view& field);

/// The fields of a header line: as FieldCursor gives them, except that with blank separation a
/// bracketed unit stays with the name before it ("Time (s)  RR (ms)" is two fields).
std::vector<std::string_view> HeaderFields(std::string_view line, FieldSeparator separator);

/// What a column's header name says.
struct ColumnName {
    bool interval = false;  ///< RR, RRi, NN, PP, PPI, IBI, "RR-interval", "inter-beat interval" ...
    bool time = false;      ///< time, timestamp, offset, t ...
    bool heartRate = false; ///< HR, heart rate, pulse, bpm: beats per minute, not intervals
    RRUnit unit = RRUnit::Auto;  ///< from "[ms]", "(s)", "_ms", "_s"; Auto when the name gives none
};

/// Reads a header name; case, blanks, '-', '_', '.' and brackets do not count.
ColumnName ReadColumnName(std::string_view name);

/// Whether a header name is `wanted` (as given to --column NAME): equal ignoring case and
/// surrounding blanks and quotes.
bool NameMatches(std::string_view name, std::string_view wanted);

/// The separator a line shows: ';', else tab, else ',', else blanks.
FieldSeparator SeparatorOfLine(std::string_view line);

/// Whether a line is one number with one comma between digits ("1,812"), which reads both as a
/// decimal comma and as two fields.
bool IsCommaPair(std::string_view line);

/// A "key: value" or "key = value" line of a header stating the sample rate ("Fs: 500",
/// "Sampling rate = 250 Hz"); the rate in Hz, or nothing.
std::optional<double> SampleRateStated(std::string_view line);

/// A "unit: ..." header line: Seconds or Milliseconds, or for "index"/"samples" Auto with
/// `peaks` set; nothing when the line is not one.
struct StatedUnit {
    RRUnit unit = RRUnit::Auto;
    bool peaks = false;
};
std::optional<StatedUnit> UnitStated(std::string_view line);

/// A clock time "HH:MM:SS(.fff)" or a date-time "YYYY-MM-DDTHH:MM:SS(.fff)" (also with a blank
/// for T) as seconds since midnight; nothing when the text is not one.
std::optional<double> ClockSeconds(std::string_view text);

}  // namespace kest
