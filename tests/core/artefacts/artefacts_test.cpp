#include "core/artefacts/artefacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "artefact_records.h"
#include "core/artefacts/artefact_texts.h"
#include "core/artefacts/sliding_order.h"
#include "core/model/analysis.h"
#include "core/record/rr_record.h"

namespace {

using kest::Artefact;
using kest::ArtefactKind;

// A calm rhythm with a five-beat respiratory wave; its successive differences vary (10-30 ms), so
// its thresholds are those of a real rhythm, and nothing in it is an artefact.
std::vector<double> Wave(std::size_t n) {
    static constexpr double kWave[] = {800, 830, 840, 815, 790};
    std::vector<double> rr(n);
    for (std::size_t i = 0; i < n; ++i) rr[i] = kWave[i % 5];
    return rr;
}

struct KindCase {
    const char* name;
    std::vector<double> rr;
    std::vector<Artefact> found;   // detection
    std::vector<double> expected;  // corrected series
};

// One artefact of each kind at interval 100 of the wave, with what the method finds and the
// series its correction gives, worked out by hand.
std::vector<KindCase> KindCases() {
    const std::vector<double> w = Wave(200);
    std::vector<KindCase> cases;
    // Missed beat: intervals i and i + 1 read as one; the correction splits it in halves.
    const auto missed = [&](const char* name, std::size_t i) {
        std::vector<double> rr = w;
        rr[i] = w[i] + w[i + 1];
        rr.erase(rr.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        std::vector<double> fixed = w;
        fixed[i] = fixed[i + 1] = (w[i] + w[i + 1]) / 2;
        cases.push_back({name, rr, {{i, ArtefactKind::Missed}}, fixed});
    };
    missed("missed", 100);
    {
        // Extra beat 300 ms into interval 100: the second piece is short as well, and the merge
        // alone mends both.
        std::vector<double> rr = w;
        rr[100] = 300;
        rr.insert(rr.begin() + 101, w[100] - 300);
        cases.push_back(
            {"extra", rr, {{100, ArtefactKind::Extra}, {101, ArtefactKind::LongShort}}, w});
    }
    for (const double shift : {-250.0, 250.0}) {
        // Premature (short-long) and late (long-short) beat: the pair's second interval is the
        // ectopic one, its first long or short; both name the beat between them, which moves to the
        // midpoint of its neighbours.
        std::vector<double> rr = w;
        rr[100] += shift;
        rr[101] -= shift;
        std::vector<double> fixed = w;
        fixed[100] = fixed[101] = (w[100] + w[101]) / 2;
        cases.push_back({shift < 0 ? "premature" : "late", rr,
                         {{100, ArtefactKind::LongShort}, {101, ArtefactKind::Ectopic}}, fixed});
    }
    // A missed beat in the first and in the last interval: the windows are cut at the ends.
    missed("missed first", 0);
    {
        std::vector<double> rr = w;
        rr.back() = 2 * w.back();
        std::vector<double> fixed = w;
        fixed.push_back(w.back());
        cases.push_back({"missed last", rr, {{199, ArtefactKind::Missed}}, fixed});
    }
    {
        // A constant stretch has a quartile deviation of 0: the threshold's floor keeps the
        // division finite, and the missed beat in it is still found.
        std::vector<double> rr(300, 800.0);
        rr[150] = 1600;
        cases.push_back({"constant", rr, {{150, ArtefactKind::Missed}}, std::vector<double>(301, 800.0)});
        cases.push_back({"constant clean", std::vector<double>(300, 800.0), {},
                         std::vector<double>(300, 800.0)});
    }
    cases.push_back({"clean", w, {}, w});
    return cases;
}

TEST(LipponenArtefacts, EachKindFoundAndCorrected) {
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kest::DetectArtefacts(c.rr), c.found);
        const kest::ArtefactCorrection fix = kest::CorrectArtefacts(c.rr);
        EXPECT_EQ(fix.intervals, c.expected);
        EXPECT_EQ(fix.artefacts, c.found);
        EXPECT_EQ(fix.counts.Total(), c.found.size());
        EXPECT_EQ(fix.passes, c.found.empty() ? 0u : 1u);
        const kest::LipponenSeries s = kest::ComputeLipponenSeries(c.rr);
        for (std::size_t i = 0; i < c.rr.size(); ++i) {
            ASSERT_TRUE(std::isfinite(s.dRR[i]) && std::isfinite(s.mRR[i])) << i;
            ASSERT_GE(s.th1[i], kest::kArtefactAlpha * kest::kMinQuartileDeviation);
        }
    }
}

