#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/rr_reader.h"

namespace kest::cli {

/// Renders the analysis as one UTF-8 JSON document (record, windows, summary, report); `series`
/// is the file's reading (null for the built-in record), `source` the record's name.
std::string JsonReport(std::string_view source, const RRSeries* series, const Analysis& analysis,
                       std::string_view decimalSeparator);

/// Joins rendered documents into one JSON array, one element per record.
std::string JsonArray(const std::vector<std::string>& documents);

}  // namespace kest::cli
