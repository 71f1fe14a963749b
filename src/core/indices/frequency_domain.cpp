#include "core/indices/frequency_domain.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>

#include "core/base/extended.h"
#include "core/base/vector_clones.h"
#include "core/indices/cubic_spline.h"

namespace kest {

namespace {

// FFTW's planner is not thread-safe; executing a plan on its own arrays is. Files are analysed
// on several threads, so planning and destroying go through one lock.
std::mutex& PlannerMutex() {
    static std::mutex m;
    return m;
}

// A real-to-complex FFT of one length, with its own arrays.
class RealFft {
public:
    explicit RealFft(std::size_t n) {
        const std::lock_guard lock(PlannerMutex());
        in_ = fftw_alloc_real(n);
        out_ = fftw_alloc_complex(n / 2 + 1);
        if (in_ == nullptr || out_ == nullptr) {
            fftw_free(in_);
            fftw_free(out_);
            throw std::bad_alloc();
        }
        // FFTW_ESTIMATE: the same plan, hence the same numbers, on every run.
        plan_ = fftw_plan_dft_r2c_1d(static_cast<int>(n), in_, out_, FFTW_ESTIMATE);
    }
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;
    ~RealFft() {
        const std::lock_guard lock(PlannerMutex());
        fftw_destroy_plan(plan_);
        fftw_free(in_);
        fftw_free(out_);
    }
    double* input() { return in_; }
    /// Runs the transform; |X[k]|^2 is then Power(k), k = 0..n/2.
    void Run() { fftw_execute(plan_); }
    double Power(std::size_t k) const { return out_[k][0] * out_[k][0] + out_[k][1] * out_[k][1]; }
    std::complex<double> Value(std::size_t k) const { return {out_[k][0], out_[k][1]}; }

private:
    double* in_ = nullptr;
    fftw_complex* out_ = nullptr;
    fftw_plan plan_ = nullptr;
};

struct BandPower {
    IndexValue power;
    IndexValue peak;
};

BandPower Band(const Spectrum& s, double lo, double hi) {
    const auto first = std::lower_bound(s.frequency.begin(), s.frequency.end(), lo);
    const auto last = std::lower_bound(first, s.frequency.end(), hi);
    const auto b = static_cast<std::size_t>(first - s.frequency.begin());
    const auto e = static_cast<std::size_t>(last - s.frequency.begin());
    if (e - b < 2) {
        const IndexValue none = IndexValue::None(Undefined::BandNotResolved);
        return {none, none};
    }
    Extended area = 0;
    std::size_t peak = b;
    for (std::size_t k = b; k < e; ++k) {
        if (k + 1 < e) {
            area += static_cast<Extended>(s.frequency[k + 1] - s.frequency[k]) *
                    (static_cast<Extended>(s.density[k]) + s.density[k + 1]) / 2;
        }
        if (s.density[k] > s.density[peak]) peak = k;
    }
    return {IndexValue::Of(static_cast<double>(area)),
            s.density[peak] > 0 ? IndexValue::Of(s.frequency[peak]) : IndexValue::None(Undefined::ZeroPower)};
}

IndexValue Sum(std::initializer_list<IndexValue> parts) {
    double total = 0;
    for (const IndexValue& p : parts) {
        if (!p.defined()) return p;
        total += *p.value;
    }
    return IndexValue::Of(total);
}

IndexValue Normalised(const IndexValue& part, const IndexValue& lfPlusHf) {
    const IndexValue r = Ratio(part, lfPlusHf, Undefined::ZeroPower);
    return r.defined() ? IndexValue::Of(100.0 * *r.value) : r;
}

}  // namespace

void ValidateSpectrumOptions(const SpectrumOptions& o) {
    if (!(o.welchWindowSeconds >= 1.0 && o.welchWindowSeconds <= kMaxWelchWindowSeconds)) {
        throw std::invalid_argument("the Welch window must be from 1 s to 1000000 s");
    }
    const FrequencyBands& b = o.bands;
    if (!(b.vlfLow >= 0 && b.vlfLow < b.lfLow && b.lfLow < b.hfLow && b.hfLow < b.hfHigh &&
          b.hfHigh <= kResampleHz / 2)) {
        throw std::invalid_argument("the band edges must rise from 0 Hz or more up to at most " +
                                    std::to_string(kResampleHz / 2).substr(0, 3) + " Hz");
    }
}

namespace {

// Four beats to a vector. The type fixes the lanes, and with them the order of every addition, so
// the sums are the same whether the compiler uses 128-bit or 256-bit registers. It lives in arrays
// of doubles (no alignment beyond theirs is assumed).
using V4 = double __attribute__((vector_size(32), aligned(8), may_alias));

// One step of the phase recurrence over all beats, and the four sums of the periodogram at the
// new frequency: sum x cos, sum x sin, sum cos 2wt, sum sin 2wt (two vectors of partial sums each,
// added in a fixed order). Built for AVX2 too.
KEST_VECTOR_CLONES
void AdvancePhases(V4* re, V4* im, const V4* stepRe, const V4* stepIm, const V4* x, std::size_t quads,
                   double* sums) {
    V4 xc[2] = {}, xs[2] = {}, c2[2] = {}, s2[2] = {};
    for (std::size_t p = 0; p < quads; p += 2) {
        for (std::size_t h = 0; h < 2; ++h) {
            const std::size_t q = p + h;
            const V4 r = re[q] * stepRe[q] - im[q] * stepIm[q];
            const V4 i = re[q] * stepIm[q] + im[q] * stepRe[q];
            re[q] = r;
            im[q] = i;
            xc[h] += x[q] * r;
            xs[h] += x[q] * i;
            c2[h] += r * r - i * i;
            s2[h] += 2 * r * i;
        }
    }
    const V4 parts[4] = {xc[0] + xc[1], xs[0] + xs[1], c2[0] + c2[1], s2[0] + s2[1]};
    for (std::size_t k = 0; k < 4; ++k) sums[k] = (parts[k][0] + parts[k][1]) + (parts[k][2] + parts[k][3]);
}

// The classical periodogram at one frequency w from n beats and the sums sum x cos wt, sum x sin wt,
// sum cos 2wt and sum sin 2wt (any common time origin).
double LombScargleFromSums(double xc, double xs, double c2, double s2, double n) {
    // The time shift tau of the method makes the sine and cosine terms orthogonal:
    // tan(2 w tau) = sum sin(2 w t) / sum cos(2 w t); then sum cos^2 w(t - tau) = (n + |W|)/2
    // and sum sin^2 w(t - tau) = (n - |W|)/2 with W = sum exp(2 i w t).
    const double w = std::sqrt(c2 * c2 + s2 * s2);
    const double half = std::atan2(s2, c2) / 2;
    const double c = std::cos(half), s = std::sin(half);
    const double cosPart = xc * c + xs * s;
    const double sinPart = xs * c - xc * s;
    double p = cosPart * cosPart / (n + w);
    // All phases alike: the sine term vanishes with its denominator.
    if (n - w > n * 1e-12) p += sinPart * sinPart / (n - w);
    return p;
}

// The sums F(k) = sum_j c_j exp(-i k theta_j), k = 0..kmax, for phases theta_j in [0, 2 pi], by
// the nonuniform FFT of L. Greengard and J.-Y. Lee (SIAM Rev. 46:443-454, 2004): each term spread
// onto an oversampled grid by a Gaussian (12 points on each side: about 12 correct digits), one
// FFT, and the Gaussian's transform divided out.
std::vector<std::complex<double>> NonuniformSums(std::span<const double> theta, std::span<const double> c,
                                                 std::size_t kmax) {
    constexpr int kSpread = 12;
    const double m = 2.0 * static_cast<double>(kmax + 1);
    // The grid: at least twice m points, a length of small prime factors for the FFT.
    const auto smooth = [](std::size_t v) {
        for (const std::size_t p : {2u, 3u, 5u}) {
            while (v % p == 0) v /= p;
        }
        return v == 1;
    };
    auto size = static_cast<std::size_t>(std::ceil(2 * m));
    size += size % 2;
    while (!smooth(size)) size += 2;
    const double ratio = static_cast<double>(size) / m;
    const double tau = std::numbers::pi * kSpread / (m * m * ratio * (ratio - 0.5));
    const double h = 2 * std::numbers::pi / static_cast<double>(size);
    double e3[kSpread + 1];
    for (int l = 0; l <= kSpread; ++l) e3[l] = std::exp(-(l * h) * (l * h) / (4 * tau));
    RealFft fft(size);
    double* g = fft.input();
    std::fill(g, g + size, 0.0);
    const auto wrap = [size](std::ptrdiff_t at) {
        const auto n = static_cast<std::ptrdiff_t>(size);
        return static_cast<std::size_t>(((at % n) + n) % n);
    };
    for (std::size_t j = 0; j < theta.size(); ++j) {
        const auto m0 = static_cast<std::ptrdiff_t>(std::floor(theta[j] / h));
        const double delta = theta[j] - static_cast<double>(m0) * h;
        const double e1 = std::exp(-delta * delta / (4 * tau));
        const double e2 = std::exp(delta * h / (2 * tau));
        const bool inside = m0 >= kSpread && m0 + kSpread < static_cast<std::ptrdiff_t>(size);
        double up = e1, down = e1 / e2;
        for (int l = 0; l <= kSpread; ++l, up *= e2) {
            g[inside ? static_cast<std::size_t>(m0 + l) : wrap(m0 + l)] += c[j] * up * e3[l];
        }
        for (int l = 1; l < kSpread; ++l, down /= e2) {
            g[inside ? static_cast<std::size_t>(m0 - l) : wrap(m0 - l)] += c[j] * down * e3[l];
        }
    }
    fft.Run();
    const double norm = std::sqrt(std::numbers::pi / tau) / static_cast<double>(size);
    std::vector<std::complex<double>> f(kmax + 1);
    for (std::size_t k = 0; k <= kmax; ++k) {
        const auto kk = static_cast<double>(k);
        f[k] = fft.Value(k) * (norm * std::exp(kk * kk * tau));
    }
    return f;
}

// The beat times t[i] = rr[1] + ... + rr[i] (t[0] = 0) of a record that is not empty, ms: exact
// sums for whole-ms intervals.
std::vector<double> BeatTimesMs(std::span<const double> rr) {
    std::vector<double> t(rr.size());
    t[0] = 0;
    for (std::size_t i = 1; i < rr.size(); ++i) t[i] = t[i - 1] + rr[i];
    return t;
}

}  // namespace

std::vector<double> LombScarglePower(std::span<const double> t, std::span<const double> x, double step,
                                     std::size_t count) {
    const std::size_t n = t.size();
    std::vector<double> power(count, 0.0);
    if (n == 0) return power;
    // The phases exp(2 pi i k step t) by a recurrence over k, from the first time on; zero beats
    // pad the count to whole pairs of vectors (they add nothing to any sum).
    const std::size_t quads = 2 * ((n + 7) / 8);
    std::vector<double> stepRe(4 * quads, 0.0), stepIm(4 * quads, 0.0), re(4 * quads, 0.0),
        im(4 * quads, 0.0), xv(4 * quads, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        const double theta = 2 * std::numbers::pi * step * (t[j] - t[0]);
        stepRe[j] = std::cos(theta);
        stepIm[j] = std::sin(theta);
        re[j] = 1;  // one step back, at phase 0, so that every frequency advances first
        xv[j] = x[j];
    }
    const auto vec = [](std::vector<double>& v) { return reinterpret_cast<V4*>(v.data()); };
    const auto dn = static_cast<double>(n);
    for (std::size_t k = 0; k < count; ++k) {
        double sums[4];
        AdvancePhases(vec(re), vec(im), vec(stepRe), vec(stepIm), vec(xv), quads, sums);
        power[k] = LombScargleFromSums(sums[0], sums[1], sums[2], sums[3], dn);
    }
    return power;
}

std::vector<double> ResampledSeries(std::span<const double> rr) {
    const std::size_t n = rr.size();
    if (n < kMinSpectrumIntervals) return {};
    // Beat times in ms, so that the sample times k*250 ms are placed exactly among them.
    const std::vector<double> t = BeatTimesMs(rr);
    const CubicSpline spline(t, rr);
    constexpr double kSampleMs = 1000.0 / kResampleHz;
    const auto count = static_cast<std::size_t>(std::ceil(t[n - 1] / kSampleMs));
    std::vector<double> times(count), samples(count);
    for (std::size_t k = 0; k < count; ++k) times[k] = static_cast<double>(k) * kSampleMs;
    spline.EvaluateRising(times, samples);
    Extended sum = 0;
    for (const double v : samples) sum += v;
    const auto mean = static_cast<double>(sum / static_cast<Extended>(count));
    for (double& v : samples) v -= mean;
    return samples;
}

Spectrum WelchSpectrum(std::span<const double> x, double rate, std::size_t segmentLength) {
    const std::size_t length = std::min(segmentLength, x.size());
    Spectrum s;
    if (length < 2) return s;
    const std::size_t step = length - length / 2;
    const std::size_t segments = (x.size() - length) / step + 1;
    std::vector<double> window(length);
    Extended windowPower = 0;
    for (std::size_t i = 0; i < length; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                         static_cast<double>(length));
        windowPower += static_cast<Extended>(window[i]) * window[i];
    }
    const std::size_t bins = length / 2 + 1;
    std::vector<Extended> power(bins, 0);
    RealFft fft(length);
    for (std::size_t seg = 0; seg < segments; ++seg) {
        const double* from = x.data() + seg * step;
        double* in = fft.input();
        for (std::size_t i = 0; i < length; ++i) in[i] = from[i] * window[i];
        fft.Run();
        for (std::size_t k = 0; k < bins; ++k) power[k] += fft.Power(k);
    }
    const Extended scale = 1 / (static_cast<Extended>(rate) * windowPower * static_cast<Extended>(segments));
    s.frequency.resize(bins);
    s.density.resize(bins);
    for (std::size_t k = 0; k < bins; ++k) {
        // One-sided: every frequency but 0 and (for an even length) the Nyquist one folds in its
        // negative twin.
        const bool single = k == 0 || (length % 2 == 0 && k == length / 2);
        s.frequency[k] = static_cast<double>(k) * (1.0 / (static_cast<double>(length) * (1.0 / rate)));
        s.density[k] = static_cast<double>(power[k] * scale * (single ? 1 : 2));
    }
    return s;
}

