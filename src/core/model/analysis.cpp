#include "core/model/analysis.h"

#include <emmintrin.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <thread>

#include "core/base/vector_clones.h"
#include "core/base/worker_pool.h"
#include "core/model/class_texts.h"
#include "core/model/norms.h"
#include "core/model/statistics.h"
#include "core/record/rr_record.h"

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

// The window analysis is LinearTrend, then MeanAndSD and ARCoefficient of the detrended window.
// It is computed in fewer passes over the 256 values than the routines take, and every sum still
// comes out with the bits the routines give it: either it takes its terms one by one in index
// order, starting from zero, with the same roundings, or every one of its steps is exact, so that
// no order or shortcut can change its value.
//
// - The trend sums of x and of t*x: when every value of the window is a whole number of ms of
//   moderate size, every step of them is an exact integer in extended, so the sums are the
//   integers themselves, and they slide from one window to the next in 64-bit integers
//   (IntegerTrend). Otherwise they are added in extended in a loop of their own.
// - The detrended values are computed in extended and rounded to double. Their sum and the sums
//   of their squares and of their products with the predecessor (these two never exact) are added
//   in a loop that reads values detrended some steps earlier: a few values ahead in the same loop
//   for a window alone, the whole window a loop earlier, with the next window's detrending, in a
//   run of windows. ARCoefficient's sums of x[i] and x[i]*x[i] over i = 0..254 are read off on
//   the way.
// - The segment sums of the runs test are rounded to double at each step; when the detrended
//   values lie within a few binary orders of each other (as RR values do) each step is exact in
//   extended before that rounding, so the double addition gives the same bits (SpreadOf).
// - ARCoefficient's sum of x[i+1] is MeanAndSD's sum of x less the first value when the sum of x
//   is exact at every step; otherwise it is added in index order.
//
// Every loop's chains of additions are independent of each other and overlap. The x87 unit has
// eight registers; no loop keeps more sums and constants live than leave room for its
// temporaries, so that none of them is spilled to memory.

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

// The trend sums of a window, added in extended.
TrendSums SumTrend(const double* x) {
    TrendSums s;
    for (std::size_t i = 0; i < kWindowLength; ++i) {
        AddTrendTerm(s, x[i], i);
    }
    return s;
}

// Whole values up to this magnitude keep every step of the trend sums an exact integer: the
// largest, the sum of t*x, stays below 256*257/2 * 2^36 < 2^52, inside the 53-bit significand of a
// double (so the sums can be added in double, in any order) and far inside extended's.
constexpr double kLargestExactValue = 0x1p36;

// Whether `v` is a whole number within +-kLargestExactValue (-0 counts as 0; NaN does not). An
// integer sum of such values added in extended from zero is never -0, and neither is the integer.
inline bool WholeValue(double v) {
    if (!(std::fabs(v) <= kLargestExactValue)) {
        return false;
    }
    return static_cast<double>(static_cast<std::int64_t>(v)) == v;
}

// The sample numbers 1..256 as doubles, for the sums in double.
alignas(16) constexpr std::array<double, kWindowLength> kSampleNumberDouble = [] {
    std::array<double, kWindowLength> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = static_cast<double>(i + 1);
    }
    return t;
}();

// Four values to a vector: the compiler uses 128-bit or 256-bit registers as the processor has
// them. It lives in arrays of doubles (no alignment beyond theirs is assumed).
using Values4 = double __attribute__((vector_size(32), aligned(8), may_alias));
using Bits4 = std::int64_t __attribute__((vector_size(32), aligned(8), may_alias));

// The trend sums of the window at `x` as integers, if all its values are whole numbers within
// +-kLargestExactValue: in double, four values at a time, where every step is exact. A value is
// whole when adding and taking away 1.5 * 2^52 (which rounds it to an integer, as every double of
// magnitude 2^52..2^53 is one) gives it back. Built for AVX2 too.
KEST_VECTOR_CLONES
bool WholeTrendSums(const double* x, std::int64_t& sx, std::int64_t& stx) {
    constexpr double kRound = 0x1.8p52;
    constexpr std::int64_t kAbs = 0x7FFFFFFFFFFFFFFF;
    const Values4 round = {kRound, kRound, kRound, kRound};
    const Values4 limit = {kLargestExactValue, kLargestExactValue, kLargestExactValue, kLargestExactValue};
    const Bits4 absMask = {kAbs, kAbs, kAbs, kAbs};
    Bits4 whole = {-1, -1, -1, -1};
    Values4 s = {};
    Values4 st = {};
    for (std::size_t i = 0; i < kWindowLength; i += 4) {
        const Values4 v = *reinterpret_cast<const Values4*>(x + i);
        const Values4 t = *reinterpret_cast<const Values4*>(kSampleNumberDouble.data() + i);
        const Values4 rounded = (v + round) - round;
        whole &= (rounded == v) & (reinterpret_cast<Values4>(reinterpret_cast<Bits4>(v) & absMask) <= limit);
        s += v;
        st += t * v;
    }
    if ((whole[0] & whole[1] & whole[2] & whole[3]) == 0) {
        return false;
    }
    sx = static_cast<std::int64_t>(s[0]) + static_cast<std::int64_t>(s[1]) + static_cast<std::int64_t>(s[2]) +
         static_cast<std::int64_t>(s[3]);
    stx = static_cast<std::int64_t>(st[0]) + static_cast<std::int64_t>(st[1]) +
          static_cast<std::int64_t>(st[2]) + static_cast<std::int64_t>(st[3]);
    return true;
}