// The quartile deviation and the median by sorting each window afresh, to check the sliding ones.
double QuartileOfSorted(const std::vector<double>& v, double p) {
    const double pos = static_cast<double>(v.size() - 1) * p;
    const auto lo = static_cast<std::size_t>(pos);
    const double frac = pos - static_cast<double>(lo);
    return frac == 0 ? v[lo] : v[lo] + frac * (v[lo + 1] - v[lo]);
}

std::vector<double> WindowOf(const std::vector<double>& x, std::size_t i, std::size_t half) {
    const std::size_t a = i >= half ? i - half : 0;
    const std::size_t b = std::min(x.size(), i + half + 1);
    std::vector<double> v(x.begin() + static_cast<std::ptrdiff_t>(a),
                          x.begin() + static_cast<std::ptrdiff_t>(b));
    std::sort(v.begin(), v.end());
    return v;
}

double Threshold(const std::vector<double>& absValues, std::size_t i) {
    const std::vector<double> v = WindowOf(absValues, i, 45);
    const double qd = (QuartileOfSorted(v, 0.75) - QuartileOfSorted(v, 0.25)) / 2;
    return kest::kArtefactAlpha * std::max(qd, kest::kMinQuartileDeviation);
}

TEST(LipponenSeries, SlidingWindowsAgreeWithSortingEachWindow) {
    // Whole, quarter and eighths of ms (keys small enough for the sorted window in vector lanes,
    // with many ties); whole ms with an outlier of 40 s (counted in buckets), 1/64 ms (counted with
    // a bitmap of the keys in use) and tenths of ms (sorted windows).
    const struct {
        double step;
        double outlier;
    } cases[] = {{1.0, 2000}, {0.25, 2000}, {0.125, 2000}, {1.0, 40000}, {1.0 / 64, 2000}, {0.1, 2000}};
    for (const auto [step, outlier] : cases) {
        SCOPED_TRACE(testing::Message() << step << " " << outlier);
        std::mt19937_64 rng(3);
        std::vector<double> rr(700);
        for (double& v : rr) v = 700 + step * static_cast<double>(rng() % 400);
        rr[300] = outlier;  // an outlier inside, and short windows at both ends
        const kest::LipponenSeries s = kest::ComputeLipponenSeries(rr);
        std::vector<double> absD(rr.size()), absM(rr.size());
        for (std::size_t i = 0; i < rr.size(); ++i) {
            absD[i] = i == 0 ? 0 : std::fabs(rr[i] - rr[i - 1]);
        }
        for (std::size_t i = 0; i < rr.size(); ++i) {
            const std::vector<double> w = WindowOf(rr, i, 5);
            const double median =
                w.size() % 2 ? w[w.size() / 2] : (w[w.size() / 2 - 1] + w[w.size() / 2]) / 2;
            ASSERT_EQ(s.median[i], median) << i;
            const double m = rr[i] - median;
            absM[i] = std::fabs(m < 0 ? 2 * m : m);
        }
        for (std::size_t i = 0; i < rr.size(); ++i) {
            ASSERT_EQ(s.th1[i], Threshold(absD, i)) << i;
            ASSERT_EQ(s.th2[i], Threshold(absM, i)) << i;
        }
        // The threshold filter's median of the neighbours, the interval itself left out.
        std::vector<Artefact> expected;
        for (std::size_t i = 0; i < rr.size(); ++i) {
            std::vector<double> w;
            for (std::size_t j = i >= 5 ? i - 5 : 0; j < std::min(rr.size(), i + 6); ++j) {
                if (j != i) w.push_back(rr[j]);
            }
            std::sort(w.begin(), w.end());
            const double median =
                w.size() % 2 ? w[w.size() / 2] : (w[w.size() / 2 - 1] + w[w.size() / 2]) / 2;
            if (std::fabs(rr[i] - median) > 150 * step) expected.push_back({i, ArtefactKind::LongShort});
        }
        EXPECT_EQ(kest::DetectArtefacts(rr, {kest::ArtefactMethod::Threshold, 150 * step}), expected);
    }
}

