#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/language.h"
#include "core/model/analysis.h"

namespace kest {

/// The summary report, one string per memo line (UTF-8, tabs kept), in Russian or English; empty
/// when no window is stationary.
std::vector<std::string> ReportLines(const Analysis& analysis, std::string_view decimalSeparator,
                                     Language language = Language::Russian);

}  // namespace kest
