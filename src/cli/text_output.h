#pragma once

#include <string>
#include <string_view>

#include "core/analysis.h"

namespace kest::cli {

/// The results grid as tab-separated lines (headers, then one line per window), an empty line,
/// then the report, one line per memo line.
std::string TextReport(const Analysis& analysis, std::string_view decimalSeparator);

}  // namespace kest::cli
