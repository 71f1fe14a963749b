#include "core/artefacts/artefacts_on_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "artefact_records.h"

namespace {

struct PieceCase {
    const char* name;
    std::vector<double> rr;
    std::vector<std::size_t> gaps;
    kest::ArtefactOptions options;
};

std::vector<double> Corrupted(std::size_t n, double offset) {
    std::vector<double> rr =
        kest::bench::InjectArtefacts(kest::bench::CleanRhythm(kest::bench::Condition::Rest, n, 3), 0.03, 9)
            .corrupted;
    for (double& v : rr) v += offset;
    return rr;
}

// Stretches of 20 beats whose variability jumps between very calm and very wild: every threshold
// depends on which stretches its 91-beat window holds, and many intervals lie near a threshold,
// so a piece that borrowed too few intervals from its neighbours would decide some differently.
std::vector<double> Regimes(std::size_t n) {
    std::mt19937_64 rng(21);
    constexpr double kSpread[] = {2, 15, 60, 200};
    std::vector<double> rr(n);
    double spread = kSpread[0];
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 20 == 0) spread = kSpread[rng() % 4];
        rr[i] = std::round(900 + spread * (static_cast<double>(rng() % 2001) / 1000.0 - 1.0));
    }
    return rr;
}

// Cut into pieces, a record must give the artefacts it gives whole: with artefacts near every cut,
// gaps just before, at and after a cut, whole and fractional values (the quartiles are counted or
// sorted), and both methods.
std::vector<PieceCase> PieceCases() {
    const std::size_t n = 60'000;
    const std::vector<double> whole = Corrupted(n, 0.0);
    // Where the cuts fall on 7 threads: n * p / 7.
    const std::vector<std::size_t> nearCuts = {n / 7 - 3, 2 * n / 7, 3 * n / 7 + 40, 5 * n / 7 - 100, n - 20};
    const kest::ArtefactOptions threshold{.method = kest::ArtefactMethod::Threshold, .thresholdMs = 150};
    return {
        {"whole ms", whole, {}, {}},
        {"variability in stretches", Regimes(n), {}, {}},
        {"fractional ms", Corrupted(n, 0.3), {}, {}},
        {"gaps near the cuts", whole, nearCuts, {}},
        {"threshold filter", whole, nearCuts, threshold},
    };
}

TEST(DetectArtefactsOnThreads, FindsWhatTheWholeRecordGives) {
    // One workspace for every search below, in turn: nothing of a search may reach the next.
    kest::ArtefactWorkspace shared;
    for (const PieceCase& c : PieceCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<kest::Artefact> whole = kest::DetectArtefacts(c.rr, c.options, c.gaps);
        ASSERT_GT(whole.size(), 100u) << "the record must hold artefacts near the cuts";
        for (const unsigned threads : {2u, 3u, 7u, 16u}) {
            SCOPED_TRACE(threads);
            // The work alongside runs once each, whether the pieces are searched on threads or not.
            std::atomic<int> first{0};
            std::atomic<int> second{0};
            const std::function<void()> alongside[] = {[&] { ++first; }, [&] { ++second; }};
            EXPECT_EQ(kest::DetectArtefactsOnThreads(c.rr, c.options, c.gaps, threads, alongside), whole);
            EXPECT_EQ(first.load(), 1);
            EXPECT_EQ(second.load(), 1);
        }
        for (const std::size_t block : {std::size_t{100}, std::size_t{1024}, std::size_t{7000}}) {
            SCOPED_TRACE(block);
            EXPECT_EQ(kest::DetectArtefactsInBlocks(c.rr, c.options, c.gaps, block), whole);
            EXPECT_EQ(kest::DetectArtefactsInBlocks(c.rr, c.options, c.gaps, block, &shared), whole);
        }
    }
}

// A long record is decided in blocks, each on a stretch that reaches beyond it. Stretches of the
// record short enough to be decided whole must give the same flags wherever their own cut ends are
// out of reach, across the block boundaries.
TEST(DetectArtefacts, LongRecordsDecideAsTheirStretches) {
    constexpr std::size_t kStretch = 5000;
    constexpr std::size_t kReach = 2 * kest::kArtefactReach;
    for (const PieceCase& c : PieceCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<kest::Artefact> whole = kest::DetectArtefacts(c.rr, c.options, c.gaps);
        for (std::size_t from = 0; from + kStretch <= c.rr.size(); from += 1733) {
            SCOPED_TRACE(from);
            std::vector<std::size_t> gaps;
            for (const std::size_t g : c.gaps) {
                if (g > from && g < from + kStretch) gaps.push_back(g - from);
            }
            const std::span<const double> stretch(c.rr.data() + from, kStretch);
            const std::size_t lo = from == 0 ? 0 : from + kReach;
            const std::size_t hi = from + kStretch == c.rr.size() ? c.rr.size() : from + kStretch - kReach;
            std::vector<kest::Artefact> expected;
            for (kest::Artefact a : kest::DetectArtefacts(stretch, c.options, gaps)) {
                a.interval += from;
                if (a.interval >= lo && a.interval < hi) expected.push_back(a);
            }
            std::vector<kest::Artefact> got;
            for (const kest::Artefact& a : whole) {
                if (a.interval >= lo && a.interval < hi) got.push_back(a);
            }
            ASSERT_EQ(got, expected);
        }
    }
}

}  // namespace
