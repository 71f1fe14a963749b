/*
 * Computes the time-domain statistics of RR intervals in ms, plus the histogram mode and sample SD
 * that other indices share. ComputeTimeDomain works in stages by series length: values needing one
 * interval come first, then those needing two, then the SD of the differences, which needs three.
 * Sums are accumulated in Extended and narrowed to double at the end. The helpers do not check for
 * short input, so callers must test the length first.
 */
#include "core/indices/time_domain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/base/extended.h"

namespace kest {

namespace {

// The bin [k*width, (k+1)*width) that holds v, found exactly: the quotient is only a first guess,
// since its rounding can cross a bin edge; the products k*width of whole k are exact here.
std::int64_t BinOf(double v, double width) {
    auto k = static_cast<std::int64_t>(std::floor(v / width));
    while (static_cast<double>(k) * width > v) --k;
    while (static_cast<double>(k + 1) * width <= v) ++k;
    return k;
}

// The median by selection, not by sorting: a long record is 100,000 values. The middle pair's
// mean of an even count is formed in extended precision.
double MedianOf(std::span<const double> x) {
    std::vector<double> a(x.begin(), x.end());
    const std::size_t h = a.size() / 2;
    // Selection leaves nothing larger before position h, so the lower middle value is the maximum
    // of that front part: 790, 800, 810, 820 gives a[2] = 810, lower = 800 and median 805.
    std::nth_element(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(h), a.end());
    if (a.size() % 2 != 0) return a[h];
    const double lower = *std::max_element(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(h));
    return static_cast<double>((static_cast<Extended>(lower) + a[h]) / 2);
}

}  // namespace

// Needs a non-empty series, because the lowest and highest bins are dereferenced at once. Both
// branches visit bins in ascending order and replace the best only on a strictly greater count, so
// ties go to the lower bin.
ModalBin FindModalBin(std::span<const double> x, double width) {
    std::vector<std::int64_t> bins(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) bins[i] = BinOf(x[i], width);
    const auto [lo, hi] = std::minmax_element(bins.begin(), bins.end());
    ModalBin best{*lo, 0};
    const auto range = static_cast<std::uint64_t>(*hi - *lo);
    // Bounds the table by the series length: 1000 values allow a range of up to 8096 bins, and a
    // wider spread, such as from one extreme outlier, is sorted instead.
    if (range <= 4 * x.size() + 4096) {
        // A dense histogram: the common case, bins span the record's range only.
        std::vector<std::int64_t> counts(range + 1, 0);
        for (const std::int64_t b : bins) ++counts[static_cast<std::size_t>(b - *lo)];
        for (std::size_t k = 0; k < counts.size(); ++k) {
            if (counts[k] > best.count) best = {*lo + static_cast<std::int64_t>(k), counts[k]};
        }
        return best;
    }
    // Sorting makes equal bins adjacent, so each run's length j - i is that bin's count.
    std::sort(bins.begin(), bins.end());
    for (std::size_t i = 0; i < bins.size();) {
        std::size_t j = i;
        while (j < bins.size() && bins[j] == bins[i]) ++j;
        if (static_cast<std::int64_t>(j - i) > best.count) best = {bins[i], static_cast<std::int64_t>(j - i)};
        i = j;
    }
    return best;
}

double SeriesMean(std::span<const double> x) {
    Extended s = 0;
    for (const double v : x) s += v;
    return static_cast<double>(s / static_cast<Extended>(x.size()));
}

// Needs at least two values, since the divisor is N-1.
double SampleSD(std::span<const double> x) {
    Extended s = 0;
    for (const double v : x) s += v;
    const Extended mean = s / static_cast<Extended>(x.size());
    Extended ss = 0;
    for (const double v : x) {
        const Extended d = v - mean;
        ss += d * d;
    }
    return static_cast<double>(std::sqrt(ss / static_cast<Extended>(x.size() - 1)));
}

TimeDomainIndices ComputeTimeDomain(std::span<const double> rr) {
    TimeDomainIndices t;
    const IndexValue tooShort = IndexValue::None(Undefined::TooShort);
    // Whatever an early return below leaves unassigned stays marked as too short.
    t = {tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort,
         tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort};
    const std::size_t n = rr.size();
    if (n == 0) return t;

    const double mean = SeriesMean(rr);
    const auto [mn, mx] = std::minmax_element(rr.begin(), rr.end());
    t.meanRR = IndexValue::Of(mean);
    t.medianRR = IndexValue::Of(MedianOf(rr));
    t.minRR = IndexValue::Of(*mn);
    t.maxRR = IndexValue::Of(*mx);

    std::vector<double> hr(n);
    // Rates are averaged beat by beat, which differs from 60000 / mean RR: intervals of 600 and
    // 1000 ms give 80 bpm, not 75.
    for (std::size_t i = 0; i < n; ++i) hr[i] = 60000.0 / rr[i];
    t.meanHR = IndexValue::Of(SeriesMean(hr));
    // Rate is the reciprocal of the interval, so the longest one gives the lowest rate.
    t.minHR = IndexValue::Of(60000.0 / *mx);
    t.maxHR = IndexValue::Of(60000.0 / *mn);
    t.triangularIndex = IndexValue::Of(static_cast<double>(n) /
                                       static_cast<double>(FindModalBin(rr, kTriangularBinWidth).count));
    if (n < 2) return t;

    const double sdnn = SampleSD(rr);
    t.sdnn = IndexValue::Of(sdnn);
    t.sdHR = IndexValue::Of(SampleSD(hr));
    t.cvnn = IndexValue::Of(100.0 * sdnn / mean);

    std::vector<double> d(n - 1);
    Extended sumSquares = 0;
    std::int64_t over50 = 0;
    std::int64_t over20 = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        d[i] = rr[i + 1] - rr[i];
        sumSquares += static_cast<Extended>(d[i]) * d[i];
        // Strict comparison: a difference of exactly 50 ms is not counted.
        over50 += std::fabs(d[i]) > 50.0;
        over20 += std::fabs(d[i]) > 20.0;
    }
    const auto pairs = static_cast<double>(n - 1);
    // The mean difference is not removed here, unlike in sdsd below.
    t.rmssd = IndexValue::Of(static_cast<double>(std::sqrt(sumSquares / static_cast<Extended>(n - 1))));
    t.nn50 = IndexValue::Of(static_cast<double>(over50));
    t.nn20 = IndexValue::Of(static_cast<double>(over20));
    t.pnn50 = IndexValue::Of(100.0 * static_cast<double>(over50) / pairs);
    t.pnn20 = IndexValue::Of(100.0 * static_cast<double>(over20) / pairs);
    // Three intervals give two differences, the fewest SampleSD can take.
    if (n >= 3) t.sdsd = IndexValue::Of(SampleSD(d));
    return t;
}

}  // namespace kest
