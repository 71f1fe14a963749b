#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "core/model/analysis.h"
#include "core/record/rr_series.h"

namespace kest {

/// Why an analysed record has no diagnosis: none of its windows could be averaged. Each window is
/// counted once, under the first reason that holds: it spans a gap, a factor is undefined, or its
/// runs count is below kMinStationaryRuns.
struct NoDiagnosis {
    std::size_t windows = 0;      ///< windows of the record (0 when it is shorter than one)
    std::size_t spanGap = 0;      ///< windows that span a gap of the recording
    std::size_t degenerate = 0;   ///< windows with an undefined factor
    std::size_t fewRuns = 0;      ///< windows with fewer than kMinStationaryRuns runs
    std::size_t gaps = 0;         ///< gaps of the record
    double longestGapSeconds = 0; ///< the longest of them (s); 0 when it has none
};

/// The reason `a` has no summary; nothing when it has one. `gaps` are the record's (s).
std::optional<NoDiagnosis> WhyNoDiagnosis(const Analysis& a, std::span<const RecordGap> gaps);

}  // namespace kest
