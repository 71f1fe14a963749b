#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/model/analysis.h"

namespace kest::cli {

/// The header row of the study summary (no line end): the result columns, then `added` (the
/// options' columns, each after a comma), and last `error`, whatever the options add.
std::string SummaryCsvHeader(std::string_view added = {});

/// One study-summary row for a record (no line end): the results, `added` (the options' fields,
/// each after a comma) and an empty error. Numbers always use a point, whatever the locale, since
/// the comma separates the fields; factors are printed so they read back exactly.
std::string SummaryCsvRow(std::string_view file, const Analysis& analysis, std::string_view added = {});

/// The study-summary row of a file that could not be analysed (no line end): the file, empty
/// results, `added` (the options' fields, empty), and in the last column the reason, after
/// "line N: " when it concerns one line.
std::string SummaryCsvFailureRow(std::string_view file, std::size_t line, std::string_view message,
                                 std::string_view added = {});

/// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view text);

}  // namespace kest::cli
