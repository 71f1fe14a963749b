#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/reading/reading_context.h"
#include "core/record/rr_series.h"

namespace kest {

/// The sections of an HRM file before its [HRData]: it keeps the Interval of [Params], which
/// says whether the data are R-R intervals or heart rates.
class HrmPrologue {
public:
    explicit HrmPrologue(const ReadingContext& context) : context_(context) {}

    /// Reads a trimmed line of the prologue, number `line`. Returns true when it opens [HRData]
    /// of R-R intervals; throws when the data are heart rates or of an unknown mode.
    bool Line(std::string_view text, std::size_t line);

    /// The record's start from Date=YYYYMMDD and StartTime=HH:MM:SS[.f] of [Params], when both
    /// are there and name a real date and time.
    std::optional<RecordStart> Start() const;

private:
    void CheckIntervalMode() const;

    const ReadingContext& context_;
    bool params_ = false;
    std::optional<long> interval_;
    std::string intervalText_;
    std::size_t intervalLine_ = 0;
    std::string date_;
    std::string startTime_;
};

}  // namespace kest
