#include "core/model/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace kest {

namespace {

// Insertion sort, stable: equal values keep their order (the shift stops at an equal element).
void InsertionSort(std::span<double> a) {
    for (std::size_t i = 1; i < a.size(); ++i) {
        const double v = a[i];
        std::size_t j = i;
        while (j > 0 && a[j - 1] > v) {
            a[j] = a[j - 1];
            --j;
        }
        a[j] = v;
    }
}

double MedianInPlace(std::span<double> a) {
    InsertionSort(a);
    const std::size_t h = a.size() / 2;
    if (a.size() % 2 == 0) {
        return static_cast<double>((static_cast<Extended>(a[h - 1]) + a[h]) / 2);
    }
    return a[h];
}

// Up to this many values the median is selected by rank instead of by sorting a copy.
constexpr std::size_t kRankMedianLimit = 64;
// The segment count of the window analysis.
constexpr std::size_t kRunsSegments = 16;

// The median as MedianInPlace gives it, without sorting: the element that the stable insertion
// sort would move to place r is the one with r values before it that are <= it and r values after
// it that are < it. These counts have no data-dependent branches, which a sort of 16 values
// cannot avoid. Only without NaN, which the insertion sort does not order.
template <std::size_t kExtent>
double MedianByRank(std::span<const double, kExtent> a) {
    const std::size_t n = a.size();
    const std::size_t h = n / 2;
    double lower = 0.0;
    double upper = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = a[i];
        std::size_t rank = 0;
        for (std::size_t j = 0; j < n; ++j) {
            rank += (j < i ? a[j] <= v : a[j] < v) ? 1 : 0;
        }
        lower = rank + 1 == h ? v : lower;
        upper = rank == h ? v : upper;
    }
    if (n % 2 == 0) {
        return static_cast<double>((static_cast<Extended>(lower) + upper) / 2);
    }
    return upper;
}

// The compare-exchange pairs of Batcher's odd-even merge sort of 16 values (63 pairs).
constexpr auto kSortPairs16 = [] {
    std::array<std::array<std::uint8_t, 2>, 63> pairs{};
    std::size_t count = 0;
    constexpr std::size_t n = 16;
    for (std::size_t p = 1; p < n; p *= 2) {
        for (std::size_t k = p; k >= 1; k /= 2) {
            for (std::size_t j = k % p; j + k < n; j += 2 * k) {
                for (std::size_t i = 0; i < k && i + j + k < n; ++i) {
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p)) {
                        pairs[count++] = {static_cast<std::uint8_t>(i + j),
                                          static_cast<std::uint8_t>(i + j + k)};
                    }
                }
            }
        }
    }
    return pairs;
}();

// The median of 16 values as a real number, by a sorting network: no data-dependent branches.
// Equal values may change places, which for doubles without NaN can only swap a 0 and a -0: the
// result is then the same number, at most with the other sign of zero.
double MedianOf16(std::span<const double, 16> x) {
    std::array<double, 16> a;
    std::copy(x.begin(), x.end(), a.begin());
#pragma GCC unroll 64
    for (const auto& [lo, hi] : kSortPairs16) {
        const double l = std::min(a[lo], a[hi]);
        const double h = std::max(a[lo], a[hi]);
        a[lo] = l;
        a[hi] = h;
    }
    return static_cast<double>((static_cast<Extended>(a[7]) + a[8]) / 2);
}

// Median of a series without changing it.
double MedianOf(std::span<const double> x) {
    const bool hasNaN = std::any_of(x.begin(), x.end(), [](double v) { return std::isnan(v); });
    if (!hasNaN && x.size() == kRunsSegments) {
        // The runs test's 16 segment means: a fixed count lets the compiler unroll the counting.
        return MedianByRank(std::span<const double, kRunsSegments>(x.data(), kRunsSegments));
    }
    if (!hasNaN && x.size() <= kRankMedianLimit) {
        return MedianByRank(x);
    }
    std::vector<double> copy(x.begin(), x.end());
    return MedianInPlace(copy);
}

}  // namespace

