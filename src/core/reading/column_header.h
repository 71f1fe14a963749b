#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reading/reading_reasons.h"
#include "core/reading/record_layout.h"
#include "core/reading/rr_reader.h"

namespace kest {

/// The header line that names a record's columns.
struct ColumnHeader {
    std::size_t line = 0;
    FieldSeparator separator = FieldSeparator::Blank;
    std::vector<std::string> names;   ///< unquoted, as written
    std::vector<ColumnName> kinds;
    std::size_t rrCount = 0;          ///< names of RR intervals
    std::size_t rrIndex = 0;          ///< 0-based field of the first of them
    std::optional<std::size_t> timeIndex;
    std::optional<std::size_t> heartRateIndex;  ///< 0-based field of the first heart-rate name
    bool indented = false;            ///< the line began with a blank: a margin, not an empty field
    bool namesSomething() const { return rrCount != 0 || timeIndex.has_value(); }
};

/// Takes the text line `fields` (on `line`, under `sep`) as a header where it names columns, into
/// `header`: a later header line (a row of units, say) does not undo one that named the columns.
void TakeHeaderLine(std::optional<ColumnHeader>& header, std::size_t line, FieldSeparator sep,
                    const std::vector<std::string_view>& fields, const ReadOptions& options);

/// The header's names joined by " | ", each made safe, for messages.
std::string JoinNames(const std::vector<std::string>& names);

/// Whether every field of a line is a number (or empty).
bool AllNumbers(std::string_view line, FieldSeparator separator);

/// The separator of a line before the data. `commaPair`: the line is a lone "digits,digits"
/// whose comma could be either a decimal comma or a field separator; `commaInFields`: numbers
/// separated by blanks hold commas, which cannot then be separators.
struct LineSeparator {
    FieldSeparator separator = FieldSeparator::Blank;
    bool commaPair = false;
    bool commaInFields = false;
};

/// The separator of a line before the data, under the options and the header so far.
LineSeparator SeparatorFor(std::string_view line, const ReadOptions& options, const std::optional<ColumnHeader>& header);

/// The column the user chose or a header named, if any is known yet (1-based).
std::optional<std::size_t> KnownColumn(const ReadOptions& options, const std::optional<ColumnHeader>& header);

/// A refusal in a record's first lines may come from a preamble: a report or export that holds
/// its table of RR values further down, under a header naming them. The first refusal within
/// this many lines is held while the lines after it are searched for such a header; the reading
/// starts again there, or the refusal stands.
inline constexpr std::size_t kPreambleLines = 500;

/// Whether a line is the header of a table of RR values: two or more names, none of them a
/// number, exactly one naming RR intervals (or one the name asked for with --column NAME).
bool IsTableHeader(std::string_view line, const ReadOptions& options);

}  // namespace kest