// The sliding quartile deviations for other window widths than the method's, whose quartiles fall
// on other ranks (and, for the widest, on the counted keys): against sorting each window, over
// series shorter and longer than the window, whole and half keys, with the vector registers and
// with the counted keys a processor without AVX2 uses; and a part of them alone.
TEST(SlidingQuartileDeviations, AnyHalfWidthAgreesWithSortingEachWindow) {
    std::mt19937_64 rng(5);
    for (const std::size_t half : {0, 1, 2, 5, 20, 44, 46, 47, 48}) {
        for (const std::size_t n : {1, 2, 7, 60, 95, 96, 250}) {
            for (const double step : {1.0, 0.5}) {
                for (const bool lanes : {true, false}) {
                    SCOPED_TRACE(testing::Message() << "half " << half << " n " << n << " step " << step
                                                    << " lanes " << lanes);
                    std::vector<double> x(n);
                    for (double& v : x) v = step * static_cast<double>(rng() % 300);
                    std::vector<double> qd(n);
                    kest::SlidingScratch scratch;
                    scratch.vectorLanes = lanes;
                    kest::SlidingQuartileDeviations(x, half, qd, scratch);
                    for (std::size_t i = 0; i < n; ++i) {
                        const std::vector<double> w = WindowOf(x, i, half);
                        ASSERT_EQ(qd[i], (QuartileOfSorted(w, 0.75) - QuartileOfSorted(w, 0.25)) / 2) << i;
                    }
                    // Asked for a part only (one cut end, both, none), the part is the same.
                    const std::size_t from = n / 3;
                    const std::size_t to = n - n / 4;
                    std::vector<double> part(n, -1.0);
                    kest::SlidingQuartileDeviations(x, half, part, scratch, from, to);
                    for (std::size_t i = from; i < to; ++i) ASSERT_EQ(part[i], qd[i]) << i;
                }
            }
        }
    }
}

TEST(ArtefactCorrection, OriginMapsEachCorrectedIntervalBack) {
    const auto r = kest::bench::InjectArtefacts(
        kest::bench::CleanRhythm(kest::bench::Condition::Rest, 3000, 5), 0.03, 5);
    const kest::ArtefactCorrection c = kest::CorrectArtefacts(r.corrupted);
    ASSERT_EQ(c.origin.size(), c.intervals.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < c.intervals.size(); ++i) {
        const kest::IntervalOrigin& o = c.origin[i];
        ASSERT_LE(o.first, o.last);
        ASSERT_LT(o.last, r.corrupted.size());
        if (i > 0) {
            ASSERT_LE(c.origin[i - 1].first, o.first) << i;
        }
        if (!o.changed) {
            ASSERT_EQ(o.first, o.last);
            ASSERT_EQ(c.intervals[i], r.corrupted[o.first]) << i;  // bit for bit
        }
        changed += o.changed ? 1 : 0;
    }
    EXPECT_EQ(changed, c.changedIntervals);
    EXPECT_GT(c.passes, 0u);
    // Later passes recompute only around the corrections: what the last one found must be what
    // a detection of the whole corrected series finds.
    EXPECT_EQ(c.remaining, kest::DetectArtefacts(c.intervals).size());
    // Beats are moved, split and merged, never lost: the record keeps its duration.
    const double before = std::accumulate(r.corrupted.begin(), r.corrupted.end(), 0.0);
    const double after = std::accumulate(c.intervals.begin(), c.intervals.end(), 0.0);
    EXPECT_NEAR(after, before, 1e-6);
    EXPECT_TRUE(std::is_sorted(c.artefacts.begin(), c.artefacts.end(),
                               [](const Artefact& a, const Artefact& b) { return a.interval < b.interval; }));
}

TEST(ArtefactCorrection, GapsCutTheRecordIntoStretches) {
    // The rhythm before a gap in the recording and after it differ by 400 ms: across the gap that
    // would be an artefact, within each stretch there is none but the missed beat after the gap.
    std::vector<double> rr = Wave(300);
    for (std::size_t i = 150; i < 300; ++i) rr[i] += 400;
    rr[151] += rr[152];
    rr.erase(rr.begin() + 152);
    const std::vector<std::size_t> gaps = {150};
    EXPECT_FALSE(kest::DetectArtefacts(rr).empty());
    EXPECT_EQ(kest::DetectArtefacts(rr, {}, gaps), (std::vector<Artefact>{{151, ArtefactKind::Missed}}));
    const kest::ArtefactCorrection c = kest::CorrectArtefacts(rr, {}, gaps);
    EXPECT_EQ(c.intervals.size(), 300u);
    EXPECT_EQ(c.artefacts, (std::vector<Artefact>{{151, ArtefactKind::Missed}}));
    EXPECT_EQ(kest::CorrectedGaps(c, gaps), gaps);
    EXPECT_EQ(c.intervals[149], rr[149]);
    EXPECT_EQ(c.intervals[150], rr[150]);
}

