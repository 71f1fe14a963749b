#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/indices/index_value.h"

namespace kest {

/// Edges of the three frequency bands, Hz: VLF [vlfLow, lfLow), LF [lfLow, hfLow), HF [hfLow, hfHigh).
struct FrequencyBands {
    double vlfLow = 0.0;
    double lfLow = 0.04;
    double hfLow = 0.15;
    double hfHigh = 0.4;
};

/// How the spectra are estimated.
struct SpectrumOptions {
    double welchWindowSeconds = 256.0;  ///< Welch segment length, s
    FrequencyBands bands;
};

/// Rate at which the interval series is resampled for Welch's method, Hz.
inline constexpr double kResampleHz = 4.0;
/// Longest Welch window, s (over eleven days).
inline constexpr double kMaxWelchWindowSeconds = 1e6;
/// Fewest intervals a spectrum is estimated from (the spline needs four knots).
inline constexpr std::size_t kMinSpectrumIntervals = 4;

/// A one-sided power spectral density: frequencies (Hz, rising) and densities (ms^2/Hz).
struct Spectrum {
    std::vector<double> frequency;
    std::vector<double> density;
};

/// Spectral indices of one estimator.
struct SpectralIndices {
    IndexValue vlf;      ///< ms^2
    IndexValue lf;       ///< ms^2
    IndexValue hf;       ///< ms^2
    IndexValue total;    ///< ms^2, VLF + LF + HF
    IndexValue lfHf;     ///< LF / HF
    IndexValue lfNu;     ///< normalised units, 100 LF / (LF + HF)
    IndexValue hfNu;     ///< normalised units, 100 HF / (LF + HF)
    IndexValue vlfPeak;  ///< Hz, frequency of the highest density in the band (the lowest on ties)
    IndexValue lfPeak;   ///< Hz
    IndexValue hfPeak;   ///< Hz
};

/// Both estimators.
struct FrequencyDomainIndices {
    SpectralIndices welch;
    SpectralIndices lombScargle;
};

/// Checks the options: a window of 1 s to kMaxWelchWindowSeconds, band edges that rise from 0 or more up to at most
/// half the resampling rate. Throws std::invalid_argument naming the fault.
void ValidateSpectrumOptions(const SpectrumOptions& options);

/// The interval series (ms) on the beat times t[i] = rr[1] + ... + rr[i] (t[0] = 0), interpolated
/// by a not-a-knot cubic spline at the times k/4 s with k/4 < t[N-1], and its mean removed. Needs
/// at least four intervals; fewer give an empty result.
std::vector<double> ResampledSeries(std::span<const double> rr);

/// Welch's periodogram of evenly spaced samples at `rate` Hz: periodic Hann segments of
/// `segmentLength` samples overlapping by half (one segment of all the samples when they are
/// fewer), FFT length = segment length, no detrending within segments, the segments' periodograms
/// averaged and scaled to a one-sided density (P. D. Welch, IEEE Trans. Audio Electroacoust.
/// 15:70-73, 1967).
Spectrum WelchSpectrum(std::span<const double> samples, double rate, std::size_t segmentLength);

/// The classical Lomb-Scargle periodogram P(f) (half the sum of the squared cosine and sine fits
/// at the time shift tau) of values `x` (mean already removed) at times `t` (s, rising), at the
/// frequencies k * step Hz, k = 1..count.
std::vector<double> LombScarglePower(std::span<const double> t, std::span<const double> x, double step,
                                     std::size_t count);

/// Most beats times frequencies for which the Lomb-Scargle sums are formed term by term; beyond,
/// the nonuniform FFT forms them (to about 12 digits).
inline constexpr double kDirectLombScargleTerms = 4e6;

/// The Lomb-Scargle periodogram of the intervals (ms) on their beat times t[i] = rr[1] + ... +
/// rr[i] (N. R. Lomb, Astrophys. Space Sci. 39:447-462, 1976; J. D. Scargle, Astrophys. J.
/// 263:835-853, 1982): the whole record, its mean removed, at the frequencies k / T Hz (k >= 1,
/// T = t[N-1] in s) below `maxFrequency`, as a one-sided density 2 P(f) / fs with fs = (N-1) / T
/// the mean beat rate, which on evenly spaced beats is the rectangular-window periodogram density.
Spectrum LombScargleSpectrum(std::span<const double> rr, double maxFrequency);

/// Band powers by the trapezoid rule over the spectrum's frequencies in [lo, hi) of each band,
/// their ratios and the peak frequencies. A band with fewer than two frequencies is undefined.
SpectralIndices BandIndices(const Spectrum& spectrum, const FrequencyBands& bands);

/// Both spectra of RR intervals (ms) and their indices; all undefined below four intervals.
FrequencyDomainIndices ComputeFrequencyDomain(std::span<const double> rr,
                                              const SpectrumOptions& options = {});

}  // namespace kest
