#include "core/signal/band_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace kest {
namespace {

// The gain of the band-pass for a sine of hz at rate, measured in the middle of 20 s, and the
// shift of its peaks in samples (zero phase: none).
struct Response {
    double gain;
    double shift;
};

Response Measure(double hz, double rate) {
    const auto n = static_cast<std::size_t>(20.0 * rate);
    std::vector<float> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    }
    ZeroPhaseBandPass(x, rate, y);
    double in = 0, out = 0, cross = 0;
    for (std::size_t i = n / 4; i < 3 * n / 4; ++i) {
        in += static_cast<double>(x[i]) * x[i];
        out += static_cast<double>(y[i]) * y[i];
        cross += static_cast<double>(x[i]) * y[i];
    }
    const double gain = std::sqrt(out / in);
    // cos(phase) from the correlation; a zero-phase filter keeps it at 1.
    const double cosPhase = cross / std::sqrt(in * out);
    return {gain, std::acos(std::clamp(cosPhase, -1.0, 1.0)) / (2.0 * std::numbers::pi * hz) * rate};
}

TEST(ZeroPhaseBandPass, KeepsTheQrsBandAtEveryRate) {
    for (const double rate : {100.0, 128.0, 250.0, 360.0, 1000.0, 10'000.0}) {
        SCOPED_TRACE(rate);
        for (const double hz : {3.0, 10.0, 17.0}) {
            const Response r = Measure(hz, rate);
            // Flat through the QRS band; at 17 Hz the 4th-order edge at 30 Hz takes up to 10 %.
            EXPECT_NEAR(r.gain, hz < 15 ? 1.0 : 0.94, hz < 15 ? 0.03 : 0.05) << hz << " Hz";
            EXPECT_LT(r.shift, 0.05) << hz << " Hz";
        }
        EXPECT_LT(Measure(0.05, rate).gain, 0.02);  // baseline wander
        if (rate >= 250) {
            EXPECT_LT(Measure(100.0, rate).gain, 0.12);  // muscle noise
        }
    }
}

TEST(ZeroPhaseBandPass, StartsWithoutATransient) {
    // A constant lead far from zero: the high-pass starts settled, so the output is zero throughout.
    std::vector<float> x(2500, 3.0f), y(2500);
    ZeroPhaseBandPass(x, 250, y);
    for (const float v : y) {
        ASSERT_NEAR(v, 0.0f, 1e-4f);
    }
}

// A long lead is filtered in pieces side by side; across a piece's border its output is that of
// filtering a short stretch round the border in one go.
TEST(ZeroPhaseBandPass, LongLeadsFilteredInPiecesAgreeAcrossTheBorders) {
    constexpr double kRate = 250;
    const auto n = static_cast<std::size_t>(200 * kRate);  // pieces of 50 s
    std::vector<float> x(n), y(n);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / kRate;
        x[i] = static_cast<float>(std::sin(2 * std::numbers::pi * 1.1 * t) + 2.0 * std::sin(0.3 * t) +
                                  static_cast<double>(state >> 8) * 0x1p-24);
    }
    ZeroPhaseBandPass(x, kRate, y);
    for (const double border : {50.0, 100.0, 150.0}) {
        SCOPED_TRACE(border);
        const auto from = static_cast<std::size_t>((border - 30) * kRate);
        const auto to = static_cast<std::size_t>((border + 30) * kRate);
        std::vector<float> part(to - from);
        ZeroPhaseBandPass(std::span<const float>(x).subspan(from, to - from), kRate, part);
        for (auto i = static_cast<std::size_t>((border - 10) * kRate); i < static_cast<std::size_t>((border + 10) * kRate); ++i) {
            ASSERT_NEAR(y[i], part[i - from], 2e-5f) << i;
        }
    }
}

}  // namespace
}  // namespace kest