// Records of every short length (the windows cut at both ends at once, the sorting networks'
// edges), with outliers and constant stretches: the flags are in order, one per interval at
// most; the Lipponen correction keeps the record's duration and maps every interval back.
TEST(ArtefactCorrection, ShortAndWildRecordsKeepTheirBeats) {
    std::mt19937_64 rng(11);
    for (std::size_t n = 0; n <= 120; n += n < 30 ? 1 : 13) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(testing::Message() << "n " << n << " variant " << variant);
            std::vector<double> rr(n);
            for (std::size_t i = 0; i < n; ++i) {
                const auto r = rng() % 100;
                rr[i] = variant == 2 && i % 20 < 12 ? 800.0  // constant stretches
                        : r < 5                      ? 300.0 + static_cast<double>(rng() % 5)
                        : r < 10                     ? 1700.0 + static_cast<double>(rng() % 5)
                                                     : 780.0 + static_cast<double>(rng() % 41) / (variant + 1);
            }
            for (const kest::ArtefactMethod method : {kest::ArtefactMethod::Lipponen, kest::ArtefactMethod::Threshold}) {
                const kest::ArtefactOptions options{method, 250};
                const std::vector<Artefact> found = kest::DetectArtefacts(rr, options);
                for (std::size_t k = 0; k < found.size(); ++k) {
                    ASSERT_LT(found[k].interval, n);
                    if (k > 0) {
                        ASSERT_LT(found[k - 1].interval, found[k].interval);
                    }
                }
                const kest::ArtefactCorrection c = kest::CorrectArtefacts(rr, options);
                ASSERT_EQ(c.origin.size(), c.intervals.size());
                ASSERT_EQ(c.remaining, kest::DetectArtefacts(c.intervals, options).size());
                for (const kest::IntervalOrigin& o : c.origin) ASSERT_LT(o.last, std::max<std::size_t>(n, 1));
                for (const double v : c.intervals) ASSERT_TRUE(std::isfinite(v) && v > 0);
                if (method == kest::ArtefactMethod::Lipponen) {
                    EXPECT_NEAR(std::accumulate(c.intervals.begin(), c.intervals.end(), 0.0),
                                std::accumulate(rr.begin(), rr.end(), 0.0), 1e-6);
                }
            }
        }
    }
}

