#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/indices/index_value.h"

namespace kest {

/// The Poincaré plot of RR[i+1] against RR[i] (M. Brennan, M. Palaniswami, P. Kamen, IEEE Trans.
/// Biomed. Eng. 48:1342-1347, 2001).
struct PoincareIndices {
    IndexValue sd1;          ///< ms, sample SD (divisor N-2) of (x1 - x2)/sqrt 2
    IndexValue sd2;          ///< ms, sample SD of (x1 + x2)/sqrt 2
    IndexValue sd1sd2;       ///< SD1 / SD2
    IndexValue ellipseArea;  ///< ms^2, pi SD1 SD2
};

/// Detrended fluctuation analysis (C.-K. Peng et al., Chaos 5:82-87, 1995).
struct DfaIndices {
    IndexValue alpha1;  ///< log-log slope of F(n) over n = 4..16
    IndexValue alpha2;  ///< log-log slope of F(n) over n = 16..64
};

/// Box sizes of the short-term and long-term DFA exponents, every whole n in each range.
inline constexpr std::size_t kDfaShortFrom = 4, kDfaShortTo = 16;
inline constexpr std::size_t kDfaLongFrom = 16, kDfaLongTo = 64;

/// SD1, SD2, their ratio and the ellipse area of RR intervals (ms); need three intervals.
PoincareIndices ComputePoincare(std::span<const double> rr);

/// The DFA fluctuation F(n): the series' mean removed and summed, cut into floor(N/n) boxes of n
/// from the start, a least-squares line removed from each, and the root mean square of all the
/// residuals. Needs 3 <= n <= N.
double DfaFluctuation(std::span<const double> integrated, std::size_t n);

/// The mean-removed running sum of the series (the DFA profile).
std::vector<double> DfaProfile(std::span<const double> x);

/// α1 and α2 of RR intervals: each needs a box of its largest size (N >= 16, N >= 64).
DfaIndices ComputeDfa(std::span<const double> rr);

}  // namespace kest
