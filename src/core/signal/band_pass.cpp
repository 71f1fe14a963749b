#include "core/signal/band_pass.h"

#include <algorithm>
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

void ZeroPhaseBandPass(std::span<const float> samples, double rateHz, std::span<float> out) {
    const std::size_t n = std::min(samples.size(), out.size());
    if (n == 0) {
        return;
    }
    Section high{ButterworthHighPass(kBandLowHz, rateHz)};
    Section low{ButterworthLowPass(std::min(kBandHighHz, 0.45 * rateHz), rateHz)};
    // Forward: both sections in one loop, so their dependency chains overlap.
    high.Settle(samples[0]);
    low.Settle(0.0);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<float>(low.Step(high.Step(samples[i])));
    }
    // Backward over the forward output.
    high.Settle(out[n - 1]);
    low.Settle(0.0);
    for (std::size_t i = n; i-- > 0;) {
        out[i] = static_cast<float>(low.Step(high.Step(out[i])));
    }
}

}  // namespace kest
