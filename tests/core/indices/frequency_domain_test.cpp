#include "core/indices/frequency_domain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "index_expectations.h"

namespace {

using kest::SpectralIndices;
using kest::Undefined;
using kest::testing::ExpectIndex;
using kest::testing::Is;
using kest::testing::Not;

struct Wave {
    double amplitude;  // ms
    double frequency;  // Hz
};

// Intervals whose values lie exactly on base + sum of sines at their own beat times
// t[i] = t[i-1] + rr[i] (t[0] = 0): rr[i] = v(t[i-1] + rr[i]), solved by fixed-point iteration.
std::vector<double> Modulated(double base, std::vector<Wave> waves, std::size_t n) {
    const auto v = [&](double tMs) {
        double s = base;
        for (const Wave& w : waves) s += w.amplitude * std::sin(2 * std::numbers::pi * w.frequency * tMs / 1000);
        return s;
    };
    std::vector<double> rr;
    double t = 0;
    rr.push_back(v(0));
    for (std::size_t i = 1; i < n; ++i) {
        double x = base;
        for (int it = 0; it < 100; ++it) x = v(t + x);
        rr.push_back(x);
        t += x;
    }
    return rr;
}

// On-bin frequencies of the 256 s window: 26/256 Hz in LF, 51/256 Hz in HF.
constexpr double kLfWave = 26.0 / 256;
constexpr double kHfWave = 51.0 / 256;

TEST(Spectrum, SinesGiveTheirPowerAndPeakInTheirBands) {
    // A sine of amplitude A has the power A^2/2 (ms^2): 1250 for 50 ms, 450 for 30 ms.
    const std::vector<double> rr = Modulated(1000, {{50, kLfWave}, {30, kHfWave}}, 1200);
    const kest::FrequencyDomainIndices f = kest::ComputeFrequencyDomain(rr);
    double span = 0;
    for (std::size_t i = 1; i < rr.size(); ++i) span += rr[i] / 1000;
    for (const auto& [name, s] : {std::pair{"Welch", f.welch}, std::pair{"Lomb-Scargle", f.lombScargle}}) {
        const std::string n = name;
        ExpectIndex(s.lf, Is(1250, 0.02), n + " LF");
        ExpectIndex(s.hf, Is(450, 0.02), n + " HF");
        // Welch's bins hold the sines' frequencies; the Lomb-Scargle frequencies k/T come within
        // half a step of them.
        const double tolerance = name == std::string("Welch") ? 1e-12 : 0.5 / span / kHfWave;
        ExpectIndex(s.lfPeak, Is(kLfWave, name == std::string("Welch") ? 1e-12 : 0.5 / span / kLfWave), n + " LF peak");
        ExpectIndex(s.hfPeak, Is(kHfWave, tolerance), n + " HF peak");
        EXPECT_LT(*s.vlf.value, 5) << n;
        ExpectIndex(s.lfHf, Is(1250.0 / 450, 0.04), n + " LF/HF");
        ExpectIndex(s.lfNu, Is(100 * 1250.0 / 1700, 0.02), n + " LFnu");
        EXPECT_NEAR(*s.lfNu.value + *s.hfNu.value, 100, 1e-9) << n;
        EXPECT_NEAR(*s.total.value, *s.vlf.value + *s.lf.value + *s.hf.value, 1e-9) << n;
    }
}

// Long records take the Lomb-Scargle sums from the nonuniform FFT: the same spectrum as the sums
// term by term, to about 12 digits.
TEST(Spectrum, LongLombScargleAgreesWithTheDirectSums) {
    std::vector<double> rr = Modulated(800, {{40, 0.1}, {25, 0.3}, {60, 0.01}}, 6000);
    for (std::size_t i = 0; i < rr.size(); ++i) rr[i] = std::round(rr[i] + static_cast<double>((i * 37) % 11) - 5);
    const kest::Spectrum fast = kest::LombScargleSpectrum(rr, 0.4);
    ASSERT_GT(static_cast<double>(rr.size() * fast.frequency.size()), kest::kDirectLombScargleTerms);
    std::vector<double> t(rr.size(), 0.0), x(rr.size());
    double mean = 0;
    for (const double v : rr) mean += v / static_cast<double>(rr.size());
    for (std::size_t i = 0; i < rr.size(); ++i) {
        if (i > 0) t[i] = t[i - 1] + rr[i] / 1000;
        x[i] = rr[i] - mean;
    }
    const std::vector<double> direct = kest::LombScarglePower(t, x, 1 / t.back(), fast.frequency.size());
    const double rate = static_cast<double>(rr.size() - 1) / t.back();
    double peak = 0;
    for (const double p : direct) peak = std::max(peak, 2 * p / rate);
    for (std::size_t k = 0; k < direct.size(); ++k) {
        EXPECT_NEAR(fast.density[k], 2 * direct[k] / rate, 1e-10 * peak) << "f = " << fast.frequency[k];
    }
}

// Against an independent computation of the same definitions (SciPy 1.10: signal.welch with
// window "hann", nperseg 8, noverlap 4, nfft 8, detrend False, density scaling; and
// signal.lombscargle, which gives the classical P).
TEST(Spectrum, WelchAndLombScargleMatchKnownValues) {
    const std::vector<double> x = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3};
    const kest::Spectrum w = kest::WelchSpectrum(x, 4, 8);
    const std::vector<double> density = {42.72289962826776, 28.132826275847776, 2.9983645971376185,
                                         3.3829665712334323, 0.29452862167583327};
    ASSERT_EQ(w.density.size(), density.size());
    for (std::size_t k = 0; k < density.size(); ++k) {
        EXPECT_DOUBLE_EQ(w.frequency[k], 0.5 * static_cast<double>(k));
        EXPECT_NEAR(w.density[k], density[k], 1e-12 * density[k]) << "bin " << k;
    }
    const std::vector<double> t = {0, 0.9, 1.7, 2.9, 3.6, 4.8, 5.5, 6.9, 7.4, 8.8};
    std::vector<double> y = {1, 3, 2, 5, 4, 4, 6, 2, 3, 1};
    for (double& v : y) v -= 3.1;
    const std::vector<double> p = kest::LombScarglePower(t, y, 0.1, 3);
    const std::vector<double> known = {8.657860516803753, 0.03349979182965975, 0.47901958460578375};
    for (std::size_t k = 0; k < known.size(); ++k) EXPECT_NEAR(p[k], known[k], 1e-11 * known[k]) << "f " << k;
}

