#include "core/signal/detector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <numeric>

#include "core/signal/band_pass.h"

namespace kest {
namespace {

// Daubechies 3 decomposition filters (the scaling filter reversed, and its quadrature mirror).
constexpr std::array<double, 6> kDb3Low = {0.035226291882100656, -0.08544127388224149,
                                           -0.13501102001039084, 0.4598775021193313,
                                           0.8068915093133388,   0.3326705529509569};
constexpr std::array<double, 6> kDb3High = {-0.3326705529509569, 0.8068915093133388,
                                            -0.4598775021193313, -0.13501102001039084,
                                            0.08544127388224149, 0.035226291882100656};
// The three causal a-trous stages delay the detail by (6 - 1) / 2 * (1 + 2 + 4) samples.
constexpr std::size_t kSwtDelay = 17;  // and half a sample, which the centred average takes back

// Pan & Tompkins' times, s.
constexpr double kLearningSeconds = 2.0;
constexpr double kRefractorySeconds = 0.2;
constexpr double kTWaveSeconds = 0.36;
constexpr double kIntegrationSeconds = 0.15;
constexpr double kRelearnSeconds = 3.0;  // no QRS this long: thresholds learnt again
constexpr double kCandidateFloor = 1e-3;
constexpr double kRRLow = 0.92, kRRHigh = 1.16, kRRMissed = 1.66;
// The R apex is searched this far either side of the wavelet feature's peak, s.
constexpr double kApexSearchSeconds = 0.09;
// A neighbour this close to the window's edge may still be climbing: follow it this much further.
constexpr double kApexClimbSeconds = 0.06;

std::size_t AtRate(double seconds, double rate) {
    return static_cast<std::size_t>(std::lround(seconds * rate));
}

template <typename T>
T Median(std::vector<T> v) {
    if (v.empty()) {
        return T{};
    }
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

struct Candidate {
    std::size_t at = 0;  // index into the envelope
    float value = 0;
};

// The largest first difference of the band-passed lead around a peak: Pan & Tompkins' slope.
float SlopeAround(std::span<const float> x, std::size_t at, std::size_t half) {
    const std::size_t from = at > half ? at - half : 1;
    const std::size_t to = std::min(x.size(), at + half + 1);
    float slope = 0;
    for (std::size_t j = std::max<std::size_t>(from, 1); j < to; ++j) {
        slope = std::max(slope, std::fabs(x[j] - x[j - 1]));
    }
    return slope;
}

// A QRS candidate for the apex search: its window in the lead and the lead's extremes there.
struct Complex {
    std::size_t from = 0, to = 0;  // [from, to) in samples of the lead
    std::size_t segmentBegin = 0, segmentEnd = 0;
    float high = 0, low = 0;
};

// The beats' apexes: the extreme in the lead's direction inside each window, followed on while the
// signal still rises at the window's edge, to a fraction of a sample by the parabola through the
// apex and its neighbours.
struct Apex {
    double at = 0;  // samples
    float height = 0;
};

Apex FindApex(std::span<const float> bp, const Complex& c, float sign, std::size_t climb) {
    std::size_t best = c.from;
    for (std::size_t i = c.from; i < c.to; ++i) {
        if (sign * bp[i] > sign * bp[best]) {
            best = i;
        }
    }
    for (std::size_t steps = 0; steps < climb; ++steps) {
        if (best + 1 == c.to && best + 1 < c.segmentEnd && sign * bp[best + 1] > sign * bp[best]) {
            ++best;
        } else if (best == c.from && best > c.segmentBegin && sign * bp[best - 1] > sign * bp[best]) {
            --best;
        } else {
            break;
        }
    }
    Apex apex{static_cast<double>(best), sign * bp[best]};
    if (best > c.segmentBegin && best + 1 < c.segmentEnd) {
        const double ym = sign * bp[best - 1], y0 = sign * bp[best], yp = sign * bp[best + 1];
        const double curve = ym - 2.0 * y0 + yp;
        if (curve < 0) {
            apex.at += std::clamp(0.5 * (ym - yp) / curve, -0.5, 0.5);
        }
    }
    return apex;
}

template <typename Sample>
BeatDetection Detect(std::span<const Sample> input, double rate, const DetectorOptions& options) {
    BeatDetection result;
    if (input.empty()) {
        result.failed = true;
        result.problem = {DetectionProblemKind::NoSamples, 0};
        return result;
    }
    if (!(rate >= kLowestDetectorRate && rate <= kHighestDetectorRate)) {
        result.failed = true;
        result.problem = {DetectionProblemKind::RateOutOfRange, rate};
        return result;
    }
    std::vector<float> converted;
    std::span<const float> samples;
    if constexpr (std::is_same_v<Sample, float>) {
        samples = input;
    } else {
        converted.resize(input.size());
        std::transform(input.begin(), input.end(), converted.begin(),
                       [](Sample v) { return static_cast<float>(v); });
        samples = converted;
    }
    const std::size_t n = samples.size();
    std::vector<BadStretch> bad = FindBadSignal(samples, rate, options.quality);

    // The good stretches between the bad ones, each filtered and searched on its own, so that no
    // filter ever sees an invalid sample or the step into a flat or pinned stretch.
    std::vector<std::pair<std::size_t, std::size_t>> segments;
    std::size_t at = 0;
    for (const BadStretch& s : bad) {
        if (s.begin > at) {
            segments.emplace_back(at, s.begin);
        }
        at = std::max(at, s.end);
    }
    if (at < n) {
        segments.emplace_back(at, n);
    }

    // The band-passed lead, written stretch by stretch; bad stretches are never read, so they are
    // left unwritten (a 24-hour lead is some 86 MB: no pass to fill it first).
    const std::unique_ptr<float[]> bpStore = std::make_unique_for_overwrite<float[]>(n);
    const std::span<float> bp(bpStore.get(), n);
    std::vector<Complex> complexes;
    const std::size_t searchHalf = std::max<std::size_t>(1, AtRate(kApexSearchSeconds, rate));
    const double step = rate / kWaveletRate;
    std::vector<float> atWavelet;
    // The feature at each stretch's QRS complexes and its other peaks, for the noise rule.
    struct Rejected {
        std::size_t begin;
        std::vector<float> envelope;
        QrsSearch search;
    };
    std::vector<Rejected> rejected;
    std::vector<float> qrsFeature;
    for (const auto& [begin, end] : segments) {
        const std::span<float> out(bp.data() + begin, end - begin);
        ZeroPhaseBandPass(samples.subspan(begin, end - begin), rate, out);
        // The band-passed stretch at the wavelet rate, by linear interpolation (the band's
        // 30 Hz edge keeps what folds into the 5-10 Hz detail far down).
        const std::size_t m = static_cast<std::size_t>(static_cast<double>(out.size() - 1) / step) + 1;
        atWavelet.resize(m);
        for (std::size_t k = 0; k < m; ++k) {
            const double pos = static_cast<double>(k) * step;
            const auto i = static_cast<std::size_t>(pos);
            const double f = pos - static_cast<double>(i);
            const float a = out[i];
            const float b = i + 1 < out.size() ? out[i + 1] : a;
            atWavelet[k] = static_cast<float>(a + f * (b - a));
        }
        std::vector<float> envelope = WaveletEnvelope(atWavelet);
        QrsSearch search = PanTompkinsPeaks(envelope, atWavelet);
        for (const std::size_t peak : search.qrs) {
            qrsFeature.push_back(envelope[peak]);
        }
        rejected.push_back({begin, std::move(envelope), std::move(search)});
        for (const std::size_t peak : rejected.back().search.qrs) {
            const auto centre = begin + static_cast<std::size_t>(std::lround(static_cast<double>(peak) * step));
            Complex c;
            c.segmentBegin = begin;
            c.segmentEnd = end;
            c.from = std::max(begin, centre > searchHalf ? centre - searchHalf : 0);
            c.to = std::min(end, centre + searchHalf + 1);
            if (c.from >= c.to) {
                continue;
            }
            const auto [lo, hi] = std::minmax_element(bp.begin() + static_cast<std::ptrdiff_t>(c.from),
                                                      bp.begin() + static_cast<std::ptrdiff_t>(c.to));
            c.low = -*lo;
            c.high = *hi;
            complexes.push_back(c);
        }
    }

    // The lead's polarity, once for the record: inverted when its complexes' typical downward
    // extreme is deeper than their typical upward one is high.
    {
        std::vector<float> highs, lows;
        highs.reserve(complexes.size());
        lows.reserve(complexes.size());
        for (const Complex& c : complexes) {
            highs.push_back(c.high);
            lows.push_back(c.low);
        }
        result.polarity = Median(lows) > Median(highs) ? LeadPolarity::Inverted : LeadPolarity::Upright;
    }
    const float sign = result.polarity == LeadPolarity::Inverted ? -1.0f : 1.0f;
    const std::size_t climb = AtRate(kApexClimbSeconds, rate);
    const auto refractory = static_cast<double>(AtRate(kRefractorySeconds, rate));
    std::vector<Apex> apexes;
    apexes.reserve(complexes.size());
    for (const Complex& c : complexes) {
        const Apex a = FindApex(bp, c, sign, climb);
        // An extreme on a stretch's first or last sample is no apex: the wave goes on beyond.
        const auto i = static_cast<std::size_t>(std::lround(a.at));
        if (i == c.segmentBegin || i + 1 == c.segmentEnd) {
            continue;
        }
        // Two complexes that end on one apex, or closer than the refractory time: the taller.
        if (!apexes.empty() && a.at - apexes.back().at < refractory) {
            if (a.height > apexes.back().height) {
                apexes.back() = a;
            }
            continue;
        }
        apexes.push_back(a);
    }

    // Noise in the QRS band: gaps too.
    {
        const float qrsLevel = Median(qrsFeature);
        for (const Rejected& r : rejected) {
            const std::size_t begin = r.begin;
            for (const BadStretch& w : FindNoise(r.envelope, r.search.qrs, r.search.rejected, kWaveletRate, qrsLevel)) {
                const auto from = begin + static_cast<std::size_t>(std::floor(static_cast<double>(w.begin) * step));
                const auto to = std::min(n, begin + static_cast<std::size_t>(std::ceil(static_cast<double>(w.end) * step)));
                bad.push_back({from, to, BadSignalKind::Noise});
            }
        }
        bad = MergeStretches(std::move(bad));
    }
    std::size_t gap = 0;
    result.beats_s.reserve(apexes.size());
    for (const Apex& a : apexes) {
        while (gap < bad.size() && static_cast<double>(bad[gap].end) <= a.at) {
            ++gap;
        }
        if (gap < bad.size() && static_cast<double>(bad[gap].begin) <= a.at) {
            continue;
        }
        result.beats_s.push_back(a.at / rate);
    }
    result.gaps = ToGaps(bad, rate);
    if (result.beats_s.empty()) {
        result.failed = true;
        std::size_t good = n;
        for (const BadStretch& s : bad) {
            good -= s.end - s.begin;
        }
        result.problem = good == 0 ? DetectionProblem{DetectionProblemKind::AllBadSignal, 0}
                                   : DetectionProblem{DetectionProblemKind::NoQrsFound,
                                                      static_cast<double>(good) / rate};
    }
    return result;
}

}  // namespace

std::vector<float> WaveletEnvelope(std::span<const float> x) {
    const std::size_t m = x.size();
    std::vector<float> envelope(m);
    if (m == 0) {
        return envelope;
    }
    // The three a-trous stages run block by block over small buffers (a 24-hour lead at 80 Hz is
    // 7 million samples: no whole-length intermediates), each block's outputs independent of one
    // another, so the loops vectorise. Each stage's input before its first value is held at that
    // value, and the lead past its end at its last, as in a causal filter started in its steady
    // state.
    constexpr std::size_t kBlock = 1024;
    constexpr std::size_t kReach1 = 5, kReach2 = 10, kReach3 = 20;  // (6 - 1) * spacing
    std::vector<float> in(kReach1 + kBlock), low1(kReach2 + kBlock), low2(kReach3 + kBlock), detail(kBlock);
    std::array<float, 6> lo{}, hi{};
    for (std::size_t j = 0; j < 6; ++j) {
        lo[j] = static_cast<float>(kDb3Low[j]);
        hi[j] = static_cast<float>(kDb3High[j]);
    }
    // Squared detail, averaged over a centred window of 150 ms by a running sum (in double, the
    // squares being positive, its rounding stays some 1e-16 of the largest per step).
    const std::size_t window = std::max<std::size_t>(1, AtRate(kIntegrationSeconds, kWaveletRate));
    constexpr std::size_t kRing = 32;
    std::array<double, kRing> squares{};
    double sum = 0;
    std::size_t from = 0, to = 0;  // the sum holds the squares of aligned samples [from, to)
    std::size_t next = 0;          // the next envelope sample to write
    const std::size_t steps = m + kSwtDelay;
    for (std::size_t k0 = 0; k0 < steps; k0 += kBlock) {
        const std::size_t count = std::min(kBlock, steps - k0);
        if (k0 == 0) {
            std::fill(in.begin(), in.begin() + kReach1, x[0]);
        } else {
            std::copy(in.begin() + kBlock, in.begin() + kBlock + kReach1, in.begin());
        }
        for (std::size_t i = 0; i < count; ++i) {
            in[kReach1 + i] = x[std::min(k0 + i, m - 1)];
        }
        // in[kReach1 + i] is the lead at k0 + i; each output reads back (6 - 1) * spacing.
        const auto run = [count](const float* src, const std::array<float, 6>& h, std::size_t spacing, float* dst) {
            for (std::size_t i = 0; i < count; ++i) {
                const float* p = src + i;
                dst[i] = (h[0] * p[5 * spacing] + h[1] * p[4 * spacing]) +
                         (h[2] * p[3 * spacing] + h[3] * p[2 * spacing]) + (h[4] * p[spacing] + h[5] * p[0]);
            }
        };
        // The kernels read src[i + (5 - j) * spacing] for tap j: src points kReach samples back.
        run(in.data(), lo, 1, low1.data() + kReach2);
        if (k0 == 0) {
            std::fill(low1.begin(), low1.begin() + kReach2, low1[kReach2]);
        }
        run(low1.data(), lo, 2, low2.data() + kReach3);
        if (k0 == 0) {
            std::fill(low2.begin(), low2.begin() + kReach3, low2[kReach3]);
        }
        run(low2.data(), hi, 4, detail.data());
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t k = k0 + i;
            if (k < kSwtDelay) {
                continue;
            }
            // The detail at k lines up with the lead's sample k - kSwtDelay (and half a sample,
            // which the centred window takes back).
            const std::size_t aligned = k - kSwtDelay;
            const double d = detail[i];
            squares[aligned % kRing] = d * d;
            // Write every envelope sample whose window is now complete.
            for (;;) {
                const std::size_t wantFrom = next >= window / 2 ? next - window / 2 : 0;
                const std::size_t wantTo = std::min(m, wantFrom + window);
                if (next >= m || wantTo > aligned + 1) {
                    break;
                }
                for (; to < wantTo; ++to) {
                    sum += squares[to % kRing];
                }
                for (; from < wantFrom; ++from) {
                    sum -= squares[from % kRing];
                }
                envelope[next] = static_cast<float>(std::max(0.0, sum) / static_cast<double>(wantTo - wantFrom));
                ++next;
            }
        }
        // Keep each buffer's last reach for the next block.
        std::copy(low1.begin() + static_cast<std::ptrdiff_t>(count), low1.begin() + static_cast<std::ptrdiff_t>(count + kReach2), low1.begin());
        std::copy(low2.begin() + static_cast<std::ptrdiff_t>(count), low2.begin() + static_cast<std::ptrdiff_t>(count + kReach3), low2.begin());
    }
    return envelope;
}

QrsSearch PanTompkinsPeaks(std::span<const float> env, std::span<const float> slopeSource) {
    QrsSearch search;
    std::vector<std::size_t>& qrs = search.qrs;
    const std::size_t m = env.size();
    if (m < 3) {
        return search;
    }
    // A floor under the candidates, so that a lead without QRS complexes (a slow wave, a ramp)
    // yields none rather than its rounding noise: a QRS's feature is of the order of the
    // band-passed lead's mean square, a slow wave's a thousandth of it and far less.
    double power = 0;
    for (const float x : slopeSource) {
        power += static_cast<double>(x) * x;
    }
    const double floor = kCandidateFloor * power / static_cast<double>(std::max<std::size_t>(1, slopeSource.size()));
    const double rate = kWaveletRate;
    const std::size_t refractory = AtRate(kRefractorySeconds, rate);
    // The candidates: peaks of the feature that are its largest value within the refractory time
    // either side, so a QRS gives one candidate, not the ripples of its wavelet lobes, and a P
    // wave just before a QRS none.
    std::vector<Candidate> candidates;
    for (std::size_t k = 0; k < m; ++k) {
        // The ends count as peaks when the feature rises to them: a QRS cut by the stretch's end.
        if (!((k == 0 || env[k] > env[k - 1]) && (k + 1 == m || env[k] >= env[k + 1]) && env[k] > floor)) {
            continue;
        }
        const std::size_t from = k > refractory ? k - refractory : 0;
        const std::size_t to = std::min(m, k + refractory + 1);
        bool largest = true;
        for (std::size_t j = from; j < to && largest; ++j) {
            largest = env[j] < env[k] || (env[j] == env[k] && j >= k);
        }
        if (largest) {
            candidates.push_back({k, env[k]});
        }
    }
    std::vector<bool> taken(candidates.size(), false);
    const std::size_t learning = std::min(m, AtRate(kLearningSeconds, rate));
    const std::size_t tWave = AtRate(kTWaveSeconds, rate);
    const std::size_t relearn = AtRate(kRelearnSeconds, rate);
    const std::size_t slopeHalf = AtRate(0.1, rate);

    // Learning phase: the signal level a third of the largest feature of the first 2 s, the noise
    // level half its mean.
    double spki = 0, npki = 0;
    const auto learn = [&](std::size_t from, std::size_t to) {
        double top = 0, sum = 0;
        for (std::size_t k = from; k < to; ++k) {
            top = std::max(top, static_cast<double>(env[k]));
            sum += env[k];
        }
        spki = top / 3.0;
        npki = to > from ? 0.5 * sum / static_cast<double>(to - from) : 0.0;
    };
    learn(0, learning);

    std::deque<double> recent1, recent2;  // the latest eight RR, all and in the limits
    double rrAverage2 = rate;             // 1 s until intervals are known
    std::size_t outOfLimits = 0;
    bool regular = true;
    bool haveQrs = false;
    std::size_t lastQrs = 0;
    std::size_t lastLearnt = 0;
    float lastSlope = 0;

    const auto thresholds = [&]() {
        double t1 = npki + 0.25 * (spki - npki);
        if (!regular) {
            t1 *= 0.5;
        }
        return std::pair{t1, 0.5 * t1};
    };
    const auto isTWave = [&](std::size_t at, float slope) {
        return haveQrs && at - lastQrs < tWave && slope < 0.5f * lastSlope;
    };
    const auto accept = [&](std::size_t at, float slope) {
        if (haveQrs) {
            const auto rr = static_cast<double>(at - lastQrs);
            recent1.push_back(rr);
            if (recent1.size() > 8) {
                recent1.pop_front();
            }
            if (recent2.empty() || (rr >= kRRLow * rrAverage2 && rr <= kRRHigh * rrAverage2)) {
                recent2.push_back(rr);
                if (recent2.size() > 8) {
                    recent2.pop_front();
                }
                outOfLimits = 0;
            } else if (++outOfLimits >= 8) {
                // Eight in a row outside the limits: the rate has changed, start from the latest.
                recent2 = recent1;
                outOfLimits = 0;
            }
            rrAverage2 = std::accumulate(recent2.begin(), recent2.end(), 0.0) /
                         static_cast<double>(recent2.size());
            regular = std::all_of(recent1.begin(), recent1.end(), [&](double r) {
                return r >= kRRLow * rrAverage2 && r <= kRRHigh * rrAverage2;
            });
        }
        qrs.push_back(at);
        haveQrs = true;
        lastQrs = at;
        lastSlope = slope;
    };
    std::size_t searchFrom = 0;  // the first candidate after the latest QRS
    // Search-back: no QRS for 166% of RR AVERAGE2, the largest peak since above threshold 2 is one.
    const auto searchBack = [&](std::size_t now) {
        for (;;) {
            const std::size_t since = haveQrs ? lastQrs : 0;
            if (now - since <= static_cast<std::size_t>(kRRMissed * rrAverage2)) {
                return;
            }
            const double threshold2 = thresholds().second;
            std::size_t best = candidates.size();
            for (std::size_t c = searchFrom; c < candidates.size() && candidates[c].at < now; ++c) {
                const Candidate& k = candidates[c];
                if ((haveQrs && k.at < lastQrs + refractory) || k.value <= threshold2) {
                    continue;
                }
                if (best == candidates.size() || k.value > candidates[best].value) {
                    best = c;
                }
            }
            if (best != candidates.size()) {
                const Candidate& k = candidates[best];
                const float slope = SlopeAround(slopeSource, k.at, slopeHalf);
                if (!isTWave(k.at, slope)) {
                    spki = 0.25 * k.value + 0.75 * spki;
                    accept(k.at, slope);
                    taken[best] = true;
                    searchFrom = best + 1;
                    continue;
                }
            }
            // Nothing to take back. After kRelearnSeconds without a QRS the levels are learnt
            // again over the latest 2 s, once per such stretch, and the search repeated.
            if (now - std::max(since, lastLearnt) > relearn && now >= learning) {
                learn(now - learning, now);
                lastLearnt = now;
                continue;
            }
            return;
        }
    };

    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const Candidate& k = candidates[c];
        searchBack(k.at);
        if (haveQrs && k.at < lastQrs + refractory) {
            continue;
        }
        if (haveQrs && k.at <= lastQrs) {
            continue;
        }
        const double threshold1 = thresholds().first;
        if (k.value > threshold1) {
            const float slope = SlopeAround(slopeSource, k.at, slopeHalf);
            if (isTWave(k.at, slope)) {
                npki = 0.125 * k.value + 0.875 * npki;
                continue;
            }
            spki = 0.125 * k.value + 0.875 * spki;
            accept(k.at, slope);
            taken[c] = true;
            searchFrom = c + 1;
        } else {
            npki = 0.125 * k.value + 0.875 * npki;
        }
    }
    searchBack(m);
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (!taken[c]) {
            search.rejected.push_back({candidates[c].at, candidates[c].value});
        }
    }
    return search;
}

BeatDetection DetectBeats(std::span<const float> samples, double rateHz, const DetectorOptions& options) {
    return Detect(samples, rateHz, options);
}

BeatDetection DetectBeats(std::span<const double> samples, double rateHz, const DetectorOptions& options) {
    return Detect(samples, rateHz, options);
}

}  // namespace kest
