#pragma once

#include <string>

#include "cli/part_settings.h"

namespace CLI {
class App;
}

namespace kest::cli {

/// The options of the parts of a record as the command line gives them, before their checks.
struct PartValues {
    std::string from;
    std::string to;
    std::string segments;
    std::string protocol;
    std::string standAt;
    std::string lyingPhase;
    std::string transition;
    std::string standPhase;
};

/// Declares --from, --to, --segments, --protocol, --stand-at, --lying-phase, --transition and
/// --stand-phase.
void DeclarePartOptions(CLI::App& app, PartValues& values);

/// The parts asked for; throws CLI::ValidationError for a malformed time or a clash of options.
PartSettings PartSettingsFrom(const CLI::App& app, const PartValues& values);

}  // namespace kest::cli
