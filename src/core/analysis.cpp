#include "analysis.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "class_texts.h"
#include "norms.h"
#include "rr_record.h"
#include "statistics.h"

namespace kest {

namespace {

LevelProfile Levels(const WindowProfile& f) {
    // The lookups compare the factors rounded to double.
    return {NormLevel(kRowMean, static_cast<double>(f.Mean)),
            NormLevel(kRowSDNN, static_cast<double>(f.SDNN)),
            NormLevelReversed(kRowB1, static_cast<double>(f.b1))};
}

}  // namespace

namespace {

// One detrended value: x - (Slope*t + Intercept) + Mean for the sample number t, in extended,
// rounded to double. DetrendWindow and the window analysis share it so that they agree bit for bit.
inline double Detrended(double x, std::int64_t t, const TrendResult& trend) {
    Extended p = static_cast<Extended>(t) * trend.Slope;
    p = p + trend.Intercept;
    Extended d = x - p;
    d = d + trend.Mean;
    return static_cast<double>(d);
}

}  // namespace

void DetrendWindow(std::span<const double> window, const TrendResult& trend, std::span<double> out) {
    for (std::size_t i = 0; i < window.size(); ++i) {
        out[i] = Detrended(window[i], static_cast<std::int64_t>(i) + 1, trend);
    }
}

std::size_t WindowCount(std::size_t intervals) {
    return intervals < kWindowLength ? 0 : (intervals - kWindowLength) / kWindowStep + 1;
}

namespace {

// The window analysis is LinearTrend, then MeanAndSD and ARCoefficient of the detrended window,
// computed in three passes over 256 values instead of four, and in AnalyseRecord with the third
// pass of one window sharing its loop with the first pass of the next. Every sum still takes its
// terms one by one in index order, starting from zero, with the same roundings as the routines
// themselves: only sums that do not depend on each other share a loop, which lets the processor
// overlap their chains of additions. The x87 unit has eight registers; each loop keeps at most
// five sums and constants live so that none of them is spilled to memory.
//
// ARCoefficient's sums of x[i] and x[i]*x[i] over i = 0..254 are the first 255 steps of
// MeanAndSD's sums over i = 0..255, so they are read off on the way instead of being added twice.

constexpr auto kN = static_cast<std::int64_t>(kWindowLength);
// The sums of t and of t*t over t = 1..256 are exact integers.
constexpr std::int64_t kSumT = kN * (kN + 1) / 2;
constexpr std::int64_t kSumTT = kN * (kN + 1) * (2 * kN + 1) / 6;

// LinearTrend's sums over a window.
struct TrendSums {
    Extended sx = 0;
    Extended stx = 0;
};

// MeanAndSD's and ARCoefficient's sums over the detrended window.
struct FactorSums {
    Extended s1 = 0;    // x[i], i = 0..255
    Extended s2 = 0;    // x[i]*x[i], i = 0..255
    Extended sy = 0;    // x[i+1], i = 0..254
    Extended sxy = 0;   // x[i]*x[i+1], i = 0..254
    Extended arSx = 0;  // x[i], i = 0..254
    Extended arSxx = 0; // x[i]*x[i], i = 0..254
    // The runs test's segment sums, then its segment means.
    std::array<double, kStationaritySegments> segments{};
};

// The sample numbers t = i + 1 as a table: the processor converts an integer to extended only from
// memory, and reading them from here keeps the loops free of a store and reload per value.
constexpr std::array<std::int32_t, kWindowLength> kSampleNumber = [] {
    std::array<std::int32_t, kWindowLength> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = static_cast<std::int32_t>(i) + 1;
    }
    return t;
}();

inline void AddTrendTerm(TrendSums& s, double v, std::size_t i) {
    s.sx += v;
    s.stx += static_cast<Extended>(kSampleNumber[i]) * v;
}

// Pass 1: the trend sums of a window.
TrendSums SumTrend(const double* x) {
    TrendSums s;
    for (std::size_t i = 0; i < kWindowLength; ++i) {
        AddTrendTerm(s, x[i], i);
    }
    return s;
}

// Pass 2: detrends the window into `out`, with the sums of the values and of the successors.
void DetrendAndSum(const double* x, const TrendResult& trend, double* out, FactorSums& f) {
    Extended s1 = 0;
    Extended sy = 0;
    const double first = Detrended(x[0], 1, trend);
    out[0] = first;
    s1 += first;
    for (std::size_t i = 1; i + 1 < kWindowLength; ++i) {
        const double v = Detrended(x[i], kSampleNumber[i], trend);
        out[i] = v;
        s1 += v;
        sy += v;
    }
    f.arSx = s1;
    const double last = Detrended(x[kWindowLength - 1], kN, trend);
    out[kWindowLength - 1] = last;
    s1 += last;
    sy += last;
    f.s1 = s1;
    f.sy = sy;
}

// Step i of the segment sums of the runs test: RunsCount adds to each segment's cell its 16
// values in index order, and the cells are independent, so step i adds value k = i div 16 of
// segment j = i mod 16. The steps of one cell then lie 16 values apart, and its chain of
// additions (each rounded to double through memory) overlaps with everything else.
inline void AddSegmentTerm(FactorSums& f, const double* d, std::size_t i) {
    const std::size_t j = i % kRunsSegmentLength;
    const std::size_t k = i / kRunsSegmentLength;
    f.segments[j] = static_cast<double>(static_cast<Extended>(f.segments[j]) + d[j * kRunsSegmentLength + k]);
}

// Pass 3: the sums of squares and of products with the predecessor over the detrended window
// `d`, and the segment sums of the runs test; when `next` is given, also the trend sums of that
// window (the next window's first pass).
template <bool kWithNext>
void SumProducts(const double* d, FactorSums& f, const double* next, TrendSums& nextSums) {
    Extended s2 = 0;
    Extended sxy = 0;
    s2 += static_cast<Extended>(d[0]) * d[0];
    AddSegmentTerm(f, d, 0);
    if constexpr (kWithNext) {
        AddTrendTerm(nextSums, next[0], 0);
    }
    for (std::size_t i = 1; i + 1 < kWindowLength; ++i) {
        const double v = d[i];
        s2 += static_cast<Extended>(v) * v;
        sxy += static_cast<Extended>(d[i - 1]) * v;
        AddSegmentTerm(f, d, i);
        if constexpr (kWithNext) {
            AddTrendTerm(nextSums, next[i], i);
        }
        asm volatile("" ::: "memory");
    }
    f.arSxx = s2;
    const double last = d[kWindowLength - 1];
    s2 += static_cast<Extended>(last) * last;
    sxy += static_cast<Extended>(d[kWindowLength - 2]) * last;
    AddSegmentTerm(f, d, kWindowLength - 1);
    if constexpr (kWithNext) {
        AddTrendTerm(nextSums, next[kWindowLength - 1], kWindowLength - 1);
    }
    f.s2 = s2;
    f.sxy = sxy;
}

// The window's result from its sums.
WindowResult Classify(FactorSums& f, std::int32_t number) {
    WindowResult r;
    r.number = number;
    for (double& cell : f.segments) {
        cell = SegmentMean(cell);
    }
    r.runs = static_cast<std::uint8_t>(RunsAboutMedian(f.segments));
    const MeanAndSDResult msd = MeanAndSDFromSums(f.s1, f.s2, kN);
    r.factors = {msd.Mean, msd.SD, ARCoefficientFromSums(f.arSx, f.sy, f.arSxx, f.sxy, kN - 1)};

    // A factor without a value (no variation, or a negative variance from rounding) must not be
    // classified: the window gets no class and stays out of the averages.
    r.degenerate = !std::isfinite(r.factors.Mean) || !std::isfinite(r.factors.SDNN) ||
                   !std::isfinite(r.factors.b1);
    if (!r.degenerate) {
        r.levels = Levels(r.factors);
        r.functionalClass = DecideClass(r.levels.nMean, r.levels.nSDNN, r.levels.nb1);
        r.score = ProfileScore(r.levels, r.functionalClass);
        r.percent = ClassPercent(r.functionalClass, r.score);
    }
    r.stationary = !r.degenerate && r.runs >= kMinStationaryRuns;
    return r;
}

TrendResult Trend(const TrendSums& s) { return LinearTrendFromSums(s.sx, s.stx, kSumT, kSumTT, kN); }

// Analyses windows first..last-1 of `rr` into results[first..last-1], the first pass of each
// window running in the third pass of the one before.
void AnalyseWindows(std::span<const double> rr, std::size_t first, std::size_t last,
                    std::span<WindowResult> results) {
    if (first >= last) {
        return;
    }
    std::array<double, kWindowLength> scratch;
    TrendSums trendSums = SumTrend(rr.data() + first * kWindowStep);
    for (std::size_t w = first; w < last; ++w) {
        const double* x = rr.data() + w * kWindowStep;
        FactorSums f;
        DetrendAndSum(x, Trend(trendSums), scratch.data(), f);
        trendSums = {};
        if (w + 1 < last) {
            SumProducts<true>(scratch.data(), f, x + kWindowStep, trendSums);
        } else {
            SumProducts<false>(scratch.data(), f, nullptr, trendSums);
        }
        results[w] = Classify(f, static_cast<std::int32_t>(w + 1));
    }
}

// Windows first..last-1 that hold a gap (one starting after their first interval and before
// their end) are marked and do not count as stationary.
void MarkGapWindows(std::span<const std::size_t> gaps, std::size_t first, std::size_t last,
                    std::span<WindowResult> results) {
    if (gaps.empty()) {
        return;
    }
    for (std::size_t w = first; w < last; ++w) {
        const std::size_t start = w * kWindowStep;
        const auto g = std::upper_bound(gaps.begin(), gaps.end(), start);
        if (g != gaps.end() && *g < start + kWindowLength) {
            results[w].spansGap = true;
            results[w].stationary = false;
        }
    }
}

}  // namespace

