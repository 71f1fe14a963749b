#pragma once

// A synthetic ECG lead with known beat times, for the detector's tests and figures.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace kest::bench {

/// A stretch of a synthetic lead replaced by bad signal, s.
struct EcgStretch {
    enum class Kind : std::uint8_t { Flat, Saturated, Invalid, Noise };
    double start_s = 0;
    double end_s = 0;
    Kind kind = Kind::Flat;
};

struct SyntheticEcgOptions {
    double rateHz = 250;
    double seconds = 120;
    double meanRR_s = 0.85;
    double noise_mV = 0;        ///< white Gaussian noise, standard deviation
    double wander_mV = 0;       ///< baseline wander: a 0.25 Hz breath and a 0.05 Hz drift, each this high
    double mains_mV = 0;        ///< a 50 Hz hum
    bool inverted = false;
    std::size_t ectopicEvery = 0;  ///< every Nth beat premature and ventricular (0: none)
    double quantum_mV = 0;      ///< the ADC step (0: none)
    std::vector<EcgStretch> stretches;
    std::uint64_t seed = 1;
};

struct SyntheticEcg {
    std::vector<float> samples;     ///< mV
    std::vector<double> beats_s;    ///< R times, s from the first sample
    std::vector<bool> ectopic;      ///< per beat
    double railHigh_mV = 0;         ///< the value a saturated stretch is pinned at
};

