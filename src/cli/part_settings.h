#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/record/time_point.h"

namespace kest::cli {

/// What parts of a record to analyse, each as a record of its own: a range (--from, --to), named
/// segments (--segments), or the phases of an active orthostatic test (--protocol orthostatic).
struct PartSettings {
    std::optional<TimePoint> from;  ///< --from; none: the first beat
    std::optional<TimePoint> to;    ///< --to; none: the end
    std::vector<SegmentSpec> segments;  ///< --segments
    bool orthostatic = false;           ///< --protocol orthostatic
    std::optional<TimePoint> standAt;   ///< --stand-at; none: found
    double lyingSeconds = 300;          ///< --lying-phase
    double transitionSeconds = 60;      ///< --transition
    std::optional<double> standingSeconds;  ///< --stand-phase; none: to the end

    bool Range() const { return from.has_value() || to.has_value(); }
    bool Any() const { return Range() || !segments.empty() || orthostatic; }
};

}  // namespace kest::cli
