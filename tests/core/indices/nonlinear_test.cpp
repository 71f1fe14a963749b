#include "core/indices/nonlinear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/indices/sample_entropy.h"
#include "core/indices/time_domain.h"
#include "index_expectations.h"

namespace {

using kest::Undefined;
using kest::testing::ExpectIndex;
using kest::testing::Is;
using kest::testing::Not;

std::vector<double> Alternating(double a, double b, std::size_t n) {
    std::vector<double> x;
    for (std::size_t i = 0; i < n; ++i) x.push_back(i % 2 == 0 ? a : b);
    return x;
}

// Uniform noise in [lo, hi), rounded to `quantum` (0: not rounded), from the raw bits of a
// generator whose sequence the standard fixes.
std::vector<double> Noise(std::size_t n, std::uint64_t seed, double lo, double hi, double quantum) {
    std::mt19937_64 rng(seed);
    std::vector<double> x;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = lo + (hi - lo) * static_cast<double>(rng() >> 11) * 0x1p-53;
        x.push_back(quantum > 0 ? std::round(v / quantum) * quantum : v);
    }
    return x;
}

TEST(Poincare, ClosedFormAndKnownValues) {
    // Alternating: x1 + x2 is constant, so SD2 = 0 and the ratio is undefined; SD1 is SDSD/sqrt 2.
    const std::vector<double> alt = Alternating(800, 900, 10);
    const kest::PoincareIndices a = kest::ComputePoincare(alt);
    ExpectIndex(a.sd1, Is(std::sqrt((9.0 * 100 * 100 - 100.0 * 100 / 9) / 8) / std::sqrt(2.0)), "alternating SD1");
    ExpectIndex(a.sd2, Is(0), "alternating SD2");
    ExpectIndex(a.sd1sd2, Not(Undefined::ConstantSeries), "alternating SD1/SD2");
    ExpectIndex(a.ellipseArea, Is(0), "alternating area");

    const std::vector<double> mixed = {800, 850, 780, 900, 910, 830, 850};
    const kest::PoincareIndices m = kest::ComputePoincare(mixed);
    ExpectIndex(m.sd1, Is(53.1820771814465), "mixed SD1");
    ExpectIndex(m.sd2, Is(46.77962519445119), "mixed SD2");
    ExpectIndex(m.sd1sd2, Is(53.1820771814465 / 46.77962519445119), "mixed SD1/SD2");
    ExpectIndex(m.ellipseArea, Is(3.141592653589793 * 53.1820771814465 * 46.77962519445119), "mixed area");

    const std::vector<double> two = {800, 900};
    ExpectIndex(kest::ComputePoincare(two).sd1, Not(Undefined::TooShort), "two intervals");
}

// White noise has no correlations: F(n) grows as n^0.5.
TEST(Dfa, WhiteNoiseHasExponentNearOneHalf) {
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        const std::vector<double> x = Noise(20000, seed, 700, 900, 0);
        const kest::DfaIndices d = kest::ComputeDfa(x);
        ExpectIndex(d.alpha1, Is(0.5, 0.12), "alpha1, seed " + std::to_string(seed));
        ExpectIndex(d.alpha2, Is(0.5, 0.12), "alpha2, seed " + std::to_string(seed));
    }
}

// A random walk integrates once more: F(n) grows as n^1.5.
TEST(Dfa, RandomWalkHasExponentNearThreeHalves) {
    std::vector<double> x = Noise(20000, 7, -10, 10, 0);
    for (std::size_t i = 1; i < x.size(); ++i) x[i] += x[i - 1];
    const kest::DfaIndices d = kest::ComputeDfa(x);
    ExpectIndex(d.alpha1, Is(1.5, 0.1), "alpha1");
    ExpectIndex(d.alpha2, Is(1.5, 0.1), "alpha2");
}

// F(n) by hand: y = 1, 3, 0, 4 (one box of 4): the line through it is 2 + 0.6 u with
// u = -1.5..1.5, residuals -0.1, 1.3, -2.3, 1.1.
TEST(Dfa, FluctuationOfOneBox) {
    const std::vector<double> y = {1, 3, 0, 4, 99};  // the 99 is past the last whole box
    const double f = kest::DfaFluctuation(y, 4);
    EXPECT_NEAR(f, std::sqrt((0.01 + 1.69 + 5.29 + 1.21) / 4), 1e-15);
}

