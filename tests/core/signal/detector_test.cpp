#include "core/signal/detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/signal/detector_evaluation.h"
#include "core/signal/detector_messages.h"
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

SyntheticEcgOptions Lead(double rate, double seconds = 90) {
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
    LeadCase highest{"10 kHz", Lead(10'000, 30)};
    highest.options.noise_mV = 0.02;
    cases.push_back(highest);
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
        // A beat whose QRS the record's end cuts may or may not be found: the last 0.1 s is
        // not counted.
        const auto whole = [&](const std::vector<double>& beats) {
            std::vector<double> kept;
            std::copy_if(beats.begin(), beats.end(), std::back_inserter(kept),
                         [&](double b) { return b < c.options.seconds - 0.1; });
            return kept;
        };
        const BeatMatch m = MatchBeats(whole(d.beats_s), whole(ecg.beats_s), kShortRecord);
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
            SyntheticEcgOptions o = Lead(rate, 60);
            o.stretches = {c.stretch};
            const bench::SyntheticEcg ecg = MakeSyntheticEcg(o);
            const BeatDetection d = DetectBeats(std::span<const float>(ecg.samples), rate);
            ASSERT_FALSE(d.failed);
            ASSERT_FALSE(d.gaps.empty());
            // Gaps of the stretch's kind cover it (a noise burst at least half: the rule needs its
            // peaks to see it, so its first second or two may pass for beats), and hold no beat.
            double covered = 0;
            for (const BadSignalGap& g : d.gaps) {
                if (g.kind == c.kind) {
                    covered += std::max(0.0, std::min(g.end_s, c.stretch.end_s) - std::max(g.start_s, c.stretch.start_s));
                }
                for (const double b : d.beats_s) {
                    EXPECT_FALSE(b >= g.start_s && b < g.end_s) << "a beat at " << b << " s in a gap";
                }
            }
            const double length = c.stretch.end_s - c.stretch.start_s;
            EXPECT_GE(covered, (c.kind == BadSignalKind::Noise ? 0.5 : 0.99) * length)
                << "first gap " << d.gaps[0].start_s << ".." << d.gaps[0].end_s;
            // Not one beat is made up, but in a noise burst's first 2 s.
            std::vector<double> judged;
            std::copy_if(d.beats_s.begin(), d.beats_s.end(), std::back_inserter(judged), [&](double b) {
                return c.kind != BadSignalKind::Noise || b < c.stretch.start_s || b > c.stretch.start_s + 2.0;
            });
            EXPECT_EQ(MatchBeats(judged, ecg.beats_s, kShortRecord).falsePositives, 0u);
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

// One tall artefact (an electrode pop of 20 or 500 mV, 100 ms) is noise: a gap round it, no beat made
// up, and it neither becomes the rail the rest of the lead is pinned at nor holds the thresholds up.
TEST(DetectBeats, ATallArtefactIsAGapOfNoise) {
    for (const double height : {20.0, 500.0}) {
        SCOPED_TRACE(height);
        bench::SyntheticEcg ecg = MakeSyntheticEcg(Lead(250, 60));
        for (std::size_t i = 0; i < 25; ++i) {
            const double shape = i < 12 ? static_cast<double>(i) / 12.0 : static_cast<double>(25 - i) / 13.0;
            ecg.samples[20 * 250 + i] += static_cast<float>(height * shape);
        }
        const BeatDetection d = DetectBeats(std::span<const float>(ecg.samples), 250);
        ASSERT_EQ(d.gaps.size(), 1u);
        EXPECT_EQ(d.gaps[0].kind, BadSignalKind::Noise);
        EXPECT_LE(d.gaps[0].start_s, 20.0);
        EXPECT_GE(d.gaps[0].end_s, 20.1);
        EXPECT_LE(d.gaps[0].end_s - d.gaps[0].start_s, 4.0);
        std::vector<double> outside;
        std::copy_if(ecg.beats_s.begin(), ecg.beats_s.end(), std::back_inserter(outside),
                     [&](double b) { return b < d.gaps[0].start_s || b >= d.gaps[0].end_s; });
        const BeatMatch m = MatchBeats(d.beats_s, outside, {.window_s = kMatchWindowSeconds, .learning_s = 0});
        EXPECT_EQ(m.falseNegatives, 0u);
        EXPECT_EQ(m.falsePositives, 0u);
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

// Nothing in the rules depends on the unit: a lead in V or in uV gives the beats it gives in mV.
TEST(DetectBeats, TheUnitDoesNotMatter) {
    const bench::SyntheticEcg ecg = MakeSyntheticEcg(Lead(500, 30));
    const BeatDetection mV = DetectBeats(std::span<const float>(ecg.samples), 500);
    for (const float scale : {1e-3f, 1e3f}) {
        SCOPED_TRACE(scale);
        std::vector<float> scaled(ecg.samples);
        for (float& v : scaled) {
            v *= scale;
        }
        const BeatDetection d = DetectBeats(std::span<const float>(scaled), 500);
        ASSERT_EQ(d.beats_s.size(), mV.beats_s.size());
        for (std::size_t k = 0; k < d.beats_s.size(); ++k) {
            EXPECT_NEAR(d.beats_s[k], mV.beats_s[k], 1e-5);
        }
    }
}

TEST(DetectBeats, DoubleSamplesGiveTheSameBeats) {
    const bench::SyntheticEcg ecg = MakeSyntheticEcg(Lead(360, 30));
    const std::vector<double> wide(ecg.samples.begin(), ecg.samples.end());
    const BeatDetection a = DetectBeats(std::span<const float>(ecg.samples), 360);
    const BeatDetection b = DetectBeats(std::span<const double>(wide), 360);
    EXPECT_EQ(a.beats_s, b.beats_s);
}

// Whatever the samples, the result holds together: beats rising inside the lead and outside every
// gap, gaps sorted and apart, and a reason exactly when there is no beat.
TEST(DetectBeats, AnyLeadGivesAWellFormedResult) {
    constexpr double kRate = 250;
    const std::size_t n = 40 * 250;
    std::vector<std::pair<std::string, std::vector<float>>> leads;
    std::mt19937_64 rng(7);
    const auto uniform = [&] { return static_cast<float>(static_cast<double>(rng() >> 11) * 0x1p-53); };
    std::vector<float> white(n), square(n), spikes(n, 0.0f), extremes(n), tiny(n), steps(n);
    for (std::size_t i = 0; i < n; ++i) {
        white[i] = uniform() - 0.5f;
        square[i] = (i / 50) % 2 == 0 ? 1.0f : -1.0f;
        spikes[i] = i % 97 == 0 ? 5.0f : 0.0f;
        extremes[i] = i % 3 == 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
        tiny[i] = std::numeric_limits<float>::denorm_min() * static_cast<float>(i % 7);
        steps[i] = static_cast<float>((i / 700) % 5);
    }
    leads = {{"white noise", white}, {"square wave", square}, {"spikes", spikes},
             {"float extremes", extremes}, {"denormals", tiny}, {"steps", steps}};
    // A synthetic lead with every kind of bad stretch at once.
    SyntheticEcgOptions o = Lead(kRate, 40);
    o.stretches = {{5, 7, EcgStretch::Kind::Flat}, {9, 9.3, EcgStretch::Kind::Saturated},
                   {12, 12.5, EcgStretch::Kind::Invalid}, {20, 25, EcgStretch::Kind::Noise},
                   {30, 31.5, EcgStretch::Kind::Saturated}};
    leads.emplace_back("all bad kinds", MakeSyntheticEcg(o).samples);
    for (const auto& [name, samples] : leads) {
        SCOPED_TRACE(name);
        const BeatDetection d = DetectBeats(std::span<const float>(samples), kRate);
        EXPECT_EQ(d.failed, d.beats_s.empty());
        const double end = static_cast<double>(samples.size()) / kRate;
        for (std::size_t k = 0; k < d.beats_s.size(); ++k) {
            EXPECT_GE(d.beats_s[k], 0.0);
            EXPECT_LT(d.beats_s[k], end);
            if (k > 0) {
                EXPECT_GT(d.beats_s[k], d.beats_s[k - 1]);
            }
            for (const BadSignalGap& g : d.gaps) {
                EXPECT_FALSE(d.beats_s[k] >= g.start_s && d.beats_s[k] < g.end_s);
            }
        }
        for (std::size_t k = 0; k < d.gaps.size(); ++k) {
            EXPECT_LT(d.gaps[k].start_s, d.gaps[k].end_s);
            EXPECT_LE(d.gaps[k].end_s, end);
            if (k > 0) {
                EXPECT_GT(d.gaps[k].start_s, d.gaps[k - 1].end_s);
            }
        }
    }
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
        // The message says what to do: another lead, or the annotations.
        EXPECT_NE(DetectionProblemText(d.problem).find("--annotations"), std::string::npos);
    }
}

}  // namespace
}  // namespace kest
