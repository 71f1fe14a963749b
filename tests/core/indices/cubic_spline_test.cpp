/*
 * Checks a cubic spline against cubics it must reproduce, against values computed elsewhere, and
 * against itself when a rising list of points is evaluated in one call. Points outside the knots
 * are included, where the end pieces carry on. The constructor throws on knots and values it
 * cannot fit.
 */
#include "core/indices/cubic_spline.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using kest::CubicSpline;

// Not-a-knot splines reproduce any cubic exactly, whatever the spacing of the knots.
TEST(CubicSpline, ReproducesCubicsOnUnevenKnots) {
    struct Cubic {
        double c0, c1, c2, c3;
        double operator()(double t) const { return c0 + t * (c1 + t * (c2 + t * c3)); }
    };
    const std::vector<double> knots = {0.0, 0.3, 1.7, 2.0, 4.1, 4.2, 7.5};
    for (const Cubic p : {Cubic{5, 0, 0, 0}, Cubic{1, -2, 0, 0}, Cubic{0, 1, 3, 0}, Cubic{2, -1, 0.5, -0.25}}) {
        std::vector<double> y;
        for (const double x : knots) y.push_back(p(x));
        const CubicSpline s(knots, y);
        // -1 and 8 lie outside the knots, and 4.15 sits in the narrow interval between 4.1 and
        // 4.2.
        for (const double t : {-1.0, 0.1, 1.0, 2.05, 4.15, 6.0, 8.0}) {
            // The tolerance grows with the value but keeps a floor: 1e-10 where the cubic is 0,
            // about 1e-8 where it is -102.
            EXPECT_NEAR(s(t), p(t), 1e-10 * (1 + std::abs(p(t)))) << "t = " << t;
        }
    }
}

// Values of a not-a-knot spline through data that is no polynomial, computed independently
// (SciPy's CubicSpline with its default end conditions), inside and outside the knots.
TEST(CubicSpline, MatchesKnownValues) {
    struct Case {
        std::vector<double> x, y;
        std::vector<std::pair<double, double>> at;
    };
    const std::vector<Case> cases = {
        {{0, 0.7, 1.5, 2.1, 3.4, 4.0, 5.5},
         {3.0, -1.0, 2.5, 0.5, 4.0, 1.0, -2.0},
         {{0.35, -1.003490108817136}, {1.0, 0.5595058833900294}, {2.0, 0.7759096852780807},
          {3.0, 3.2277393694589893}, {3.7, 3.0040190248938763}, {5.0, -4.8381891881884584},
          {6.0, 8.581257718755353}, {-0.5, 19.940332781405946}}},
        // Four knots: the one cubic through them.
        {{0, 1, 3, 4.5}, {1, 2, 0, 5}, {{0.5, 1.9312169312169316}, {2.0, 0.8201058201058202}, {4.0, 2.0793650793650795}}},
    };
    for (const Case& c : cases) {
        const CubicSpline s(c.x, c.y);
        for (const auto& [t, v] : c.at) EXPECT_NEAR(s(t), v, 1e-12 * (1 + std::abs(v))) << "t = " << t;
        // The knots themselves are met.
        for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_NEAR(s(c.x[i]), c.y[i], 1e-12);
    }
}

TEST(CubicSpline, EvaluateRisingAgreesWithSingleValues) {
    const std::vector<double> x = {0, 0.7, 1.5, 2.1, 3.4, 4.0, 5.5};
    const std::vector<double> y = {3.0, -1.0, 2.5, 0.5, 4.0, 1.0, -2.0};
    const CubicSpline s(x, y);
    std::vector<double> t;
    // Steps of 0.25 are exact in binary, so the points land on the knots 0, 1.5, 4 and 5.5 without
    // drift, and pass both ends.
    for (double v = -0.25; v < 6; v += 0.25) t.push_back(v);
    std::vector<double> out(t.size());
    s.EvaluateRising(t, out);
    // Compared exactly, so both ways of evaluating must round alike.
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(out[i], s(t[i])) << "t = " << t[i];
}

TEST(CubicSpline, RefusesTooFewOrUnorderedKnots) {
    // One knot short of the four that the last case above fits.
    const std::vector<double> three = {0, 1, 2};
    EXPECT_THROW(CubicSpline(three, three), std::invalid_argument);
    // A repeated knot would leave an interval of zero width.
    const std::vector<double> repeated = {0, 1, 1, 2};
    EXPECT_THROW(CubicSpline(repeated, repeated), std::invalid_argument);
    const std::vector<double> four = {0, 1, 2, 3};
    EXPECT_THROW(CubicSpline(four, three), std::invalid_argument);
}

}  // namespace
