#pragma once

#include <string_view>

#include "cli/output_buffer.h"
#include "core/analysis.h"

namespace kest::cli {

/// Writes the results grid as tab-separated lines (headers, then one line per window), an empty
/// line, then the report, one line per memo line; the rows are formatted on up to `threads` threads.
void WriteTextReport(OutputBuffer& out, const Analysis& analysis, std::string_view decimalSeparator,
                     unsigned threads = 1);

}  // namespace kest::cli
