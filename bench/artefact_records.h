#pragma once

// Realistic synthetic RR records with known artefacts, for the artefact tests and benchmarks:
// a drifting rhythm with respiratory and slower (Mayer wave) modulation, at rest or in exercise,
// into which missed, extra, ectopic and misplaced beats are injected at a chosen rate.
//
// Deterministic: the noise is formed from std::mt19937_64's raw output (its sequence is fixed by
// the C++ standard), never through a library distribution.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace kest::bench {

/// Condition of the simulated subject.
enum class Condition { Rest, Exercise };

/// What was injected where: the intervals of the corrupted record that make up one artefact.
enum class InjectedKind { Missed, Extra, Ectopic, Misplaced };

struct Injected {
    InjectedKind kind;
    std::size_t first;  ///< first interval of the artefact in the corrupted record
    std::size_t count;  ///< 1 (missed) or 2 (extra: the two pieces; ectopic, misplaced: the pair)
};

struct CorruptedRecord {
    std::vector<double> clean;      ///< the record before the injection, ms
    std::vector<double> corrupted;  ///< with the artefacts, ms
    std::vector<Injected> injected;
};

class Noise {
public:
    explicit Noise(std::uint64_t seed) : rng_(seed) {}
    /// Uniform in [0, 1) from the top 53 bits.
    double Uniform() { return static_cast<double>(rng_() >> 11) * 0x1p-53; }
    /// Standard normal by the Box-Muller transform.
    double Normal() {
        const double u = 1.0 - Uniform();
        const double v = Uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
    }

private:
    std::mt19937_64 rng_;
};

/// A clean RR record (ms, rounded to 1 ms as a chest strap gives them) of `beats` intervals.
/// Rest: about 900 ms drifting by +-60 ms, respiratory modulation of 25-45 ms at 10-16 breaths a
/// minute, Mayer waves near 0.1 Hz. Moderate exercise: 560 ms falling to 450 ms as the load
/// rises, weak respiratory modulation (5-9 ms) at 22-30 breaths a minute.
inline std::vector<double> CleanRhythm(Condition condition, std::size_t beats, std::uint64_t seed) {
    Noise noise(seed);
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const bool rest = condition == Condition::Rest;
    std::vector<double> rr;
    rr.reserve(beats);
    double t = 0;            // s
    double breathPhase = 0;  // rad
    double mayerPhase = noise.Uniform() * kTwoPi;
    double walk = 0;         // slow random drift, ms
    const double driftPhase = noise.Uniform() * kTwoPi;
    for (std::size_t i = 0; i < beats; ++i) {
        const double progress = static_cast<double>(i) / static_cast<double>(beats);
        walk = 0.995 * walk + (rest ? 2.0 : 0.6) * noise.Normal();
        double base;
        double breathAmp;
        double breathRate;  // breaths per minute
        if (rest) {
            base = 900.0 + 60.0 * std::sin(kTwoPi * t / 400.0 + driftPhase) + walk;
            breathAmp = 35.0 + 10.0 * std::sin(kTwoPi * t / 170.0);
            breathRate = 13.0 + 3.0 * std::sin(kTwoPi * t / 230.0 + driftPhase);
        } else {
            base = 560.0 - 110.0 * progress + 10.0 * std::sin(kTwoPi * t / 90.0 + driftPhase) + walk;
            breathAmp = 7.0 + 2.0 * std::sin(kTwoPi * t / 60.0);
            breathRate = 26.0 + 4.0 * std::sin(kTwoPi * t / 75.0);
        }
        const double mayer = (rest ? 15.0 : 2.0) * std::sin(mayerPhase);
        const double v = base + breathAmp * std::sin(breathPhase) + mayer +
                         (rest ? 6.0 : 1.5) * noise.Normal();
        const double value = std::round(std::clamp(v, 300.0, 1800.0));
        rr.push_back(value);
        const double dt = value / 1000.0;
        t += dt;
        breathPhase += kTwoPi * breathRate / 60.0 * dt;
        mayerPhase += kTwoPi * 0.1 * dt;
    }
    return rr;
}

