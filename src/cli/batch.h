#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/options.h"

namespace kest::cli {

/// Writes the output of every file, in the order given, or of the built-in record when there is
/// none; returns the exit status: 0, or 1 when a file could not be analysed. A file that fails
/// keeps its place in the output. Throws OutputError when the output cannot be written.
int AnalyseRecords(const std::vector<std::string>& files, const Settings& settings, std::ostream& out,
                   std::ostream& err);

}  // namespace kest::cli
