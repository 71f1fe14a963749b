#pragma once

#include <ctime>
#include <optional>
#include <span>
#include <string>

#include "core/indices/indices.h"
#include "core/model/analysis.h"
#include "core/record/rr_series.h"
#include "core/store/examination.h"

namespace kest {

/// The results of `analysis`, as an examination stores them: the window counts, the diagnosis
/// (when any window is stationary), the RMSSD of `analysed` (ms, the series the analysis saw) and
/// the indices when they were computed. The terminal and the window store the same.
ExamResults ResultsOfAnalysis(const Analysis& analysis, std::span<const double> analysed,
                              const std::optional<HrvIndices>& indices);

/// The recording's local time a record states, "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS": an HRM
/// file's [Params] Date and StartTime, a wristband export's start time (unix seconds, in local
/// time); nullopt when it states none.
std::optional<std::string> RecordedTimeInRecord(const RRSeries& series);

/// `t` (unix seconds) in local time, "YYYY-MM-DDTHH:MM:SS".
std::string LocalTimeText(std::time_t t);

}  // namespace kest
