#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "core/base/extended.h"

namespace kest {

/// Number of intervals in the built-in record.
inline constexpr std::size_t kBuiltInIntervals = 625;

/// The built-in record: 625 successive RR intervals in ms.
extern const std::array<double, kBuiltInIntervals> RRRecord;

/// Total duration of a record in s: the sum of interval/1000 in record order, each step a double.
double RecordDuration(std::span<const double> rr);

}  // namespace kest
