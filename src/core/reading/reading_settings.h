#pragma once

#include "core/reading/rr_reader.h"
#include "core/record/rr_series.h"
#include "core/record/run_settings.h"

namespace kest {

/// How `series` was read with `options`: what the reader found, beside the options as given.
RunSettings::Reading ReadingSettingsOf(const ReadOptions& options, const RRSeries& series);

}  // namespace kest