Spectrum LombScargleSpectrum(std::span<const double> rr, double maxFrequency) {
    Spectrum s;
    const std::size_t n = rr.size();
    if (n < kMinSpectrumIntervals) return s;
    std::vector<double> t = BeatTimesMs(rr);
    for (double& v : t) v /= 1000.0;
    const double span = t[n - 1];
    const double step = 1.0 / span;
    std::size_t count = 0;
    while (static_cast<double>(count + 1) * step < maxFrequency) ++count;
    Extended sum = 0;
    for (const double v : rr) sum += v;
    const Extended mean = sum / static_cast<Extended>(n);
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(rr[i] - mean);
    std::vector<double> power;
    if (static_cast<double>(n) * static_cast<double>(count) <= kDirectLombScargleTerms) {
        power = LombScarglePower(t, x, step, count);
    } else {
        // Long records: the sums over all beats at k/span Hz (and at twice that, for tau) by the
        // nonuniform FFT, to about 12 digits.
        // The sums at 2w come from the doubled phases.
        std::vector<double> theta(n), doubled(n), ones(n, 1.0);
        for (std::size_t j = 0; j < n; ++j) {
            const double turns = t[j] / span;
            theta[j] = 2 * std::numbers::pi * turns;
            doubled[j] = 2 * std::numbers::pi * (2 * turns - std::floor(2 * turns));
        }
        const std::vector<std::complex<double>> fx = NonuniformSums(theta, x, count);
        const std::vector<std::complex<double>> f2 = NonuniformSums(doubled, ones, count);
        power.resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            const std::complex<double> sx = fx[k + 1], w = f2[k + 1];
            power[k] = LombScargleFromSums(sx.real(), sx.imag(), w.real(), w.imag(), static_cast<double>(n));
        }
    }
    // One-sided density: 2 P / fs with fs the mean beat rate.
    const double rate = static_cast<double>(n - 1) / span;
    s.frequency.resize(count);
    s.density.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        s.frequency[k] = static_cast<double>(k + 1) * step;
        s.density[k] = 2 * power[k] / rate;
    }
    return s;
}

