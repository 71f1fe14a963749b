#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kest::cli {

/// Whether the arguments ask for a command of the examination store: their first word that is
/// not an option (nor the value of --db) is "subject" or "exam".
bool IsStoreCommand(const std::vector<std::string>& args);

/// Runs a command of the examination store (subject add|list|export|import|delete, exam
/// save|list|show|history|delete); returns the exit status: 0 done, 1 refused or failed (nothing
/// written), 2 a usage error.
int RunStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kest::cli