/// Injects artefacts into `clean` at about `rate` of its beats (kinds in turn, positions random
/// but at least 8 intervals apart, none in the first or last 4): a missed beat merges two
/// intervals; an extra beat splits one at 20-80 % of its length; an ectopic beat comes 25-40 %
/// early with a full compensatory pause; a misplaced beat is 15-30 % early or late.
inline CorruptedRecord InjectArtefacts(const std::vector<double>& clean, double rate,
                                       std::uint64_t seed) {
    Noise noise(seed ^ 0x9e3779b97f4a7c15ULL);
    CorruptedRecord r;
    r.clean = clean;
    const std::size_t n = clean.size();
    // Mean gap between artefacts; each gap at least 8 intervals.
    const double meanGap = 1.0 / rate;
    std::size_t next = 4 + static_cast<std::size_t>(noise.Uniform() * meanGap);
    std::size_t kindTurn = 0;
    r.corrupted.reserve(n + n / 10);
    for (std::size_t i = 0; i < n;) {
        if (i != next || i + 6 >= n) {
            r.corrupted.push_back(clean[i]);
            ++i;
            continue;
        }
        const auto kind = static_cast<InjectedKind>(kindTurn++ % 4);
        const std::size_t at = r.corrupted.size();
        std::size_t used = 1;
        switch (kind) {
            case InjectedKind::Missed:
                r.corrupted.push_back(clean[i] + clean[i + 1]);
                r.injected.push_back({kind, at, 1});
                used = 2;
                break;
            case InjectedKind::Extra: {
                const double f = 0.2 + 0.6 * noise.Uniform();
                const double piece = std::round(clean[i] * f);
                r.corrupted.push_back(piece);
                r.corrupted.push_back(clean[i] - piece);
                r.injected.push_back({kind, at, 2});
                break;
            }
            case InjectedKind::Ectopic:
            case InjectedKind::Misplaced: {
                double shift;
                if (kind == InjectedKind::Ectopic) {
                    shift = -(0.25 + 0.15 * noise.Uniform());
                } else {
                    shift = (noise.Uniform() < 0.5 ? -1.0 : 1.0) * (0.15 + 0.15 * noise.Uniform());
                }
                const double moved = std::round(clean[i] * shift);
                r.corrupted.push_back(clean[i] + moved);
                r.corrupted.push_back(clean[i + 1] - moved);
                r.injected.push_back({kind, at, 2});
                used = 2;
                break;
            }
        }
        i += used;
        const double gap = meanGap * (0.5 + noise.Uniform());
        next = i + std::max<std::size_t>(8, static_cast<std::size_t>(gap));
    }
    return r;
}

}  // namespace kest::bench

// ---------------------------------------------------------------------------------------------
// Scoring a detection against what was injected.

#include <span>

#include "core/artefacts/artefacts.h"

namespace kest::bench {

/// How a detection did on one corrupted record.
struct DetectionScore {
    std::size_t injected = 0;       ///< artefacts injected
    std::size_t found = 0;          ///< of them, those with a flag on one of their intervals
    std::size_t cleanIntervals = 0; ///< intervals that belong to no injected artefact
    std::size_t cleanFlagged = 0;   ///< of them, those flagged

    DetectionScore& operator+=(const DetectionScore& o) {
        injected += o.injected;
        found += o.found;
        cleanIntervals += o.cleanIntervals;
        cleanFlagged += o.cleanFlagged;
        return *this;
    }
};

inline DetectionScore ScoreDetection(const CorruptedRecord& r, std::span<const Artefact> flags) {
    DetectionScore s;
    std::vector<std::uint8_t> flagged(r.corrupted.size(), 0);
    for (const Artefact& a : flags) flagged[a.interval] = 1;
    std::vector<std::uint8_t> injected(r.corrupted.size(), 0);
    for (const Injected& in : r.injected) {
        bool hit = false;
        for (std::size_t k = in.first; k < in.first + in.count; ++k) {
            injected[k] = 1;
            hit = hit || flagged[k] != 0;
        }
        ++s.injected;
        s.found += hit ? 1 : 0;
    }
    for (std::size_t k = 0; k < flagged.size(); ++k) {
        if (injected[k]) continue;
        ++s.cleanIntervals;
        s.cleanFlagged += flagged[k];
    }
    return s;
}

}  // namespace kest::bench