SpectralIndices BandIndices(const Spectrum& spectrum, const FrequencyBands& bands) {
    const BandPower vlf = Band(spectrum, bands.vlfLow, bands.lfLow);
    const BandPower lf = Band(spectrum, bands.lfLow, bands.hfLow);
    const BandPower hf = Band(spectrum, bands.hfLow, bands.hfHigh);
    SpectralIndices r;
    r.vlf = vlf.power;
    r.lf = lf.power;
    r.hf = hf.power;
    r.total = Sum({vlf.power, lf.power, hf.power});
    r.lfHf = Ratio(lf.power, hf.power, Undefined::ZeroPower);
    const IndexValue lfPlusHf = Sum({lf.power, hf.power});
    r.lfNu = Normalised(lf.power, lfPlusHf);
    r.hfNu = Normalised(hf.power, lfPlusHf);
    r.vlfPeak = vlf.peak;
    r.lfPeak = lf.peak;
    r.hfPeak = hf.peak;
    return r;
}

FrequencyDomainIndices ComputeFrequencyDomain(std::span<const double> rr, const SpectrumOptions& options) {
    ValidateSpectrumOptions(options);
    if (rr.size() < kMinSpectrumIntervals) {
        const IndexValue none = IndexValue::None(Undefined::TooShort);
        const SpectralIndices all{none, none, none, none, none, none, none, none, none, none};
        return {all, all};
    }
    const std::vector<double> samples = ResampledSeries(rr);
    const auto segment = static_cast<std::size_t>(std::llround(options.welchWindowSeconds * kResampleHz));
    return {BandIndices(WelchSpectrum(samples, kResampleHz, segment), options.bands),
            BandIndices(LombScargleSpectrum(rr, options.bands.hfHigh),
                        options.bands)};
}

}  // namespace kest
