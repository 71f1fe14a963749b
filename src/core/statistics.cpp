#include "statistics.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace kest {

namespace {

constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();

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

}  // namespace

MeanAndSDResult MeanAndSD(std::span<const double> x) {
    Extended s1 = 0;
    Extended s2 = 0;
    for (const double v : x) {
        s2 += static_cast<Extended>(v) * v;
        s1 += v;
    }
    const auto n = static_cast<std::int64_t>(x.size());
    if (n < 2) {
        return {n == 1 ? s1 : kNaN, kNaN};
    }
    const Extended d = static_cast<Extended>(n) * s2 - s1 * s1;
    const Extended sd = std::sqrt(d / static_cast<Extended>(n * (n - 1)));
    return {s1 / static_cast<Extended>(n), sd};
}

Extended ARCoefficient(std::span<const double> x) {
    if (x.size() < 3) {
        return kNaN;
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
    const auto n = static_cast<Extended>(static_cast<std::int64_t>(x.size()) - 1);
    const Extended p = sxy - (sx * sy) / n;
    const Extended q = sxx - (sx * sx) / n;
    if (q == 0) {
        return kNaN;  // every predecessor equal: the regression has no slope
    }
    return p / q;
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
    const auto n = static_cast<Extended>(static_cast<std::int64_t>(x.size()));
    if (x.size() < 2) {
        return {kNaN, kNaN, x.empty() ? kNaN : sx / n};
    }
    const auto est = static_cast<Extended>(st);
    const Extended slope = (stx - (est * sx) / n) / (static_cast<Extended>(stt) - (est * est) / n);
    const Extended mean = sx / n;
    const Extended intercept = sx / n - (slope * est) / n;
    return {intercept, slope, mean};
}

double Median(std::span<const double> x) {
    if (x.empty()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    std::vector<double> copy(x.begin(), x.end());
    return MedianInPlace(copy);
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
    double inlineSorted[kInline];
    std::vector<double> heapMeans;
    std::vector<double> heapSorted;
    std::span<double> means;
    std::span<double> sorted;
    if (m <= kInline) {
        means = std::span<double>(inlineMeans, m);
        sorted = std::span<double>(inlineSorted, m);
    } else {
        heapMeans.resize(m);
        heapSorted.resize(m);
        means = heapMeans;
        sorted = heapSorted;
    }
    for (std::size_t j = 0; j < m; ++j) {
        double cell = 0.0;
        for (std::size_t k = 0; k < kRunsSegmentLength; ++k) {
            cell = static_cast<double>(static_cast<Extended>(cell) + x[j * kRunsSegmentLength + k]);
        }
        means[j] = static_cast<double>(static_cast<Extended>(cell) / kRunsSegmentLength);
        sorted[j] = means[j];
    }
    const double med = MedianInPlace(sorted);
    std::int32_t count = 1;
    for (std::size_t j = 1; j < m; ++j) {
        const double prev = means[j - 1];
        const double next = means[j];
        if ((prev >= med && med >= next) || (prev <= med && med <= next)) {
            ++count;
        }
    }
    return count;
}

}  // namespace kest