// Ratios and peaks of a spectrum without power, and bands a short record cannot resolve.
TEST(Spectrum, UndefinedIndices) {
    struct Case {
        const char* name;
        std::vector<double> rr;
        kest::testing::Want vlf;
        std::optional<kest::testing::Want> lf, lfHf, lfNu, lfPeak;  // not checked when empty
    };
    const std::vector<Case> cases = {
        {"constant", std::vector<double>(600, 1000.0), Is(0), Is(0), Not(Undefined::ZeroPower),
         Not(Undefined::ZeroPower), Not(Undefined::ZeroPower)},
        // 19 s: both spectra step by 1/19 Hz, so VLF holds 0 Hz (Welch) or nothing (Lomb-Scargle).
        {"19 s", Modulated(1000, {{20, 0.1}}, 20), Not(Undefined::BandNotResolved), {}, {}, {}, {}},
        {"three intervals", {1000, 900, 1100}, Not(Undefined::TooShort), Not(Undefined::TooShort),
         Not(Undefined::TooShort), Not(Undefined::TooShort), Not(Undefined::TooShort)},
    };
    for (const Case& c : cases) {
        const kest::FrequencyDomainIndices f = kest::ComputeFrequencyDomain(c.rr);
        const std::string n = c.name;
        ExpectIndex(f.welch.vlf, c.vlf, n + ": Welch VLF");
        ExpectIndex(f.lombScargle.vlf, c.vlf, n + ": Lomb-Scargle VLF");
        if (c.lf) {
            ExpectIndex(f.welch.lf, *c.lf, n + ": Welch LF");
            ExpectIndex(f.lombScargle.lf, *c.lf, n + ": Lomb-Scargle LF");
        }
        if (c.lfHf) ExpectIndex(f.welch.lfHf, *c.lfHf, n + ": Welch LF/HF");
        if (c.lfNu) ExpectIndex(f.lombScargle.lfNu, *c.lfNu, n + ": Lomb-Scargle LFnu");
        if (c.lfPeak) ExpectIndex(f.welch.lfPeak, *c.lfPeak, n + ": Welch LF peak");
    }
}

TEST(Spectrum, RefusesBadOptions) {
    kest::SpectrumOptions o;
    EXPECT_NO_THROW(kest::ValidateSpectrumOptions(o));
    o.welchWindowSeconds = 0.5;
    EXPECT_THROW(kest::ValidateSpectrumOptions(o), std::invalid_argument);
    o = {};
    o.bands.lfLow = 0.2;  // above the HF band's lower edge
    EXPECT_THROW(kest::ValidateSpectrumOptions(o), std::invalid_argument);
    o = {};
    o.bands.hfHigh = 2.5;  // above the Nyquist frequency of 4 Hz samples
    EXPECT_THROW(kest::ValidateSpectrumOptions(o), std::invalid_argument);
}

// A shorter Welch window widens the bins; the sine's power stays. (Its frequency is kept two bins
// from the band's edges: the trapezoid counts an edge bin by half.)
TEST(Spectrum, WelchWindowOption) {
    const std::vector<double> rr = Modulated(1000, {{50, 0.09375}}, 1200);
    kest::SpectrumOptions o;
    o.welchWindowSeconds = 64;
    const kest::FrequencyDomainIndices f = kest::ComputeFrequencyDomain(rr, o);
    ExpectIndex(f.welch.lf, Is(1250, 0.02), "Welch LF, 64 s");
    ExpectIndex(f.welch.lfPeak, Is(0.09375), "Welch LF peak, 64 s");
}

}  // namespace
