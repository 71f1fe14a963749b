#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "core/analysis.h"

namespace kest::cli {

/// What the JSON document says of the record besides its intervals.
struct RecordInfo {
    std::string source = "built-in";
};

/// Writes the analysis as one UTF-8 JSON document (record, windows, summary, report).
void WriteJsonReport(std::ostream& out, const RecordInfo& record, const Analysis& analysis,
                     std::string_view decimalSeparator);

}  // namespace kest::cli