// The trend sums of consecutive windows of a record while their values are whole numbers: the
// sums of a window are added in WholeTrendSums, each next window's are slid from its
// predecessor's in integers with the 10 values that leave and the 10 that come in.
class IntegerTrend {
public:
    explicit IntegerTrend(std::span<const double> rr) : rr_(rr) {}

    // The trend sums of window w (0-based) if all its values are whole numbers; windows are asked
    // for in increasing order.
    bool Sums(std::size_t w, TrendSums& out) {
        const std::size_t start = w * kWindowStep;
        if (valid_ && w == window_) {
            out = {static_cast<Extended>(sx_), static_cast<Extended>(stx_)};
            return true;
        }
        if (fractionalSeen_ && lastFractional_ >= start) {
            valid_ = false;  // a value seen before, still in this window, is not whole
            return false;
        }
        if (valid_ && w == window_ + 1) {
            for (std::size_t i = start + kWindowLength - kWindowStep; i < start + kWindowLength; ++i) {
                if (!WholeValue(rr_[i])) {
                    return Fractional(i);
                }
            }
            Slide(start);
        } else if (!WholeTrendSums(rr_.data() + start, sx_, stx_)) {
            std::size_t i = start + kWindowLength - 1;
            while (WholeValue(rr_[i])) {
                --i;
            }
            return Fractional(i);
        }
        window_ = w;
        valid_ = true;
        out = {static_cast<Extended>(sx_), static_cast<Extended>(stx_)};
        return true;
    }

private:
    bool Fractional(std::size_t at) {
        lastFractional_ = at;
        fractionalSeen_ = true;
        valid_ = false;
        return false;
    }

    std::int64_t Whole(std::size_t i) const { return static_cast<std::int64_t>(rr_[i]); }

    // From the window before `start` to the one at `start`: with t the sample number in the old
    // window, the new sum of t*x is the old one less the leaving terms, plus the coming terms
    // numbered 257..266, less 10 times the new sum of x (every sample number drops by 10).
    void Slide(std::size_t start) {
        const std::size_t old = start - kWindowStep;
        for (std::size_t k = 0; k < kWindowStep; ++k) {
            const std::int64_t leaving = Whole(old + k);
            const std::int64_t coming = Whole(old + kWindowLength + k);
            sx_ += coming - leaving;
            stx_ += static_cast<std::int64_t>(kWindowLength + k + 1) * coming -
                    static_cast<std::int64_t>(k + 1) * leaving;
        }
        stx_ -= static_cast<std::int64_t>(kWindowStep) * sx_;
    }

    std::span<const double> rr_;
    std::size_t lastFractional_ = 0;
    bool fractionalSeen_ = false;
    bool valid_ = false;
    std::size_t window_ = 0;
    std::int64_t sx_ = 0;
    std::int64_t stx_ = 0;
};

// How far apart in binary order the detrended values of a window lie.
enum class Spread {
    Wide,      // no step is known to be exact
    Segments,  // every step of the segment sums is exact in extended
    Narrow,    // also every step of the sum of all values
};

