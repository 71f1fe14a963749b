#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace kest::bench {

/// Beats in the synthetic 24-hour record (about 10,000 windows).
inline constexpr std::size_t kDayBeats = 100'000;

/// A deterministic synthetic RR record in whole ms: a day-night swing, a slow drift, a respiratory
/// wave and correlated noise, kept inside 300..2000 ms. The same (beats, seed) always gives the same
/// values: std::mt19937_64's sequence is fixed by the C++ standard and the noise is formed from its
/// raw output, not through a library distribution (their algorithms differ between libraries).
inline std::vector<double> SyntheticRecord(std::size_t beats, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<double> rr;
    rr.reserve(beats);
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const double phase = static_cast<double>(seed % 1000) / 1000.0 * kTwoPi;
    double noise = 0.0;
    for (std::size_t i = 0; i < beats; ++i) {
        const double t = static_cast<double>(i);
        // Uniform in [-1, 1) from the top 53 bits.
        const double u = static_cast<double>(rng() >> 11) * 0x1p-52 - 1.0;
        noise = 0.8 * noise + 22.0 * u;
        const double day = 150.0 * std::cos(kTwoPi * t / static_cast<double>(kDayBeats) + phase);
        const double drift = 70.0 * std::sin(kTwoPi * t / 3100.0 + phase);
        const double breath = 28.0 * std::sin(kTwoPi * t / 4.7);
        // Now and then a burst of strong variation, so that some windows are not stationary.
        const double burst = (i / 1500) % 7 == 3 ? 3.0 * noise : 0.0;
        const double v = std::round(850.0 + day + drift + breath + noise + burst);
        rr.push_back(std::fmin(2000.0, std::fmax(300.0, v)));
    }
    return rr;
}

}  // namespace kest::bench
