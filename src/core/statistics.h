#pragma once

#include <cstdint>
#include <span>

#include "extended.h"

namespace kest {

/// Mean and sample standard deviation of a series.
struct MeanAndSDResult {
    Extended Mean;  ///< in the series' unit
    Extended SD;    ///< sample SD (divisor N-1), in the series' unit
};

/// Least-squares line x[i] = Slope * (i + 1) + Intercept, and the series' mean.
struct TrendResult {
    Extended Intercept;  ///< in the series' unit
    Extended Slope;      ///< series' unit per sample
    Extended Mean;       ///< in the series' unit
};

/// Mean and sample SD from the raw sums of x and x*x (one pass); SD is NaN below 2 values.
MeanAndSDResult MeanAndSD(std::span<const double> x);

/// First-order autoregression coefficient b1 (slope of x[i+1] on x[i]), no unit; NaN if undefined.
Extended ARCoefficient(std::span<const double> x);

/// Least-squares straight line of the series against the sample number 1..N.
TrendResult LinearTrend(std::span<const double> x);

/// Median of the series (a sorted copy; the even case halves the middle pair's sum); NaN if empty.
double Median(std::span<const double> x);

/// Runs of the `segments` 16-value segment means about their median (2..segments); reads only the
/// first 16*segments values. Throws std::invalid_argument if segments < 2 or the series is short.
std::int32_t RunsCount(std::span<const double> x, std::int32_t segments);

/// Values per segment of RunsCount.
inline constexpr std::int32_t kRunsSegmentLength = 16;

}  // namespace kest