// Every nonzero double d with 2^e <= |d| is a multiple of 2^(e-52). If every detrended value is
// a normal double with 2^emin <= |d| < 2^(emax+1), every partial sum of them is a multiple of
// 2^(emin-52) and is exact in extended while it stays within 2^(emin+12): for the 16 values of a
// segment (below 2^(emax+5), the roundings to double add only a few ulps) when emax - emin <= 6,
// for all 256 when emax - emin <= 3. A zero, a subnormal, an infinity or a NaN makes it Wide.
// `sum` is the sum of the values in extended: NaN if one of them is, as a NaN goes through every
// addition, so that the lowest and highest need not look for one.
Spread SpreadOf(const double* d, Extended sum) {
    if (std::isnan(sum)) {
        return Spread::Wide;
    }
    // Four pairs of the lowest and highest, so that their chains overlap.
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d inf = _mm_set1_pd(std::numeric_limits<double>::infinity());
    __m128d low4[4] = {inf, inf, inf, inf};
    __m128d high4[4] = {_mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd()};
    for (std::size_t i = 0; i < kWindowLength; i += 8) {
        for (std::size_t h = 0; h < 4; ++h) {
            const __m128d v = _mm_and_pd(_mm_loadu_pd(d + i + 2 * h), absMask);
            low4[h] = _mm_min_pd(low4[h], v);
            high4[h] = _mm_max_pd(high4[h], v);
        }
    }
    const __m128d lo = _mm_min_pd(_mm_min_pd(low4[0], low4[1]), _mm_min_pd(low4[2], low4[3]));
    const __m128d hi = _mm_max_pd(_mm_max_pd(high4[0], high4[1]), _mm_max_pd(high4[2], high4[3]));
    const double low = std::min(_mm_cvtsd_f64(lo), _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo)));
    const double high = std::max(_mm_cvtsd_f64(hi), _mm_cvtsd_f64(_mm_unpackhi_pd(hi, hi)));
    if (!(low >= std::numeric_limits<double>::min()) || !(high <= std::numeric_limits<double>::max())) {
        return Spread::Wide;
    }
    const auto exponent = [](double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return static_cast<int>(bits >> 52);  // the sign bit is clear
    };
    const int orders = exponent(high) - exponent(low);
    return orders <= 3 ? Spread::Narrow : orders <= 6 ? Spread::Segments : Spread::Wide;
}

// The segment sums of the runs test. RunsCount adds to each segment's cell its 16 values in index
// order, each step in extended rounded to double; the cells are independent, so the k-th value of
// every cell is added before the (k+1)-th and the chains of the cells overlap. Where each step is
// exact in extended (a Segments or Narrow window), the double addition gives the same bits.
template <bool kExact>
void SumSegments(const double* d, FactorSums& f) {
    std::array<double, kStationaritySegments> cells{};
    for (std::size_t k = 0; k < kRunsSegmentLength; ++k) {
        for (std::size_t j = 0; j < cells.size(); ++j) {
            const double v = d[j * kRunsSegmentLength + k];
            if constexpr (kExact) {
                cells[j] = cells[j] + v;
            } else {
                cells[j] = static_cast<double>(static_cast<Extended>(cells[j]) + v);
            }
        }
    }
    f.segments = cells;
}

// The sums that the loops of the values leave, once f.s1 is known: the segment sums, and
// ARCoefficient's sum of the successors x[i+1], i = 0..254. For a Narrow window that sum and the
// sum of all values are exact at every step, so their difference is exact too; otherwise it is
// added in index order.
void SumSegmentsAndSuccessors(const double* d, FactorSums& f) {
    const Spread spread = SpreadOf(d, f.s1);
    if (spread == Spread::Wide) {
        SumSegments<false>(d, f);
    } else {
        SumSegments<true>(d, f);
    }
    if (spread == Spread::Narrow) {
        f.sy = f.s1 - d[0];
        return;
    }
    Extended sy = 0;
    for (std::size_t i = 1; i < kWindowLength; ++i) {
        sy += d[i];
    }
    f.sy = sy;
}

// MeanAndSD's and ARCoefficient's sums of the values, of their squares and of the products with
// the predecessor over a detrended window, each added in index order; the sums over the first 255
// values are read off on the way. The values are read back from memory at every step: held in
// registers they would push a sum out of the eight.
class ValueSums {
public:
    explicit ValueSums(const double* d) : d_(d) {
        s1_ += d[0];
        s2_ += static_cast<Extended>(d[0]) * d[0];
    }

    // The step of value i, 1 <= i <= 254.
    void Add(std::size_t i) {
        const double v = d_[i];
        s1_ += v;
        s2_ += static_cast<Extended>(v) * v;
        sxy_ += static_cast<Extended>(d_[i - 1]) * v;
        asm volatile("" ::: "memory");
    }

    // The sums over the first 255 values into `f`, then the last value's step and the sums over
    // all of them.
    void Finish(FactorSums& f) {
        f.arSx = s1_;
        f.arSxx = s2_;
        Add(kWindowLength - 1);
        f.s1 = s1_;
        f.s2 = s2_;
        f.sxy = sxy_;
    }

private:
    const double* d_;
    Extended s1_ = 0;
    Extended s2_ = 0;
    Extended sxy_ = 0;
};

