#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/reading/reading_context.h"

namespace kest {

/// The sections of an HRM file before its [HRData]: it keeps the Interval of [Params], which
/// says whether the data are R-R intervals or heart rates.
class HrmPrologue {
public:
    explicit HrmPrologue(const ReadingContext& context) : context_(context) {}

    /// Reads a trimmed line of the prologue, number `line`. Returns true when it opens [HRData]
    /// of R-R intervals; throws when the data are heart rates or of an unknown mode.
    bool Line(std::string_view text, std::size_t line);

private:
    void CheckIntervalMode() const;

    const ReadingContext& context_;
    bool params_ = false;
    std::optional<long> interval_;
    std::string intervalText_;
    std::size_t intervalLine_ = 0;
};

}  // namespace kest