MeanAndSDResult MeanAndSD(std::span<const double> x) {
    Extended s1 = 0;
    Extended s2 = 0;
    for (const double v : x) {
        s2 += static_cast<Extended>(v) * v;
        s1 += v;
    }
    return MeanAndSDFromSums(s1, s2, static_cast<std::int64_t>(x.size()));
}

Extended ARCoefficient(std::span<const double> x) {
    if (x.size() < 3) {
        return kNoStatistic;
    }
    Extended sx = 0;
    Extended sy = 0;
    Extended sxx = 0;
    Extended sxy = 0;
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
        const Extended prev = x[i];
        sx += prev;
        sy += x[i + 1];
        sxx += prev * prev;
        sxy += prev * x[i + 1];
    }
    return ARCoefficientFromSums(sx, sy, sxx, sxy, static_cast<std::int64_t>(x.size()) - 1);
}

TrendResult LinearTrend(std::span<const double> x) {
    Extended sx = 0;
    Extended stx = 0;
    std::int64_t st = 0;
    std::int64_t stt = 0;
    std::int64_t t = 0;
    for (const double v : x) {
        ++t;
        sx += v;
        st += t;
        stt += t * t;
        stx += static_cast<Extended>(t) * v;
    }
    return LinearTrendFromSums(sx, stx, st, stt, static_cast<std::int64_t>(x.size()));
}

double Median(std::span<const double> x) {
    if (x.empty()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return MedianOf(x);
}

std::int32_t RunsCount(std::span<const double> x, std::int32_t segments) {
    if (segments < 2) {
        throw std::invalid_argument("RunsCount needs at least 2 segments");
    }
    const auto m = static_cast<std::size_t>(segments);
    if (x.size() < m * kRunsSegmentLength) {
        throw std::invalid_argument("RunsCount: the series is shorter than 16 values per segment");
    }
    // The analysis always asks for 16 segments: keep those on the stack, no allocation per window.
    constexpr std::size_t kInline = 64;
    double inlineMeans[kInline];
    std::vector<double> heapMeans;
    std::span<double> means;
    if (m <= kInline) {
        means = std::span<double>(inlineMeans, m);
    } else {
        heapMeans.resize(m);
        means = heapMeans;
    }
    // Each segment's cell takes its 16 values in index order, but the cells are independent of
    // each other: adding the k-th value of every cell before the (k+1)-th lets the additions of
    // different cells overlap instead of waiting for one cell's chain at a time.
    std::fill(means.begin(), means.end(), 0.0);
    for (std::size_t k = 0; k < kRunsSegmentLength; ++k) {
        for (std::size_t j = 0; j < m; ++j) {
            means[j] = static_cast<double>(static_cast<Extended>(means[j]) + x[j * kRunsSegmentLength + k]);
        }
    }
    for (double& cell : means) {
        cell = SegmentMean(cell);
    }
    return RunsAboutMedian(means);
}

std::int32_t RunsAboutMedian(std::span<const double> means) {
    if (means.empty()) {
        return 0;
    }
    // Only comparisons with the median follow, and they do not tell 0 from -0: the sorting
    // network's median gives the same count.
    const bool hasNaN = std::any_of(means.begin(), means.end(), [](double v) { return std::isnan(v); });
    const double med = means.size() == 16 && !hasNaN
                           ? MedianOf16(std::span<const double, 16>(means.data(), 16))
                           : MedianOf(means);
    std::int32_t count = 1;
    for (std::size_t j = 1; j < means.size(); ++j) {
        const double prev = means[j - 1];
        const double next = means[j];
        if ((prev >= med && med >= next) || (prev <= med && med <= next)) {
            ++count;
        }
    }
    return count;
}

}  // namespace kest
