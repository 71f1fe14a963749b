#pragma once

#include <span>
#include <vector>

namespace kest {

/// A cubic spline through (x[i], y[i]) on strictly rising, unevenly spaced knots, with the
/// not-a-knot end conditions (the third derivative is continuous at the second and the last but
/// one knot; de Boor, "A Practical Guide to Splines", 1978, ch. IV). Needs at least four knots; on
/// four it is the one cubic through them.
class CubicSpline {
public:
    /// Throws std::invalid_argument for fewer than four knots, sizes that differ, or knots that do
    /// not rise.
    CubicSpline(std::span<const double> x, std::span<const double> y);

    /// The spline's value at t; outside the knots the end pieces are extended.
    double operator()(double t) const;

    /// The values at the rising points `t`, in one pass over the pieces.
    void EvaluateRising(std::span<const double> t, std::span<double> out) const;

private:
    double Piece(std::size_t i, double t) const;

    std::vector<double> x_;
    // Piece i on [x[i], x[i+1]]: y[i] + b[i] u + c[i] u^2 + d[i] u^3 with u = t - x[i].
    std::vector<double> a_, b_, c_, d_;
};

}  // namespace kest