// How many values the detrending runs ahead of the sums in the one pass.
constexpr std::size_t kDetrendLead = 8;

// The one pass over a window whose trend is known: detrends it into `out` and adds the sums of
// ValueSums. The detrending of a value is a long chain of its own (four roundings in extended, one
// to double); if the sums took each value as it came out of it, their three chains of additions
// would wait for it at every step. The detrending runs kDetrendLead - 1 values ahead instead, so
// that the sums read values rounded several steps earlier and only wait for their own previous
// step.
void DetrendAndSum(const double* x, const TrendResult& trend, double* out, FactorSums& f) {
    for (std::size_t k = 0; k < kDetrendLead; ++k) {
        out[k] = Detrended(x[k], kSampleNumber[k], trend);
    }
    ValueSums sums(out);
    for (std::size_t i = 1; i + kDetrendLead < kWindowLength; ++i) {
        const std::size_t k = i + kDetrendLead - 1;
        out[k] = Detrended(x[k], kSampleNumber[k], trend);
        sums.Add(i);
    }
    out[kWindowLength - 1] = Detrended(x[kWindowLength - 1], kN, trend);
    for (std::size_t i = kWindowLength - kDetrendLead; i + 1 < kWindowLength; ++i) {
        sums.Add(i);
    }
    sums.Finish(f);
}

// Detrends the window into `out`.
void Detrend(const double* x, const TrendResult& trend, double* out) {
    for (std::size_t i = 0; i < kWindowLength; ++i) {
        out[i] = Detrended(x[i], kSampleNumber[i], trend);
    }
}

// The sums of ValueSums over the detrended window `d`, and if `next` is given, the detrending of
// the next window `next`, whose trend is known, into `nextOut` in the same loop: the sums read
// values detrended a window earlier, and the next window's detrending, which no sum reads yet,
// fills the time that their chains of additions wait for each other.
void SumAndDetrendNext(const double* d, FactorSums& f, const double* next, const TrendResult& trend,
                       double* nextOut) {
    ValueSums sums(d);
    for (std::size_t i = 1; i + 1 < kWindowLength; ++i) {
        nextOut[i - 1] = Detrended(next[i - 1], kSampleNumber[i - 1], trend);
        sums.Add(i);
    }
    sums.Finish(f);
    nextOut[kWindowLength - 2] = Detrended(next[kWindowLength - 2], kN - 1, trend);
    nextOut[kWindowLength - 1] = Detrended(next[kWindowLength - 1], kN, trend);
}

