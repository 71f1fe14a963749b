#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/record_observer.h"

namespace kest::cli {

/// Runs the terminal front end on the arguments (without the program name); returns the exit
/// status: 0 on success, 1 when an input could not be analysed, 2 on a usage error.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// RunCli, with each record analysed shown to `observer` as well.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const RecordObserver& observer);

/// Whether neither the address space nor the data of the process is limited (RLIMIT_AS,
/// RLIMIT_DATA): only then may the heap take address space well ahead of what it holds.
bool MemoryUnlimited();

}  // namespace kest::cli
