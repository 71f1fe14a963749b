#include "core/signal/band_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace kest {
namespace {

constexpr double kButterworthQ = std::numbers::sqrt2 / 2.0;

// The bilinear transform's shared denominator for a 2nd-order section with Q = 1/sqrt(2).
Biquad WithPoles(double k) {
    const double norm = 1.0 / (1.0 + k / kButterworthQ + k * k);
    Biquad f;
    f.a1 = 2.0 * (k * k - 1.0) * norm;
    f.a2 = (1.0 - k / kButterworthQ + k * k) * norm;
    f.b0 = norm;  // scaled by the caller
    return f;
}

// A section's state for a constant input x held forever: y = H(1) x.
struct Section {
    Biquad f;
    double s1 = 0, s2 = 0;
    void Settle(double x) {
        const double gain = (f.b0 + f.b1 + f.b2) / (1.0 + f.a1 + f.a2);
        const double y = gain * x;
        s1 = y - f.b0 * x;
        s2 = f.b2 * x - f.a2 * y;
    }
    double Step(double x) {
        const double y = f.b0 * x + s1;
        s1 = f.b1 * x - f.a1 * y + s2;
        s2 = f.b2 * x - f.a2 * y;
        return y;
    }
};

}  // namespace

Biquad ButterworthLowPass(double cutoffHz, double rateHz) {
    const double k = std::tan(std::numbers::pi * cutoffHz / rateHz);
    Biquad f = WithPoles(k);
    f.b0 = k * k * f.b0;
    f.b1 = 2.0 * f.b0;
    f.b2 = f.b0;
    return f;
}

Biquad ButterworthHighPass(double cutoffHz, double rateHz) {
    const double k = std::tan(std::numbers::pi * cutoffHz / rateHz);
    Biquad f = WithPoles(k);
    f.b1 = -2.0 * f.b0;
    f.b2 = f.b0;
    return f;
}

namespace {

// The band-pass's two sections over one direction of a stretch, in one loop so that their
// dependency chains overlap. `at(i)` reads the i-th input of the direction, `put(i, y)` writes.
struct Pass {
    Section high, low;
    void Settle(double x) {
        high.Settle(x);
        low.Settle(0.0);  // the high-pass's steady output for a constant input
    }
    double Step(double x) { return low.Step(high.Step(x)); }
};

// A long stretch is filtered as kLanes pieces at once, each starting kWarmSeconds early from the
// steady state of the sample there: their chains are independent, so the processor overlaps them
// (a section's recursion is latency-bound). The early start leaves a difference from the one-piece
// filter below exp(-2.2 * kWarmSeconds), the decay of the 0.5 Hz high-pass, some 1e-8 of the
// signal: below a float's resolution.
constexpr std::size_t kLanes = 4;
constexpr double kWarmSeconds = 8.0;

template <typename In, typename Out>
void RunDirection(const Pass& design, std::size_t n, std::size_t warm, In in, Out out) {
    const std::size_t piece = (n + kLanes - 1) / kLanes;
    if (n < kLanes * 4 * warm || piece <= warm) {
        Pass p = design;
        p.Settle(in(0));
        for (std::size_t i = 0; i < n; ++i) {
            out(i, p.Step(in(i)));
        }
        return;
    }
    std::array<Pass, kLanes> lanes;
    std::array<std::size_t, kLanes> start{};
    for (std::size_t j = 0; j < kLanes; ++j) {
        lanes[j] = design;
        start[j] = j * piece;
        lanes[j].Settle(in(j == 0 ? 0 : start[j] - warm));
    }
    // Warm-up: every lane but the first runs in from `warm` samples before its piece; the first
    // stays in its steady state at its first sample.
    for (std::size_t t = 0; t < warm; ++t) {
        for (std::size_t j = 1; j < kLanes; ++j) {
            lanes[j].Step(in(start[j] - warm + t));
        }
    }
    const std::size_t last = n - start[kLanes - 1];  // the last piece may be shorter
    for (std::size_t t = 0; t < last; ++t) {
        for (std::size_t j = 0; j < kLanes; ++j) {
            out(start[j] + t, lanes[j].Step(in(start[j] + t)));
        }
    }
    for (std::size_t t = last; t < piece; ++t) {
        for (std::size_t j = 0; j + 1 < kLanes; ++j) {
            out(start[j] + t, lanes[j].Step(in(start[j] + t)));
        }
    }
}

}  // namespace

void ZeroPhaseBandPass(std::span<const float> samples, double rateHz, std::span<float> out) {
    const std::size_t n = std::min(samples.size(), out.size());
    if (n == 0) {
        return;
    }
    const Pass design{Section{ButterworthHighPass(kBandLowHz, rateHz)},
                      Section{ButterworthLowPass(std::min(kBandHighHz, 0.45 * rateHz), rateHz)}};
    const auto warm = static_cast<std::size_t>(kWarmSeconds * rateHz);
    float* o = out.data();
    const float* x = samples.data();
    RunDirection(design, n, warm, [x](std::size_t i) { return static_cast<double>(x[i]); },
                 [o](std::size_t i, double y) { o[i] = static_cast<float>(y); });
    // Backward over the forward output, in place.
    RunDirection(design, n, warm, [o, n](std::size_t i) { return static_cast<double>(o[n - 1 - i]); },
                 [o, n](std::size_t i, double y) { o[n - 1 - i] = static_cast<float>(y); });
}

}  // namespace kest
