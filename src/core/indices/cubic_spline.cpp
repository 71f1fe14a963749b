#include "core/indices/cubic_spline.h"

#include <algorithm>
#include <stdexcept>

namespace kest {

CubicSpline::CubicSpline(std::span<const double> x, std::span<const double> y)
    : x_(x.begin(), x.end()), a_(y.begin(), y.end()) {
    const std::size_t n = x.size();
    if (n != y.size()) throw std::invalid_argument("CubicSpline: x and y differ in length");
    if (n < 4) throw std::invalid_argument("CubicSpline: fewer than four knots");
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!(x[i + 1] > x[i])) throw std::invalid_argument("CubicSpline: knots do not rise");
    }
    std::vector<double> h(n - 1), slope(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        h[i] = x[i + 1] - x[i];
        slope[i] = (y[i + 1] - y[i]) / h[i];
    }
    // Second derivatives m[1..n-2] from the continuity of the first derivative at the inner knots,
    //   h[i-1] m[i-1] + 2 (h[i-1] + h[i]) m[i] + h[i] m[i+1] = 6 (slope[i] - slope[i-1]),
    // with m[0] and m[n-1] eliminated by the not-a-knot conditions
    //   (m[1] - m[0]) / h[0] = (m[2] - m[1]) / h[1], and the same at the other end.
    const std::size_t k = n - 2;  // unknowns m[1..n-2], held at 0..k-1
    std::vector<double> lower(k), diag(k), upper(k), rhs(k);
    for (std::size_t j = 0; j < k; ++j) {
        const std::size_t i = j + 1;
        lower[j] = h[i - 1];
        diag[j] = 2 * (h[i - 1] + h[i]);
        upper[j] = h[i];
        rhs[j] = 6 * (slope[i] - slope[i - 1]);
    }
    {
        const double h0 = h[0], h1 = h[1];
        diag[0] = (h0 + h1) * (h0 + 2 * h1) / h1;
        upper[0] = (h1 * h1 - h0 * h0) / h1;
        const double a = h[n - 3], b = h[n - 2];
        diag[k - 1] = (a + b) * (2 * a + b) / a;
        lower[k - 1] = (a * a - b * b) / a;
    }
    // Thomas algorithm; the system is diagonally dominant for any positive spacing.
    for (std::size_t j = 1; j < k; ++j) {
        const double w = lower[j] / diag[j - 1];
        diag[j] -= w * upper[j - 1];
        rhs[j] -= w * rhs[j - 1];
    }
    std::vector<double> m(n);
    m[k] = rhs[k - 1] / diag[k - 1];
    for (std::size_t j = k - 1; j-- > 0;) m[j + 1] = (rhs[j] - upper[j] * m[j + 2]) / diag[j];
    m[0] = m[1] - h[0] * (m[2] - m[1]) / h[1];
    m[n - 1] = m[n - 2] + h[n - 2] * (m[n - 2] - m[n - 3]) / h[n - 3];

    b_.resize(n - 1);
    c_.resize(n - 1);
    d_.resize(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        b_[i] = slope[i] - h[i] * (2 * m[i] + m[i + 1]) / 6;
        c_[i] = m[i] / 2;
        d_[i] = (m[i + 1] - m[i]) / (6 * h[i]);
    }
}

double CubicSpline::Piece(std::size_t i, double t) const {
    const double u = t - x_[i];
    return a_[i] + u * (b_[i] + u * (c_[i] + u * d_[i]));
}

double CubicSpline::operator()(double t) const {
    const auto it = std::upper_bound(x_.begin() + 1, x_.end() - 1, t);
    return Piece(static_cast<std::size_t>(it - x_.begin()) - 1, t);
}

void CubicSpline::EvaluateRising(std::span<const double> t, std::span<double> out) const {
    std::size_t i = 0;
    const std::size_t last = x_.size() - 2;
    for (std::size_t s = 0; s < t.size(); ++s) {
        while (i < last && t[s] >= x_[i + 1]) ++i;
        out[s] = Piece(i, t[s]);
    }
}

}  // namespace kest