WindowResult AnalyseWindow(std::span<const double> window, std::span<double, kWindowLength> scratch,
                           std::int32_t number) {
    if (window.size() != kWindowLength) {
        throw std::invalid_argument("AnalyseWindow needs exactly 256 intervals");
    }
    FactorSums f;
    DetrendAndSum(window.data(), Trend(SumTrend(window.data())), scratch.data(), f);
    TrendSums unused;
    SumProducts<false>(scratch.data(), f, nullptr, unused);
    return Classify(f, number);
}

std::optional<Summary> Summarise(const WindowProfile& sums, std::int32_t count) {
    if (count <= 0) {
        return std::nullopt;
    }
    Summary s;
    s.stationaryCount = count;
    s.averages = {sums.Mean / count, sums.SDNN / count, sums.b1 / count};
    s.levels = Levels(s.averages);
    s.functionalClass = DecideClass(s.levels.nMean, s.levels.nSDNN, s.levels.nb1);
    s.score = ProfileScore(s.levels, s.functionalClass);
    s.percent = static_cast<std::int64_t>(std::nearbyint(ClassPercent(s.functionalClass, s.score)));
    s.remark = ClassRemark(s.functionalClass, s.levels, s.averages.SDNN, s.averages.b1);
    return s;
}

unsigned AvailableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

