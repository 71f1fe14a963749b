#include "core/signal/detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/signal/detector_evaluation.h"
#include "synthetic_ecg.h"

namespace kest {
namespace {

using bench::EcgStretch;
using bench::MakeSyntheticEcg;
using bench::SyntheticEcgOptions;

// The records are short to keep the tests fast, so the learning period is the detector's own 2 s
// and a little more, not PhysioNet's 5 minutes (the figures program uses those).
constexpr MatchOptions kShortRecord{.window_s = kMatchWindowSeconds, .learning_s = 5.0};

struct LeadCase {
    std::string name;
    SyntheticEcgOptions options;
    LeadPolarity polarity = LeadPolarity::Upright;
};

SyntheticEcgOptions Lead(double rate, double seconds = 150) {
    SyntheticEcgOptions o;
    o.rateHz = rate;
    o.seconds = seconds;
    o.seed = static_cast<std::uint64_t>(rate);
    return o;
}

std::vector<LeadCase> Leads() {
    std::vector<LeadCase> cases;
    for (const double rate : {128.0, 250.0, 360.0, 500.0, 1000.0}) {
        cases.push_back({"clean at " + std::to_string(static_cast<int>(rate)) + " Hz", Lead(rate)});
    }
    LeadCase inverted{"inverted at 250 Hz", Lead(250), LeadPolarity::Inverted};
    inverted.options.inverted = true;
    cases.push_back(inverted);
    LeadCase invertedFast{"inverted at 1000 Hz", Lead(1000), LeadPolarity::Inverted};
    invertedFast.options.inverted = true;
    cases.push_back(invertedFast);
    LeadCase noisy{"noise and wander at 360 Hz", Lead(360)};
    noisy.options.noise_mV = 0.05;
    noisy.options.wander_mV = 0.3;
    noisy.options.mains_mV = 0.05;
    noisy.options.quantum_mV = 0.005;
    cases.push_back(noisy);
    LeadCase noisySlow{"noise at 128 Hz, fast heart", Lead(128)};
    noisySlow.options.noise_mV = 0.08;
    noisySlow.options.meanRR_s = 0.45;
    cases.push_back(noisySlow);
    LeadCase slow{"slow heart at 500 Hz", Lead(500)};
    slow.options.meanRR_s = 1.4;
    slow.options.wander_mV = 0.2;
    cases.push_back(slow);
    LeadCase ectopic{"ventricular beats at 500 Hz", Lead(500)};
    ectopic.options.ectopicEvery = 6;
    cases.push_back(ectopic);
    LeadCase lowest{"100 Hz", Lead(100)};
    lowest.options.noise_mV = 0.02;
    cases.push_back(lowest);
    return cases;
}

TEST(DetectBeats, FindsEveryBeatOfSyntheticLeads) {
    for (const LeadCase& c : Leads()) {
        SCOPED_TRACE(c.name);
        const bench::SyntheticEcg ecg = MakeSyntheticEcg(c.options);
        const BeatDetection d = DetectBeats(std::span<const float>(ecg.samples), c.options.rateHz);
        ASSERT_FALSE(d.failed);
        EXPECT_EQ(d.polarity, c.polarity);
        EXPECT_TRUE(d.gaps.empty()) << d.gaps.size() << " gaps, the first at " << d.gaps[0].start_s;
        const BeatMatch m = MatchBeats(d.beats_s, ecg.beats_s, kShortRecord);
        EXPECT_GE(m.sensitivity, 0.999) << m.falseNegatives << " missed of " << m.reference;
        EXPECT_GE(m.positivePredictivity, 0.999) << m.falsePositives << " extra";
        EXPECT_LE(m.medianError_ms, 4.0);
        EXPECT_LE(m.p95Error_ms, 12.0);
    }
}

// Bad stretches become gaps of their kind, hold no beats, and the beats around them are found.
TEST(DetectBeats, BadSignalBecomesGapsWithoutBeats) {
    struct Case {
        std::string name;
        EcgStretch stretch;
        BadSignalKind kind;
    };
    const std::vector<Case> cases = {
        {"flat line", {40.0, 46.0, EcgStretch::Kind::Flat}, BadSignalKind::Flat},
        {"lead off at the rail", {40.0, 46.0, EcgStretch::Kind::Saturated}, BadSignalKind::LeadOff},
        {"pinned briefly", {40.0, 40.5, EcgStretch::Kind::Saturated}, BadSignalKind::Saturated},
        {"not-a-number samples", {40.0, 43.0, EcgStretch::Kind::Invalid}, BadSignalKind::InvalidSamples},
        {"a single invalid sample", {40.0, 40.001, EcgStretch::Kind::Invalid}, BadSignalKind::InvalidSamples},
        {"noise burst", {40.0, 50.0, EcgStretch::Kind::Noise}, BadSignalKind::Noise},
    };
    for (const double rate : {250.0, 1000.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + " at " + std::to_string(rate));
            SyntheticEcgOptions o = Lead(rate, 90);
            o.stretches = {c.stretch};
            const bench::SyntheticEcg ecg = MakeSyntheticEcg(o);
            const BeatDetection d = DetectBeats(std::span<const float>(ecg.samples), rate);
            ASSERT_FALSE(d.failed);
            ASSERT_FALSE(d.gaps.empty());
            bool covered = false;
            for (const BadSignalGap& g : d.gaps) {
                if (g.kind == c.kind && g.start_s <= c.stretch.start_s + 1.0 &&
                    g.end_s >= std::min(c.stretch.end_s, g.start_s + 0.001)) {
                    covered = true;
                }
                for (const double b : d.beats_s) {
                    EXPECT_FALSE(b >= g.start_s && b < g.end_s) << "a beat at " << b << " s in a gap";
                }
            }
            EXPECT_TRUE(covered) << "first gap " << d.gaps[0].start_s << ".." << d.gaps[0].end_s;
            // The gaps stay near the bad stretch: no more than 2.5 s of good signal is lost.
            double lost = 0;
            for (const BadSignalGap& g : d.gaps) {
                lost += g.end_s - g.start_s;
            }
            EXPECT_LE(lost, c.stretch.end_s - c.stretch.start_s + 2.5);
            // Beats away from the stretch are all found.
            std::vector<double> outside;
            for (const double b : ecg.beats_s) {
                if (b < c.stretch.start_s - 1.0 || b > c.stretch.end_s + 3.0) {
                    outside.push_back(b);
                }
            }
            std::vector<double> found;
            for (const double b : d.beats_s) {
                if (b < c.stretch.start_s - 1.0 || b > c.stretch.end_s + 3.0) {
                    found.push_back(b);
                }
            }
            const BeatMatch m = MatchBeats(found, outside, kShortRecord);
            EXPECT_EQ(m.falseNegatives, 0u);
            EXPECT_EQ(m.falsePositives, 0u);
        }
    }
}

TEST(DetectBeats, RailsGivenByTheRecordAreUsed) {
    SyntheticEcgOptions o = Lead(250, 60);
    o.stretches = {{20.0, 20.4, EcgStretch::Kind::Saturated}};
    bench::SyntheticEcg ecg = MakeSyntheticEcg(o);
    // A taller spike elsewhere makes the pinned value no longer the lead's own maximum.
    ecg.samples[40 * 250] = static_cast<float>(ecg.railHigh_mV + 3.0);
    DetectorOptions options;
    options.quality.lowRail = -ecg.railHigh_mV;
    options.quality.highRail = ecg.railHigh_mV;
    const BeatDetection d = DetectBeats(std::span<const float>(ecg.samples), 250, options);
    ASSERT_FALSE(d.gaps.empty());
    EXPECT_EQ(d.gaps[0].kind, BadSignalKind::Saturated);
}

TEST(DetectBeats, DoubleSamplesGiveTheSameBeats) {
    const bench::SyntheticEcg ecg = MakeSyntheticEcg(Lead(360, 30));
    const std::vector<double> wide(ecg.samples.begin(), ecg.samples.end());
    const BeatDetection a = DetectBeats(std::span<const float>(ecg.samples), 360);
    const BeatDetection b = DetectBeats(std::span<const double>(wide), 360);
    EXPECT_EQ(a.beats_s, b.beats_s);
}

TEST(DetectBeats, NoBeatIsAnErrorWithItsReason) {
    struct Case {
        std::string name;
        std::vector<float> samples;
        double rate;
        DetectionProblemKind kind;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> ramp(500);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = 0.001f * static_cast<float>(i);
    }
    const std::vector<Case> cases = {
        {"empty", {}, 250, DetectionProblemKind::NoSamples},
        {"rate too low", std::vector<float>(1000, 0.0f), 50, DetectionProblemKind::RateOutOfRange},
        {"rate too high", std::vector<float>(1000, 0.0f), 20'000, DetectionProblemKind::RateOutOfRange},
        {"rate not a number", std::vector<float>(1000, 0.0f), std::nan(""), DetectionProblemKind::RateOutOfRange},
        {"all zero", std::vector<float>(250 * 30, 0.0f), 250, DetectionProblemKind::AllBadSignal},
        {"all not-a-number", std::vector<float>(250 * 30, nan), 250, DetectionProblemKind::AllBadSignal},
        {"all infinite", std::vector<float>(250 * 30, -inf), 250, DetectionProblemKind::AllBadSignal},
        {"a single sample", {1.0f}, 250, DetectionProblemKind::NoQrsFound},
        {"a slow ramp, no QRS", ramp, 250, DetectionProblemKind::NoQrsFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BeatDetection d = DetectBeats(std::span<const float>(c.samples), c.rate);
        EXPECT_TRUE(d.failed);
        EXPECT_EQ(d.problem.kind, c.kind);
        EXPECT_TRUE(d.beats_s.empty());
    }
}

}  // namespace
}  // namespace kest
