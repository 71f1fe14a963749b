// The window analysis and the runs test take shortcuts for speed (fused passes, a median without
// sorting). These tests hold them to the plain routines, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/model/analysis.h"
#include "core/model/statistics.h"

namespace {

bool SameBits(kest::Extended a, kest::Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// The median by the stable sort that Median describes, written independently.
double ReferenceMedian(std::vector<double> a) {
    std::stable_sort(a.begin(), a.end(), [](double x, double y) { return x < y; });
    const std::size_t h = a.size() / 2;
    if (a.size() % 2 == 0) {
        return static_cast<double>((static_cast<kest::Extended>(a[h - 1]) + a[h]) / 2);
    }
    return a[h];
}

TEST(Median, AgreesWithAStableSortOnTiesAndSignedZeros) {
    std::mt19937_64 rng(3);
    // Few distinct values, so that ties are common; -0 and 0 are tied but tell apart in the result.
    const double pool[] = {-0.0, 0.0, 1.0, -1.0, 2.5, 1e300, -1e-300, 7.0};
    for (const std::size_t n : {1u, 2u, 3u, 15u, 16u, 17u, 64u, 65u, 200u}) {
        for (int round = 0; round < 200; ++round) {
            std::vector<double> x(n);
            for (double& v : x) v = pool[rng() % std::size(pool)];
            const double got = kest::Median(x);
            const double want = ReferenceMedian(x);
            ASSERT_EQ(std::signbit(got), std::signbit(want)) << "n=" << n;
            ASSERT_EQ(got, want) << "n=" << n;
        }
    }
}

// The runs count from the routines as they are described: segment sums, means, median, pairs.
std::int32_t ReferenceRuns(const std::vector<double>& x, std::size_t m) {
    std::vector<double> means(m, 0.0);
    for (std::size_t j = 0; j < m; ++j) {
        for (std::size_t k = 0; k < 16; ++k) {
            means[j] = static_cast<double>(static_cast<kest::Extended>(means[j]) + x[16 * j + k]);
        }
        means[j] = static_cast<double>(static_cast<kest::Extended>(means[j]) / 16);
    }
    const double med = ReferenceMedian(means);
    std::int32_t count = 1;
    for (std::size_t j = 1; j < m; ++j) {
        const double a = means[j - 1];
        const double b = means[j];
        count += (a >= med && med >= b) || (a <= med && med <= b);
    }
    return count;
}

TEST(RunsCount, AgreesWithThePlainRoutineOnTiedSegments) {
    std::mt19937_64 rng(5);
    for (const std::size_t m : {2u, 5u, 16u, 70u}) {
        for (int round = 0; round < 300; ++round) {
            // Segments of equal values drawn from a few levels: many means tie with the median.
            std::vector<double> x;
            for (std::size_t j = 0; j < m; ++j) {
                const double level = 900.0 + 10.0 * static_cast<double>(rng() % 4);
                x.insert(x.end(), 16, level);
            }
            ASSERT_EQ(kest::RunsCount(x, static_cast<std::int32_t>(m)), ReferenceRuns(x, m)) << m;
        }
    }
}

// One window by the routines one after another, as the analysis is described.
kest::WindowResult PlainWindow(std::span<const double> window) {
    std::vector<double> d(window.size());
    kest::DetrendWindow(window, kest::LinearTrend(window), d);
    kest::WindowResult r;
    r.runs = static_cast<std::uint8_t>(kest::RunsCount(d, 16));
    const kest::MeanAndSDResult msd = kest::MeanAndSD(d);
    r.factors = {msd.Mean, msd.SD, kest::ARCoefficient(d)};
    return r;
}

// Every window of `rr`, by AnalyseRecord on one thread and by AnalyseWindow, against the plain
// routines: the runs count and the bits of every factor.
void ExpectWindowsMatchPlain(const std::vector<double>& rr) {
    const kest::Analysis a = kest::AnalyseRecord(rr, {.threads = 1});
    ASSERT_EQ(a.windows.size(), kest::WindowCount(rr.size()));
    std::array<double, kest::kWindowLength> scratch{};
    for (std::size_t w = 0; w < a.windows.size(); ++w) {
        SCOPED_TRACE(w);
        const std::span<const double> window(rr.data() + w * kest::kWindowStep, kest::kWindowLength);
        const kest::WindowResult plain = PlainWindow(window);
        const kest::WindowResult single = kest::AnalyseWindow(window, scratch, 1);
        for (const kest::WindowResult* got : {&a.windows[w], &single}) {
            ASSERT_EQ(got->runs, plain.runs);
            ASSERT_TRUE(SameBits(got->factors.Mean, plain.factors.Mean));
            ASSERT_TRUE(SameBits(got->factors.SDNN, plain.factors.SDNN));
            ASSERT_TRUE(SameBits(got->factors.b1, plain.factors.b1));
        }
    }
}

// A wandering RR-like series: a slow swing and correlated noise around `level`.
std::vector<double> Wander(std::size_t n, std::uint64_t seed, double level, double swing) {
    std::mt19937_64 rng(seed);
    std::vector<double> rr;
    double noise = 0;
    for (std::size_t i = 0; i < n; ++i) {
        noise = 0.7 * noise + static_cast<double>(rng() % 4001) / 100.0 - 20.0;
        rr.push_back(level + swing * std::sin(static_cast<double>(i) / 300.0) + noise);
    }
    return rr;
}

std::vector<double> Rounded(std::vector<double> rr, double unit) {
    for (double& v : rr) v = std::round(v / unit) * unit;
    return rr;
}

struct RecordCase {
    const char* name;
    std::vector<double> (*make)();
};

// The analysis slides the trend sums of whole-ms windows, adds sums by difference or in double
// where every step is exact, and falls back to the plain order elsewhere: records that take each
// way, and that switch between them from one window to the next.
const RecordCase kRecordCases[] = {
    {"fractions of a ms", [] { return Rounded(Wander(6000, 11, 850, 90), 0.001); }},
    {"whole ms", [] { return Rounded(Wander(6000, 12, 850, 90), 1.0); }},
    {"whole ms with a fraction now and then",
     [] {
         std::vector<double> rr = Rounded(Wander(6000, 13, 850, 90), 1.0);
         for (std::size_t i = 500; i < rr.size(); i += 1700) rr[i] += 0.25;
         for (std::size_t i = 3000; i < 3040; ++i) rr[i] += 0.1;
         return rr;
     }},
    {"eighths of a ms", [] { return Rounded(Wander(3000, 14, 700, 60), 0.125); }},
    {"whole ms, far apart in binary order",
     [] {
         // Small values among large ones: detrended values near zero, then orders apart.
         std::vector<double> rr = Rounded(Wander(4000, 15, 600, 500), 1.0);
         for (std::size_t i = 0; i < rr.size(); i += 37) rr[i] = static_cast<double>(i % 5);
         return rr;
     }},
    {"whole values at the end of the exact range and beyond",
     [] {
         // Up to 2^36 the trend sums are added in integers; around it windows switch ways.
         std::vector<double> rr = Rounded(Wander(3000, 16, 0, 90), 1.0);
         for (std::size_t i = 0; i < rr.size(); ++i) {
             rr[i] += i < 1000 ? 0x1p36 - 400 : i < 2000 ? 0x1p36 : 0x1p41;
         }
         return rr;
     }},
    {"negative whole values and signed zeros",
     [] {
         std::vector<double> rr = Rounded(Wander(3000, 17, -300, 200), 1.0);
         for (std::size_t i = 0; i < rr.size(); i += 29) rr[i] = (i % 2 == 0) ? -0.0 : 0.0;
         return rr;
     }},
    {"values near the largest double, whose sums overflow",
     [] {
         // Infinite and NaN detrended values and sums in some windows, finite ones in others.
         std::vector<double> rr = Wander(3000, 19, 850, 90);
         for (double& v : rr) v *= 0x1p1010;
         for (std::size_t i = 1200; i < 1210; ++i) rr[i] = std::numeric_limits<double>::max();
         rr[2000] = std::numeric_limits<double>::infinity();
         return rr;
     }},
    {"constant stretches",
     [] {
         std::vector<double> rr = Rounded(Wander(3000, 18, 900, 50), 1.0);
         std::fill(rr.begin() + 1000, rr.begin() + 1600, 950.0);
         std::fill(rr.begin() + 2000, rr.begin() + 2400, 0.0);
         return rr;
     }},
};

TEST(AnalyseRecord, WindowsAgreeWithThePlainRoutinesBitForBit) {
    for (const RecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.name);
        ExpectWindowsMatchPlain(c.make());
        if (testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