TEST(Dfa, UndefinedExponents) {
    const kest::DfaIndices shortRecord = kest::ComputeDfa(Noise(40, 1, 700, 900, 1));
    EXPECT_TRUE(shortRecord.alpha1.defined());
    ExpectIndex(shortRecord.alpha2, Not(Undefined::TooShort), "alpha2 of 40");
    ExpectIndex(kest::ComputeDfa(Noise(15, 1, 700, 900, 1)).alpha1, Not(Undefined::TooShort), "alpha1 of 15");
    const kest::DfaIndices constant = kest::ComputeDfa(std::vector<double>(100, 900.0));
    ExpectIndex(constant.alpha1, Not(Undefined::ConstantSeries), "constant alpha1");
    ExpectIndex(constant.alpha2, Not(Undefined::ConstantSeries), "constant alpha2");
}

// The definition, pair by pair.
kest::TemplateMatches BruteForce(const std::vector<double>& x, double r) {
    kest::TemplateMatches m;
    const std::size_t count = x.size() - 2;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (std::fabs(x[i] - x[j]) < r && std::fabs(x[i + 1] - x[j + 1]) < r) {
                ++m.m;
                m.mPlus1 += std::fabs(x[i + 2] - x[j + 2]) < r;
            }
        }
    }
    return m;
}

// The fast count against the definition: whole-ms records (the dense count table), records of few
// values (ties everywhere), unrounded values (the candidate scan, and the sparse counts), and a
// tolerance that equals a difference exactly (strictly below r only).
TEST(SampleEntropy, FastCountEqualsThePairwiseDefinition) {
    struct Case {
        const char* name;
        std::vector<double> x;
        double r;
    };
    std::vector<double> withTrend = Noise(1500, 5, -30, 30, 1);
    for (std::size_t i = 0; i < withTrend.size(); ++i) withTrend[i] += 800 + 0.2 * static_cast<double>(i);
    const std::vector<Case> cases = {
        {"whole ms", Noise(2000, 1, 700, 900, 1), 12.3},
        {"whole ms, wide r", Noise(2000, 2, 700, 900, 1), 60},
        {"whole ms with a trend", withTrend, 9.5},
        {"few values", Noise(1000, 3, 0, 4, 1), 1.5},
        {"exact r", Noise(1000, 4, 0, 20, 1), 3},
        {"unrounded", Noise(1500, 6, 700, 900, 0), 10},
        // More distinct values than the dense table takes, and wide candidate windows: the
        // sparse counts.
        {"unrounded, many values", Noise(6000, 9, 700, 900, 0), 30},
        {"128 Hz clock", Noise(1500, 8, 600, 1000, 1000.0 / 128), 20},
        {"hand fixture", {1, 2, 1, 2, 1, 3}, 0.5},
    };
    for (const Case& c : cases) {
        const kest::TemplateMatches want = BruteForce(c.x, c.r);
        const kest::TemplateMatches got = kest::CountTemplateMatches(c.x, c.r);
        EXPECT_EQ(got.m, want.m) << c.name;
        EXPECT_EQ(got.mPlus1, want.mPlus1) << c.name;
    }
    // The hand fixture: templates 0 and 2 match at both lengths, 1 and 3 only at length 2.
    const std::vector<double> hand = {1, 2, 1, 2, 1, 3};
    EXPECT_EQ(kest::CountTemplateMatches(hand, 0.5).m, 2u);
    EXPECT_EQ(kest::CountTemplateMatches(hand, 0.5).mPlus1, 1u);
}

TEST(SampleEntropy, KnownValues) {
    // Periodic series: every template that matches at length 2 also matches at 3, so A = B.
    ExpectIndex(kest::SampleEntropy(Alternating(800, 900, 50)), Is(0), "alternating");
    // Noise: -ln(A/B) of the pairwise counts, with r = 0.2 SDNN.
    const std::vector<double> x = Noise(3000, 11, 700, 900, 1);
    const kest::TemplateMatches m = BruteForce(x, 0.2 * kest::SampleSD(x));
    ExpectIndex(kest::SampleEntropy(x), Is(-std::log(static_cast<double>(m.mPlus1) / static_cast<double>(m.m))),
                "uniform noise");
}

TEST(SampleEntropy, UndefinedCases) {
    ExpectIndex(kest::SampleEntropy(std::vector<double>{800, 900, 850}), Not(Undefined::TooShort), "three");
    ExpectIndex(kest::SampleEntropy(std::vector<double>(100, 900.0)), Not(Undefined::ConstantSeries), "constant");
    // Distinct, far-apart values: no template is within 0.2 SDNN of another.
    ExpectIndex(kest::SampleEntropy(std::vector<double>{100, 900, 300, 1500, 700, 1200}),
                Not(Undefined::NoMatches), "no matches");
}

}  // namespace
