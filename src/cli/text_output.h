#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output_buffer.h"
#include "core/base/language.h"
#include "core/model/analysis.h"

namespace kest::cli {

/// Appends the grid lines of `windows` (eleven tab-separated cells each) to `out`.
void AppendGridLines(std::string& out, std::span<const WindowResult> windows,
                     std::string_view decimalSeparator);

/// The grid's line of headers, tab-separated.
std::string GridHeaderLine();

/// Writes the results grid as tab-separated lines (headers, then one line per window), an empty
/// line, then the report, one line per memo line. With `gridWritten` the headers (GridHeaderLine)
/// and every window's grid line (AppendGridLines) are written to `out` already, and the rest
/// follows. `extraReportLines` follow the report's usual lines (e.g. that the series was corrected).
void WriteTextReport(OutputBuffer& out, const Analysis& analysis, std::string_view decimalSeparator,
                     bool gridWritten = false,
                     std::span<const std::string> extraReportLines = {},
                     Language language = Language::Russian);

}  // namespace kest::cli
