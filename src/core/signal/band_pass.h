#pragma once

#include <span>

namespace kest {

/// One second-order IIR section in transposed direct form II, coefficients normalised by a0.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

/// Second-order Butterworth low-pass at cutoffHz for rateHz (bilinear transform, prewarped).
Biquad ButterworthLowPass(double cutoffHz, double rateHz);
/// Second-order Butterworth high-pass at cutoffHz for rateHz (bilinear transform, prewarped).
Biquad ButterworthHighPass(double cutoffHz, double rateHz);

/// The detector's band, Hz: low enough to keep the QRS whole, high enough to drop the baseline.
inline constexpr double kBandLowHz = 0.5;
inline constexpr double kBandHighHz = 30.0;

/// Zero-phase band-pass of samples at rateHz into out (same length, may not alias samples):
/// a 2nd-order Butterworth high-pass at kBandLowHz and low-pass at kBandHighHz (capped at 0.45 of
/// the rate), run forward and then backward, so the band edges are of 4th order and no sample is
/// delayed. Each pass starts in the steady state of its first input sample, as if the record had
/// begun long before with that value, so a record's first seconds carry no switch-on transient.
void ZeroPhaseBandPass(std::span<const float> samples, double rateHz, std::span<float> out);

}  // namespace kest
