#pragma once

#include <string_view>

#include "cli/output_buffer.h"
#include "core/analysis.h"
#include "core/rr_reader.h"

namespace kest::cli {

/// Writes the analysis as one UTF-8 JSON document (record, windows, summary, report); `series` is
/// the file's reading (null for the built-in record), `source` the record's name; the windows are
/// formatted on up to `threads` threads.
void WriteJsonReport(OutputBuffer& out, std::string_view source, const RRSeries* series,
                     const Analysis& analysis, std::string_view decimalSeparator,
                     unsigned threads = 1);

}  // namespace kest::cli
