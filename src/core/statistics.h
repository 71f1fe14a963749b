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

/// MeanAndSD's last steps from its sums over n values: s1 = sum of x (unit), s2 = sum of x*x (unit^2).
MeanAndSDResult MeanAndSDFromSums(Extended s1, Extended s2, std::int64_t n);

/// ARCoefficient's last steps from its sums over the n pairs (x[i], x[i+1]): sx = sum of x[i],
/// sy = sum of x[i+1], sxx = sum of x[i]*x[i], sxy = sum of x[i]*x[i+1]; NaN if undefined.
Extended ARCoefficientFromSums(Extended sx, Extended sy, Extended sxx, Extended sxy, std::int64_t n);

/// LinearTrend's last steps from its sums over t = 1..n: sx = sum of x (unit), stx = sum of t*x,
/// and the exact integers st = sum of t, stt = sum of t*t.
TrendResult LinearTrendFromSums(Extended sx, Extended stx, std::int64_t st, std::int64_t stt,
                                std::int64_t n);

/// Values per segment of RunsCount.
inline constexpr std::int32_t kRunsSegmentLength = 16;

/// RunsCount's segment mean from the segment's running sum (a double, in the series' unit).
inline double SegmentMean(double segmentSum) {
    return static_cast<double>(static_cast<Extended>(segmentSum) / kRunsSegmentLength);
}

/// RunsCount's last steps on the segment means: 1 + the consecutive pairs of means that enclose
/// their median (a closed interval); 0 for no means.
std::int32_t RunsAboutMedian(std::span<const double> means);

}  // namespace kest
