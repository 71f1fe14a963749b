#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "core/base/extended.h"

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

/// The value of a statistic that has none (too few values, or no variation).
inline constexpr Extended kNoStatistic = std::numeric_limits<Extended>::quiet_NaN();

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

// The last steps from the sums are inline: where the count is a constant, as in the window
// analysis, the compiler computes the parts that depend only on it, and a division by a power of
// two becomes the multiplication by its inverse that gives the same bits.

/// MeanAndSD's last steps from its sums over n values: s1 = sum of x (unit), s2 = sum of x*x (unit^2).
inline MeanAndSDResult MeanAndSDFromSums(Extended s1, Extended s2, std::int64_t n) {
    if (n < 2) {
        return {n == 1 ? s1 : kNoStatistic, kNoStatistic};
    }
    const Extended d = static_cast<Extended>(n) * s2 - s1 * s1;
    const Extended sd = std::sqrt(d / static_cast<Extended>(n * (n - 1)));
    return {s1 / static_cast<Extended>(n), sd};
}

/// ARCoefficient's last steps from its sums over the n pairs (x[i], x[i+1]): sx = sum of x[i],
/// sy = sum of x[i+1], sxx = sum of x[i]*x[i], sxy = sum of x[i]*x[i+1]; NaN if undefined.
inline Extended ARCoefficientFromSums(Extended sx, Extended sy, Extended sxx, Extended sxy,
                                      std::int64_t n) {
    if (n < 2) {
        return kNoStatistic;
    }
    const auto en = static_cast<Extended>(n);
    const Extended p = sxy - (sx * sy) / en;
    const Extended q = sxx - (sx * sx) / en;
    if (q == 0) {
        return kNoStatistic;  // every predecessor equal: the regression has no slope
    }
    return p / q;
}

/// LinearTrend's last steps from its sums over t = 1..n: sx = sum of x (unit), stx = sum of t*x,
/// and the exact integers st = sum of t, stt = sum of t*t.
inline TrendResult LinearTrendFromSums(Extended sx, Extended stx, std::int64_t st, std::int64_t stt,
                                       std::int64_t n) {
    const auto en = static_cast<Extended>(n);
    if (n < 2) {
        return {kNoStatistic, kNoStatistic, n < 1 ? kNoStatistic : sx / en};
    }
    const auto est = static_cast<Extended>(st);
    const Extended slope = (stx - (est * sx) / en) / (static_cast<Extended>(stt) - (est * est) / en);
    const Extended mean = sx / en;
    const Extended intercept = sx / en - (slope * est) / en;
    return {intercept, slope, mean};
}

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
