#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/analysis.h"

namespace kest::cli {

/// The header row of the study summary (no line end).
std::string SummaryCsvHeader();

/// One study-summary row for a record (no line end). Numbers always use a point, whatever the
/// locale, since the comma separates the fields; factors are printed so they read back exactly.
std::string SummaryCsvRow(std::string_view file, const Analysis& analysis);

/// The study-summary row of a file that could not be analysed (no line end): the file, empty
/// results, and in the last column the reason, after "line N: " when it concerns one line.
std::string SummaryCsvFailureRow(std::string_view file, std::size_t line, std::string_view message);

/// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view text);

}  // namespace kest::cli