TEST(ThresholdFilter, LevelDecidesAndFlaggedIntervalsAreInterpolated) {
    std::vector<double> rr = Wave(60);
    rr[30] += 300;  // 300 ms above its neighbours' median (815 ms)
    rr[31] += 300;  // and its neighbour: a run of two
    const struct {
        double thresholdMs;
        std::vector<Artefact> found;
    } cases[] = {
        {kest::kThresholdLevelMs[static_cast<std::size_t>(kest::ThresholdLevel::Medium)],
         {{30, ArtefactKind::LongShort}, {31, ArtefactKind::LongShort}}},
        {kest::kThresholdLevelMs[static_cast<std::size_t>(kest::ThresholdLevel::Low)], {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thresholdMs);
        const kest::ArtefactOptions options{kest::ArtefactMethod::Threshold, c.thresholdMs};
        EXPECT_EQ(kest::DetectArtefacts(rr, options), c.found);
    }
    const kest::ArtefactCorrection fix =
        kest::CorrectArtefacts(rr, {kest::ArtefactMethod::Threshold, 250});
    ASSERT_EQ(fix.intervals.size(), rr.size());
    for (std::size_t i = 0; i < rr.size(); ++i) {
        if (i == 30 || i == 31) continue;
        EXPECT_EQ(fix.intervals[i], rr[i]) << i;
    }
    EXPECT_DOUBLE_EQ(fix.intervals[30], 790 + 50.0 / 3);  // a third of the way from 790 to 840
    EXPECT_DOUBLE_EQ(fix.intervals[31], 790 + 100.0 / 3);
    EXPECT_EQ(fix.origin[30], (kest::IntervalOrigin{29, 32, true}));
    EXPECT_EQ(fix.changedIntervals, 2u);
}

// The built-in record beats at about 40 a minute with beat-to-beat swings of 200-350 ms; where a
// swing of |dRR| just above Th1 has its neighbours on the other side of the ectopic boundary, the
// method calls it ectopic (D between -1.47 and 1.25 here). Pinned, since any change of the
// thresholds, the windows or the subspaces moves these.
TEST(ArtefactsOfTheBuiltInRecord, SwingsAtTheThresholdAreEctopic) {
    std::vector<Artefact> expected;
    for (const std::size_t i : {7, 92, 93, 193, 217, 226, 237, 250, 255, 286, 341, 358, 385, 442,
                                481, 514, 525, 535}) {
        expected.push_back({i, ArtefactKind::Ectopic});
    }
    for (const std::size_t i : {384, 524, 534}) expected.push_back({i, ArtefactKind::LongShort});
    std::sort(expected.begin(), expected.end(),
              [](const Artefact& a, const Artefact& b) { return a.interval < b.interval; });
    EXPECT_EQ(kest::DetectArtefacts(kest::RRRecord), expected);
    // The threshold filter at its usual levels finds nothing in it.
    for (const kest::ThresholdLevel level : {kest::ThresholdLevel::VeryLow, kest::ThresholdLevel::Low}) {
        const kest::ArtefactOptions options{kest::ArtefactMethod::Threshold,
                                            kest::kThresholdLevelMs[static_cast<std::size_t>(level)]};
        EXPECT_TRUE(kest::DetectArtefacts(kest::RRRecord, options).empty());
    }
}

TEST(ArtefactTexts, ReportLineGivesCountAndShare) {
    EXPECT_EQ(kest::CorrectedSeriesReportLine(7, 630, ","),
              "Анализ выполнен по исправленному ряду: исправленных интервалов 7 из 630 (1,1 %).");
    // The window's lines give the artefacts found beside the intervals changed.
    EXPECT_EQ(kest::KeptArtefactsReportLine(12, 910, ","),
              "Артефакты оставлены в записи без исправления: найденных артефактов 12 (1,3 % интервалов).");
    EXPECT_EQ(kest::CorrectedArtefactsReportLine(12, 910, 26, 912, "."),
              "Анализ выполнен по исправленному ряду: найденных артефактов 12 (1.3 % интервалов записи), "
              "исправленных интервалов 26 из 912 (2.9 %).");
    EXPECT_EQ(kest::ArtefactKindName(ArtefactKind::Missed), "пропущенное сокращение");
}

// The benchmark set: rest and exercise, 1-5 % artefacts of every kind. Detection must find at
// least 98 % of them and flag at most 0.2 % of the clean intervals; the correction must keep Mean
// and SDNN of the analysis near those of the clean record (b1 within what the method's midpoint
// and halving corrections allow; docs/artefacts.md quotes the figures).
TEST(ArtefactTargets, SyntheticRestAndExerciseRecords) {
    using kest::bench::Condition;
    kest::bench::DetectionScore total;
    for (const Condition condition : {Condition::Rest, Condition::Exercise}) {
        for (const double rate : {0.01, 0.03, 0.05}) {
            for (std::uint64_t seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(testing::Message() << (condition == Condition::Rest ? "rest" : "exercise")
                                                << " rate " << rate << " seed " << seed);
                const auto r = kest::bench::InjectArtefacts(
                    kest::bench::CleanRhythm(condition, 3000, seed), rate, seed);
                total += kest::bench::ScoreDetection(r, kest::DetectArtefacts(r.corrupted));

                const kest::ArtefactCorrection c = kest::CorrectArtefacts(r.corrupted);
                const kest::Analysis clean = kest::AnalyseRecord(r.clean, {1});
                const kest::Analysis fixed = kest::AnalyseRecord(c.intervals, {1});
                ASSERT_TRUE(clean.summary && fixed.summary);
                const auto error = [](kest::Extended a, kest::Extended b) {
                    return static_cast<double>(std::fabs(a / b - 1));
                };
                EXPECT_LT(error(fixed.summary->averages.Mean, clean.summary->averages.Mean), 0.01);
                EXPECT_LT(error(fixed.summary->averages.SDNN, clean.summary->averages.SDNN), 0.02);
                EXPECT_LT(error(fixed.summary->averages.b1, clean.summary->averages.b1), 0.05);
            }
        }
    }
    EXPECT_GE(static_cast<double>(total.found), 0.98 * static_cast<double>(total.injected));
    EXPECT_LE(static_cast<double>(total.cleanFlagged), 0.002 * static_cast<double>(total.cleanIntervals));
}

}  // namespace
