#include "spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>

#include "cubic_spline.h"
#include "extended.h"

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
// added in a fixed order). Built for AVX2 too where the compiler can choose at run time.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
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
        const double sumXc = sums[0], sumXs = sums[1], sumC2 = sums[2], sumS2 = sums[3];
        // The time shift tau of the method makes the sine and cosine terms orthogonal:
        // tan(2 w tau) = sum sin(2 w t) / sum cos(2 w t); then sum cos^2 w(t - tau) = (n + |W|)/2
        // and sum sin^2 w(t - tau) = (n - |W|)/2 with W = sum exp(2 i w t).
        const double w = std::sqrt(sumC2 * sumC2 + sumS2 * sumS2);
        const double half = std::atan2(sumS2, sumC2) / 2;
        const double c = std::cos(half), s = std::sin(half);
        const double cosPart = sumXc * c + sumXs * s;
        const double sinPart = sumXs * c - sumXc * s;
        double p = cosPart * cosPart / (dn + w);
        // All phases alike: the sine term vanishes with its denominator.
        if (dn - w > dn * 1e-12) p += sinPart * sinPart / (dn - w);
        power[k] = p;
    }
    return power;
}

std::vector<double> ResampledSeries(std::span<const double> rr) {
    const std::size_t n = rr.size();
    if (n < kMinSpectrumIntervals) return {};
    // Beat times in ms: exact sums for whole-ms intervals, so the sample times k*250 ms are placed
    // exactly among them.
    std::vector<double> t(n);
    t[0] = 0;
    for (std::size_t i = 1; i < n; ++i) t[i] = t[i - 1] + rr[i];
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

Spectrum LombScargleSpectrum(std::span<const double> rr, double windowSeconds, double maxFrequency) {
    Spectrum s;
    const std::size_t n = rr.size();
    if (n < kMinSpectrumIntervals) return s;
    std::vector<double> t(n);
    t[0] = 0;
    for (std::size_t i = 1; i < n; ++i) t[i] = t[i - 1] + rr[i];
    for (double& v : t) v /= 1000.0;
    const double span = t[n - 1];
    const bool whole = span < windowSeconds;
    const double length = whole ? span : windowSeconds;
    const double step = 1.0 / length;
    const std::size_t segments =
        whole ? 1 : static_cast<std::size_t>(std::floor((span - windowSeconds) / (windowSeconds / 2))) + 1;
    std::size_t count = 0;
    while (static_cast<double>(count + 1) * step < maxFrequency) ++count;
    std::vector<double> sum(count, 0.0);
    std::vector<double> x;
    for (std::size_t seg = 0; seg < segments; ++seg) {
        std::size_t b = 0, e = n;
        if (!whole) {
            const double start = static_cast<double>(seg) * (windowSeconds / 2);
            b = static_cast<std::size_t>(std::lower_bound(t.begin(), t.end(), start) - t.begin());
            e = static_cast<std::size_t>(std::lower_bound(t.begin(), t.end(), start + windowSeconds) - t.begin());
        }
        x.assign(rr.begin() + static_cast<std::ptrdiff_t>(b), rr.begin() + static_cast<std::ptrdiff_t>(e));
        Extended mean = 0;
        for (const double v : x) mean += v;
        mean /= static_cast<Extended>(x.size());
        for (double& v : x) v = static_cast<double>(v - mean);
        const std::span<const double> times = std::span<const double>(t).subspan(b, e - b);
        if (x.size() < 2 || !(times.back() > times.front())) continue;
        // One-sided density: 2 P / fs with fs the segment's mean beat rate.
        const double rate = static_cast<double>(x.size() - 1) / (times.back() - times.front());
        const std::vector<double> p = LombScarglePower(times, x, step, count);
        for (std::size_t k = 0; k < count; ++k) sum[k] += 2 * p[k] / rate;
    }
    s.frequency.resize(count);
    s.density.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        s.frequency[k] = static_cast<double>(k + 1) * step;
        s.density[k] = sum[k] / static_cast<double>(segments);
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
            BandIndices(LombScargleSpectrum(rr, options.welchWindowSeconds, options.bands.hfHigh),
                        options.bands)};
}

}  // namespace kest