Analysis AnalyseRecord(std::span<const double> rr, const AnalysisOptions& options,
                       const WindowBlockHook& onBlock) {
    Analysis a;
    a.intervals = rr.size();
    const std::size_t count = WindowCount(rr.size());
    a.windows.resize(count);

    // Windows are independent of each other: each thread fills one contiguous block of results.
    const std::span<WindowResult> results(a.windows);
    const std::size_t wanted = options.threads == 0 ? AvailableCpus() : options.threads;
    const std::size_t threads = std::clamp<std::size_t>(count / kWindowsPerThread, 1, wanted);
    const auto blockStart = [count, threads](std::size_t t) { return count * t / threads; };
    const auto analyseBlock = [&](std::size_t t) {
        const std::size_t first = blockStart(t);
        const std::size_t last = blockStart(t + 1);
        AnalyseWindows(rr, first, last, results);
        MarkGapWindows(options.gaps, first, last, results);
        if (onBlock) {
            onBlock(t, threads, results.subspan(first, last - first));
        }
    };
    if (threads == 1) {
        a.durationSeconds = RecordDuration(rr);
        analyseBlock(0);
    } else {
        // A worker's failure (out of memory in the hook, say) is carried to this thread: an
        // exception escaping a thread would end the process.
        std::vector<std::exception_ptr> failures(threads);
        {
            std::vector<std::jthread> workers;
            workers.reserve(threads - 1);
            try {
                for (std::size_t t = 1; t < threads; ++t) {
                    workers.emplace_back([&, t] {
                        try {
                            analyseBlock(t);
                        } catch (...) {
                            failures[t] = std::current_exception();
                        }
                    });
                }
            } catch (const std::system_error&) {
                // No more threads to be had (a process limit): the blocks of the workers that did
                // not start are analysed here, in the same blocks, so the results do not change.
            }
            // The duration's chain of additions runs while the workers start.
            a.durationSeconds = RecordDuration(rr);
            analyseBlock(0);
            for (std::size_t t = workers.size() + 1; t < threads; ++t) {
                analyseBlock(t);
            }
        }  // the workers join here
        for (const std::exception_ptr& failure : failures) {
            if (failure) std::rethrow_exception(failure);
        }
    }

    // The sums take the extended factors of the stationary windows, one after another in window
    // order, whichever thread analysed them.
    WindowProfile sums;
    std::int32_t stationary = 0;
    for (const WindowResult& r : a.windows) {
        if (r.stationary) {
            sums.Mean += r.factors.Mean;
            sums.SDNN += r.factors.SDNN;
            sums.b1 += r.factors.b1;
            ++stationary;
        }
    }
    a.summary = Summarise(sums, stationary);
    return a;
}

}  // namespace kest
