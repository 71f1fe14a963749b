#pragma once

#include <string>

#include "cli/artefact_output.h"
#include "cli/options.h"
#include "core/record/run_settings.h"
#include "core/record/rr_record.h"
#include "core/record/time_point.h"

namespace kest::cli {

/// The settings of one analysis: the run's `settings`, the reading of its file (`series`, null for
/// the built-in record), the artefacts found in what was analysed, and the part of the record
/// analysed (null: the whole record).
RunSettings RunSettingsOf(const Settings& settings, const RRSeries* series, const ArtefactRun& artefacts,
                          const RunSettings::Segment* segment);

/// A time as the command line takes it back: the same fields (minutes and seconds of two digits),
/// with '+' if it had one.
std::string TimePointText(const TimePoint& point);

}  // namespace kest::cli
