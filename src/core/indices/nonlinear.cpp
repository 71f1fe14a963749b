/*
 * Computes the Poincaré plot measures and the two scaling exponents of detrended fluctuation
 * analysis (DFA). For DFA, the intervals become a cumulative profile, DfaFluctuation measures its
 * scatter about a line in each box, and DfaExponent fits the growth of that scatter with box size.
 * ComputeDfa screens out short and constant records before any fit.
 */
#include "core/indices/nonlinear.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/extended.h"
#include "core/indices/time_domain.h"

namespace kest {

PoincareIndices ComputePoincare(std::span<const double> rr) {
    PoincareIndices p;
    const IndexValue none = IndexValue::None(Undefined::TooShort);
    p = {none, none, none, none};
    // Three intervals give two points of the plot, the fewest that have a sample deviation.
    if (rr.size() < 3) return p;
    const std::size_t m = rr.size() - 1;
    std::vector<double> minus(m), plus(m);
    for (std::size_t i = 0; i < m; ++i) {
        // Rotates the point (rr[i], rr[i+1]) by 45 degrees: 800 and 860 ms give -42.4 across the
        // identity line and 1173.8 along it.
        minus[i] = (rr[i] - rr[i + 1]) / std::numbers::sqrt2;
        plus[i] = (rr[i] + rr[i + 1]) / std::numbers::sqrt2;
    }
    const double sd1 = SampleSD(minus);
    const double sd2 = SampleSD(plus);
    p.sd1 = IndexValue::Of(sd1);
    p.sd2 = IndexValue::Of(sd2);
    p.sd1sd2 = sd2 == 0 ? IndexValue::None(Undefined::ConstantSeries) : IndexValue::Of(sd1 / sd2);
    p.ellipseArea = IndexValue::Of(std::numbers::pi * sd1 * sd2);
    return p;
}

// Running sum of the deviations from the mean: 800, 820, 780 has mean 800 and gives 0, 20, 0.
// Needs at least one value, as the mean divides by the count.
std::vector<double> DfaProfile(std::span<const double> x) {
    Extended sum = 0;
    for (const double v : x) sum += v;
    const Extended mean = sum / static_cast<Extended>(x.size());
    std::vector<double> y(x.size());
    Extended run = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        run += x[i] - mean;
        y[i] = static_cast<double>(run);
    }
    return y;
}

double DfaFluctuation(std::span<const double> y, std::size_t n) {
    // Whole boxes only: 100 values with n = 16 make 6 boxes, and the last 4 values are left out.
    // There must be at least one box, and n must be 2 or more so that suu isn't zero.
    const std::size_t boxes = y.size() / n;
    // The line's abscissa is the sample number within the box, centred: u = i - (n-1)/2, so the
    // residuals' squares sum to sum(d^2) - sum(d)^2/n - sum(u d)^2/sum(u^2) for d = y - any constant.
    const double centre = static_cast<double>(n - 1) / 2;
    std::vector<double> u(n);
    double suu = 0;
    for (std::size_t i = 0; i < n; ++i) {
        u[i] = static_cast<double>(i) - centre;
        suu += u[i] * u[i];
    }
    Extended residuals = 0;
    for (std::size_t b = 0; b < boxes; ++b) {
        // One pass over the box, on its values less the first (small numbers, so the sums of
        // squares keep their digits); Sum(u) = 0 separates the mean from the slope.
        const double* box = y.data() + b * n;
        const double base = box[0];
        double s1 = 0, s2 = 0, su = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double d = box[i] - base;
            s1 += d;
            s2 += d * d;
            su += u[i] * d;
        }
        // Rounding can push a near-zero remainder below 0, hence the clamp. With n = 4 and d = 0,
        // 1, 0, 1: 2 - 4/4 - 1/5 = 0.8.
        residuals += std::max(0.0, s2 - s1 * s1 / static_cast<double>(n) - su * su / suu);
    }
    return static_cast<double>(std::sqrt(residuals / static_cast<Extended>(boxes * n)));
}

namespace {

// Least-squares slope of log F(n) on log n over n = from..to.
IndexValue DfaExponent(std::span<const double> y, std::size_t from, std::size_t to) {
    Extended sx = 0, sy = 0, sxx = 0, sxy = 0;
    const auto count = static_cast<Extended>(to - from + 1);
    for (std::size_t n = from; n <= to; ++n) {
        const double f = DfaFluctuation(y, n);
        // Zero has no logarithm, so a single such box size leaves the whole exponent undefined;
        // the negated test also catches NaN.
        if (!(f > 0)) return IndexValue::None(Undefined::ZeroFluctuation);
        const Extended lx = std::log(static_cast<Extended>(n));
        const Extended ly = std::log(static_cast<Extended>(f));
        sx += lx;
        sy += ly;
        sxx += lx * lx;
        sxy += lx * ly;
    }
    // Needs at least two box sizes, or the denominator is zero.
    return IndexValue::Of(static_cast<double>((sxy - sx * sy / count) / (sxx - sx * sx / count)));
}

}  // namespace

DfaIndices ComputeDfa(std::span<const double> rr) {
    if (rr.size() < kDfaShortTo) {
        const IndexValue none = IndexValue::None(Undefined::TooShort);
        return {none, none};
    }
    const std::vector<double> y = DfaProfile(rr);
    // Tested on the intervals themselves, since rounding in the profile could leave a tiny
    // fluctuation.
    const bool constant = SampleSD(rr) == 0;
    const auto exponent = [&](std::size_t from, std::size_t to) {
        // Length is tested first, so a constant record that reaches only the short range reports
        // ConstantSeries for alpha1 and TooShort for alpha2.
        if (rr.size() < to) return IndexValue::None(Undefined::TooShort);
        if (constant) return IndexValue::None(Undefined::ConstantSeries);
        return DfaExponent(y, from, to);
    };
    return {exponent(kDfaShortFrom, kDfaShortTo), exponent(kDfaLongFrom, kDfaLongTo)};
}

}  // namespace kest