void Sum(const double* d, FactorSums& f) {
    ValueSums sums(d);
    for (std::size_t i = 1; i + 1 < kWindowLength; ++i) {
        sums.Add(i);
    }
    sums.Finish(f);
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

// The window at `x`: its trend from `trendSums`, then the one pass and the remaining sums.
WindowResult AnalyseWithTrend(const double* x, const TrendSums& trendSums,
                              std::span<double, kWindowLength> scratch, std::int32_t number) {
    FactorSums f;
    DetrendAndSum(x, Trend(trendSums), scratch.data(), f);
    SumSegmentsAndSuccessors(scratch.data(), f);
    return Classify(f, number);
}

// Analyses windows first..last-1 of `rr` into results[first..last-1]. A window whose trend sums
// do not slide to the next window's is analysed by the one pass; in a run of windows whose sums
// slide, each window's sums share a loop with the detrending of the next.
void AnalyseWindows(std::span<const double> rr, std::size_t first, std::size_t last,
                    std::span<WindowResult> results) {
    std::array<std::array<double, kWindowLength>, 2> scratch;
    IntegerTrend integer(rr.subspan(first * kWindowStep));
    const auto at = [&rr](std::size_t w) { return rr.data() + w * kWindowStep; };
    const auto number = [](std::size_t w) { return static_cast<std::int32_t>(w + 1); };
    const auto slides = [&](std::size_t w, TrendSums& s) {
        return w < last && integer.Sums(w - first, s);
    };
    for (std::size_t w = first; w < last;) {
        TrendSums trendSums;
        if (!slides(w, trendSums)) {
            trendSums = SumTrend(at(w));
        }
        TrendSums nextSums;
        if (!slides(w + 1, nextSums)) {
            results[w] = AnalyseWithTrend(at(w), trendSums, scratch[0], number(w));
            ++w;
            continue;
        }
        std::size_t cur = 0;
        Detrend(at(w), Trend(trendSums), scratch[cur].data());
        for (bool more = true; more; cur ^= 1) {
            // Window w is detrended in scratch[cur]; nextSums are window w+1's if `more`.
            FactorSums f;
            const double* d = scratch[cur].data();
            if (more) {
                SumAndDetrendNext(d, f, at(w + 1), Trend(nextSums), scratch[cur ^ 1].data());
            } else {
                Sum(d, f);
            }
            SumSegmentsAndSuccessors(d, f);
            results[w] = Classify(f, number(w));
            ++w;
            more = slides(w + 1, nextSums);
        }
    }
}

// Whether window w holds a gap: one starting after its first interval and before its end.
bool SpansGap(std::span<const std::size_t> gaps, std::size_t w) {
    const std::size_t start = w * kWindowStep;
    const auto g = std::upper_bound(gaps.begin(), gaps.end(), start);
    return g != gaps.end() && *g < start + kWindowLength;
}

// Windows first..last-1 that hold a gap are marked and do not count as stationary.
void MarkGapWindows(std::span<const std::size_t> gaps, std::size_t first, std::size_t last,
                    std::span<WindowResult> results) {
    if (gaps.empty()) {
        return;
    }
    for (std::size_t w = first; w < last; ++w) {
        if (SpansGap(gaps, w)) {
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
    TrendSums sums;
    if (!IntegerTrend(window).Sums(0, sums)) {
        sums = SumTrend(window.data());
    }
    return AnalyseWithTrend(window.data(), sums, scratch, number);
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

std::optional<Summary> SummariseStationary(std::span<const WindowResult> windows) {
    WindowProfile sums;
    std::int32_t stationary = 0;
    for (const WindowResult& r : windows) {
        if (r.stationary) {
            sums.Mean += r.factors.Mean;
            sums.SDNN += r.factors.SDNN;
            sums.b1 += r.factors.b1;
            ++stationary;
        }
    }
    return Summarise(sums, stationary);
}

std::size_t WindowBlockCount(std::size_t windows) {
    return (windows + kWindowsPerBlock - 1) / kWindowsPerBlock;
}

std::size_t GapWindowCount(std::size_t intervals, std::span<const std::size_t> gaps) {
    std::size_t count = 0;
    for (std::size_t w = 0; !gaps.empty() && w < WindowCount(intervals); ++w) {
        count += SpansGap(gaps, w) ? 1 : 0;
    }
    return count;
}

Analysis AnalyseRecord(std::span<const double> rr, const AnalysisOptions& options,
                       const WindowBlockHook& onBlock, const DurationHook& onDuration) {
    Analysis a;
    a.intervals = rr.size();
    const std::size_t count = WindowCount(rr.size());
    if (options.results != nullptr && options.results->size() == count) {
        a.windows = std::move(*options.results);
    } else {
        a.windows.resize(count);
    }

    // Windows are independent of each other: each block of results is filled by one thread.
    const std::span<WindowResult> results(a.windows);
    const std::size_t wanted = options.threads == 0 ? AvailableCpus() : options.threads;
    const std::size_t threads = std::clamp<std::size_t>(count / kWindowsPerThread, 1, wanted);
    const std::size_t blocks = WindowBlockCount(count);
    const auto analyseBlock = [&](std::size_t b) {
        const std::size_t first = b * kWindowsPerBlock;
        const std::size_t last = std::min(count, first + kWindowsPerBlock);
        AnalyseWindows(rr, first, last, results);
        MarkGapWindows(options.gaps, first, last, results);
        if (onBlock) {
            onBlock(b, blocks, results.subspan(first, last - first));
        }
    };
    const auto duration = [&] {
        a.durationSeconds = options.durationSeconds ? *options.durationSeconds : RecordDuration(rr);
        if (onDuration) {
            onDuration(a.durationSeconds);
        }
    };
    if (threads == 1) {
        duration();
        if (onBlock) {
            for (std::size_t b = 0; b < blocks; ++b) {
                analyseBlock(b);
            }
        } else {
            AnalyseWindows(rr, 0, count, results);
            MarkGapWindows(options.gaps, 0, count, results);
        }
    } else {
        // Each thread takes the next block not yet taken until none is left: a thread that starts
        // late, or shares its CPU with other work, takes fewer, and the run ends when the last
        // block does instead of when the slowest thread's share does. Unless it is known already,
        // the duration's chain of additions is task 0, taken first.
        const std::size_t first = options.durationSeconds ? 0 : 1;
        if (first == 0) duration();
        RunTasks(blocks + first, static_cast<unsigned>(threads), [&](std::size_t task) {
            if (task < first) {
                duration();
            } else {
                analyseBlock(task - first);
            }
        });
    }

    // The sums take the extended factors of the stationary windows, one after another in window
    // order, whichever thread analysed them.
    a.summary = SummariseStationary(a.windows);
    return a;
}

}  // namespace kest
