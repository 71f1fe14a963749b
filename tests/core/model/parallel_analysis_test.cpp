/*
 * Holds the threaded AnalyseRecord to its single-threaded result, down to the bits of the
 * extended-precision fields. A generated record supplies ordinary, non-stationary and degenerate
 * windows, and the serial run is first checked to contain them. Further tests watch the block
 * hook, which may run on several threads at once, and make it throw to see that the exception
 * reaches the caller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "core/model/analysis.h"

namespace {

// Compares the value bits of two extended numbers (the 10 bytes of the x87 format; the padding
// after them is undefined). Unlike ==, this tells 0 from -0 and matches two NaNs with equal bits.
bool SameBits(kest::Extended a, kest::Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// A long record with everything a window can meet: varied stationary stretches, bursts that make
// windows non-stationary, and a constant stretch whose windows are degenerate.
std::vector<double> LongRecord(std::size_t n) {
    // The fixed seed and the standard's exact definition of this generator give the same random
    // sequence on each run.
    std::mt19937_64 rng(7);
    std::vector<double> rr;
    rr.reserve(n);
    double noise = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The top 53 bits scaled by 2^-52 lie in [0, 2), so u lies in [-1, 1) and the conversion
        // to double is exact.
        const double u = static_cast<double>(rng() >> 11) * 0x1p-52 - 1.0;
        // Each value keeps 0.8 of the last, which correlates neighbours; the size stays within 25
        // / (1 - 0.8) = 125.
        noise = 0.8 * noise + 25.0 * u;
        // Adds four times the noise in the third of every five 900-value stretches, first for i
        // from 1800 to 2699, so the spread there is five times the usual.
        const double burst = (i / 900) % 5 == 2 ? 4.0 * noise : 0.0;
        const double slow = 120.0 * std::sin(static_cast<double>(i) / 2000.0);
        // Fractional values too, so that the detrending rounds.
        rr.push_back(std::round((800.0 + slow + noise + burst) * 8.0) / 8.0);
    }
    // Overwrites values already made, so n must be at least 899 for the stretch to end inside the
    // record.
    for (std::size_t i = n / 3; i < n / 3 + 600; ++i) rr[i] = 950.0;
    return rr;
}

// Uses EXPECT throughout, so one call reports all differing fields of a window. The extended
// fields go through SameBits because a degenerate window may hold NaN, which == would never match.
void ExpectSameWindow(const kest::WindowResult& s, const kest::WindowResult& p) {
    EXPECT_EQ(s.number, p.number);
    EXPECT_EQ(s.runs, p.runs);
    EXPECT_EQ(s.degenerate, p.degenerate);
    EXPECT_EQ(s.stationary, p.stationary);
    EXPECT_TRUE(SameBits(s.factors.Mean, p.factors.Mean));
    EXPECT_TRUE(SameBits(s.factors.SDNN, p.factors.SDNN));
    EXPECT_TRUE(SameBits(s.factors.b1, p.factors.b1));
    EXPECT_EQ(s.levels, p.levels);
    EXPECT_EQ(s.functionalClass, p.functionalClass);
    EXPECT_EQ(s.score, p.score);
    EXPECT_TRUE(SameBits(s.percent, p.percent));
}

TEST(AnalyseRecord, ParallelMatchesSerialBitForBit) {
    const std::vector<double> rr = LongRecord(60'013);
    const kest::Analysis serial = kest::AnalyseRecord(rr, {.threads = 1});
    ASSERT_EQ(serial.windows.size(), kest::WindowCount(rr.size()));
    ASSERT_TRUE(serial.summary);
    std::size_t degenerate = 0;
    std::size_t unstationary = 0;
    for (const kest::WindowResult& w : serial.windows) {
        degenerate += w.degenerate;
        // Leaves degenerate windows out, so that they cannot satisfy the non-stationary check
        // below by themselves.
        unstationary += !w.degenerate && !w.stationary;
    }
    ASSERT_GT(degenerate, 0u) << "the record must exercise degenerate windows";
    ASSERT_GT(unstationary, 0u) << "the record must exercise non-stationary windows";

    // Uneven blocks, more threads than CPUs, and the automatic choice.
    for (const unsigned threads : {0u, 2u, 3u, 7u, 64u}) {
        SCOPED_TRACE(threads);
        const kest::Analysis parallel = kest::AnalyseRecord(rr, {.threads = threads});
        EXPECT_EQ(parallel.intervals, serial.intervals);
        EXPECT_EQ(parallel.durationSeconds, serial.durationSeconds);
        ASSERT_EQ(parallel.windows.size(), serial.windows.size());
        for (std::size_t w = 0; w < serial.windows.size(); ++w) {
            SCOPED_TRACE(w);
            ExpectSameWindow(serial.windows[w], parallel.windows[w]);
            // Stops at the first bad window; otherwise one fault could print thousands of
            // failures.
            if (testing::Test::HasFailure()) return;
        }
        ASSERT_TRUE(parallel.summary);
        const kest::Summary& s = *serial.summary;
        const kest::Summary& p = *parallel.summary;
        EXPECT_EQ(s.stationaryCount, p.stationaryCount);
        EXPECT_TRUE(SameBits(s.averages.Mean, p.averages.Mean));
        EXPECT_TRUE(SameBits(s.averages.SDNN, p.averages.SDNN));
        EXPECT_TRUE(SameBits(s.averages.b1, p.averages.b1));
        EXPECT_EQ(s.levels, p.levels);
        EXPECT_EQ(s.functionalClass, p.functionalClass);
        EXPECT_EQ(s.score, p.score);
        EXPECT_EQ(s.percent, p.percent);
        EXPECT_EQ(s.remark, p.remark);
    }
}

TEST(AnalyseRecord, BlockHookSeesEveryWindowOnceInOrder) {
    const std::vector<double> rr = LongRecord(20'000);
    for (const unsigned threads : {1u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        std::mutex mutex;
        std::vector<std::pair<std::size_t, std::vector<std::int32_t>>> seen;
        std::size_t reportedBlocks = 0;
        const auto onBlock = [&](std::size_t block, std::size_t blocks,
                                 std::span<const kest::WindowResult> windows) {
            std::vector<std::int32_t> numbers;
            for (const auto& w : windows) numbers.push_back(w.number);
            // The hook can be called from several threads together, so both shared variables
            // change only under the lock. They are read without it after AnalyseRecord returns,
            // which relies on no hook call still running then.
            const std::lock_guard lock(mutex);
            reportedBlocks = blocks;
            seen.emplace_back(block, std::move(numbers));
        };
        const kest::Analysis a = kest::AnalyseRecord(rr, {.threads = threads}, onBlock);
        ASSERT_EQ(seen.size(), reportedBlocks);
        EXPECT_EQ(reportedBlocks, kest::WindowBlockCount(a.windows.size()));
        // Blocks may finish in any order. Sorting by block index puts them in record order, so the
        // window numbers must then run 1, 2, 3 and on without a gap or a repeat.
        std::sort(seen.begin(), seen.end());
        std::int32_t next = 1;
        for (const auto& [block, numbers] : seen) {
            for (std::int32_t n : numbers) EXPECT_EQ(n, next++) << "block " << block;
        }
        EXPECT_EQ(static_cast<std::size_t>(next - 1), a.windows.size());
    }
}

}  // namespace

// An exception that escapes a std::thread function ends the process, so a worker's failure has to
// be carried over and thrown again on the calling thread. Block 2 must exist in this record, or
// nothing would be thrown.
TEST(AnalyseRecord, AFailureOnAnyThreadReachesTheCaller) {
    // The first block, and one further on, whichever thread takes them.
    const std::vector<double> rr = LongRecord(20'000);
    for (const std::size_t failing : {std::size_t{0}, std::size_t{2}}) {
        const kest::WindowBlockHook hook = [failing](std::size_t block, std::size_t,
                                                     std::span<const kest::WindowResult>) {
            if (block == failing) throw std::bad_alloc();
        };
        EXPECT_THROW(kest::AnalyseRecord(rr, {.threads = 4}, hook), std::bad_alloc) << failing;
    }
}