namespace detail {

// Uniform in (0, 1) from the top 53 bits (std::mt19937_64's sequence is fixed by the standard; the
// library's distributions are not).
inline double Uniform(std::mt19937_64& rng) {
    return (static_cast<double>(rng() >> 11) + 0.5) * 0x1p-53;
}
inline double Gaussian(std::mt19937_64& rng) {
    const double u = Uniform(rng), v = Uniform(rng);
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

// One wave of the model: its angle, size and width (McSharry et al. 2003, Table 1).
struct Wave {
    double theta, a, b;
};
using Morphology = std::array<Wave, 5>;  // P, Q, R, S, T
inline constexpr Morphology kNormal = {{{-std::numbers::pi / 3, 1.2, 0.25},
                                        {-std::numbers::pi / 12, -5.0, 0.1},
                                        {0.0, 30.0, 0.1},
                                        {std::numbers::pi / 12, -7.5, 0.1},
                                        {std::numbers::pi / 2, 0.75, 0.4}}};
// A ventricular beat: no P wave, a wide R without Q or S, a T wave the other way.
inline constexpr Morphology kVentricular = {{{-std::numbers::pi / 3, 0.0, 0.25},
                                             {-std::numbers::pi / 12, 0.0, 0.1},
                                             {0.0, 4.0, 0.28},
                                             {std::numbers::pi / 12, 0.0, 0.1},
                                             {std::numbers::pi / 2, -1.0, 0.45}}};

}  // namespace detail

/// A synthetic lead by the dynamical model of McSharry, Clifford, Tarassenko & Smith (2003), "A
/// dynamical model for generating synthetic electrocardiogram signals", IEEE Trans Biomed Eng
/// 50(3):289-294: the trajectory turns round the limit cycle once per beat (theta = 0 at the R
/// wave) at the angular speed 2 pi / RR of the current interval, and
///   dz/dt = -sum_i a_i dtheta_i exp(-dtheta_i^2 / (2 b_i^2)) - z,
/// integrated by 4th-order Runge-Kutta at 2 kHz or finer, then scaled to -0.4..1.2 mV as the
/// paper's program does. The RR series is a mean with a 0.1 Hz and a 0.25 Hz wave (the paper's two
/// spectral peaks) and a small jitter. Baseline wander, mains and noise are added after the
/// scaling; noise stretches are band-limited, the same at every rate; ventricular beats come 35 % early with a compensating pause; stretches replace the
/// signal. The same options always give the same samples.
inline SyntheticEcg MakeSyntheticEcg(const SyntheticEcgOptions& o) {
    using detail::Morphology;
    std::mt19937_64 rng(o.seed);
    SyntheticEcg ecg;
    const double pi = std::numbers::pi;
    // The beats: R times and their morphologies, past both ends so the edges hold whole beats.
    std::vector<double> times;
    std::vector<bool> ventricular;
    {
        double t = -2.0 * o.meanRR_s;
        std::size_t k = 0;
        while (t < o.seconds + 2.0 * o.meanRR_s) {
            times.push_back(t);
            const bool v = o.ectopicEvery > 0 && k > 0 && k % o.ectopicEvery == 0;
            ventricular.push_back(v);
            double rr = o.meanRR_s * (1.0 + 0.04 * std::sin(2.0 * pi * 0.1 * t) +
                                      0.03 * std::sin(2.0 * pi * 0.25 * t) +
                                      0.01 * (2.0 * detail::Uniform(rng) - 1.0));
            // The interval before the next beat: short when the next is ventricular, long after one.
            const bool nextV = o.ectopicEvery > 0 && (k + 1) % o.ectopicEvery == 0;
            if (nextV) {
                rr *= 0.65;
            } else if (v) {
                rr *= 1.35;
            }
            t += rr;
            ++k;
        }
    }
    const auto n = static_cast<std::size_t>(std::floor(o.seconds * o.rateHz));
    const std::size_t sub = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(2000.0 / o.rateHz)));
    const double h = 1.0 / (o.rateHz * static_cast<double>(sub));
    std::size_t beat = 0;  // the interval [times[beat], times[beat + 1]) holds t
    const auto forcing = [&](double t) {
        while (beat + 2 < times.size() && t >= times[beat + 1]) {
            ++beat;
        }
        const double rr = times[beat + 1] - times[beat];
        const double phi = 2.0 * pi * (t - times[beat]) / rr;
        double f = 0;
        // The waves of this beat and of the next (its P and Q fall in this interval).
        for (int side = 0; side < 2; ++side) {
            const Morphology& m = ventricular[beat + static_cast<std::size_t>(side)] ? detail::kVentricular
                                                                                      : detail::kNormal;
            for (const detail::Wave& w : m) {
                const double d = phi - 2.0 * pi * side - w.theta;
                if (std::fabs(d) < 10.0 * w.b) {  // beyond, the wave's term is below 1e-21
                    f -= w.a * d * std::exp(-d * d / (2.0 * w.b * w.b));
                }
            }
        }
        return f;
    };
    std::vector<double> z(n);
    double zt = 0;
    const auto step = [&](double ti) {
        const double fm = forcing(ti + h / 2);
        const double k1 = forcing(ti) - zt;
        const double k2 = fm - (zt + h / 2 * k1);
        const double k3 = fm - (zt + h / 2 * k2);
        const double k4 = forcing(ti + h) - (zt + h * k3);
        zt += h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
    };
    // Settle the model over the beats before the record starts.
    const auto settle = static_cast<std::size_t>(-times.front() / h);
    for (std::size_t s = settle; s > 0; --s) {
        step(-static_cast<double>(s) * h);
    }
    for (std::size_t i = 0; i < n; ++i) {
        z[i] = zt;
        for (std::size_t s = 0; s < sub; ++s) {
            step(static_cast<double>(i) / o.rateHz + static_cast<double>(s) * h);
        }
    }
    double zmin = std::numeric_limits<double>::infinity(), zmax = -zmin;
    for (const double v : z) {
        zmin = std::min(zmin, v);
        zmax = std::max(zmax, v);
    }
    const double scale = zmax > zmin ? 1.6 / (zmax - zmin) : 1.0;
    ecg.samples.resize(n);
    const double phase = detail::Uniform(rng) * 2.0 * pi;
    for (std::size_t i = 0; i < n; ++i) {
        const double ti = static_cast<double>(i) / o.rateHz;
        double v = (z[i] - zmin) * scale - 0.4;
        if (o.inverted) {
            v = -v;
        }
        v += o.wander_mV * (std::sin(2.0 * pi * 0.25 * ti + phase) + std::sin(2.0 * pi * 0.05 * ti));
        v += o.mains_mV * std::sin(2.0 * pi * 50.0 * ti);
        if (o.noise_mV > 0) {
            v += o.noise_mV * detail::Gaussian(rng);
        }
        if (o.quantum_mV > 0) {
            v = std::round(v / o.quantum_mV) * o.quantum_mV;
        }
        ecg.samples[i] = static_cast<float>(v);
    }
    double top = 0;
    for (const float v : ecg.samples) {
        top = std::max(top, std::fabs(static_cast<double>(v)));
    }
    ecg.railHigh_mV = top + 1.0;
    for (const EcgStretch& s : o.stretches) {
        const auto from = static_cast<std::size_t>(std::max(0.0, std::ceil(s.start_s * o.rateHz)));
        const auto to = std::min(n, static_cast<std::size_t>(std::ceil(s.end_s * o.rateHz)));
        const float held = from > 0 && from < n ? ecg.samples[from - 1] : 0.0f;
        double noiseA = 0, noiseB = 0;
        for (std::size_t i = from; i < to; ++i) {
            switch (s.kind) {
                case EcgStretch::Kind::Flat: ecg.samples[i] = held; break;
                case EcgStretch::Kind::Saturated: ecg.samples[i] = static_cast<float>(ecg.railHigh_mV); break;
                case EcgStretch::Kind::Invalid: ecg.samples[i] = std::numeric_limits<float>::quiet_NaN(); break;
                case EcgStretch::Kind::Noise: {
                    // Motion and muscle noise of 1.5 mV with the same band at every rate: white
                    // at 250 Hz, interpolated between.
                    const double at = static_cast<double>(i) * 250.0 / o.rateHz;
                    const double f = at - std::floor(at);
                    if (i == from || std::floor(at) != std::floor(static_cast<double>(i - 1) * 250.0 / o.rateHz)) {
                        noiseA = i == from ? 1.5 * detail::Gaussian(rng) : noiseB;
                        noiseB = 1.5 * detail::Gaussian(rng);
                    }
                    ecg.samples[i] += static_cast<float>(noiseA + f * (noiseB - noiseA));
                    break;
                }
            }
        }
    }
    for (std::size_t k = 0; k < times.size(); ++k) {
        if (times[k] >= 0.0 && times[k] < static_cast<double>(n) / o.rateHz) {
            ecg.beats_s.push_back(times[k]);
            ecg.ectopic.push_back(ventricular[k]);
        }
    }
    return ecg;
}

}  // namespace kest::bench
