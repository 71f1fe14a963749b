#include "core/signal/signal_quality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace kest {
namespace {

constexpr double kRate = 500;

// 20 s of a lead that is never flat: a 1.3 Hz wave with a faster one on it, between -1 and 1.
std::vector<float> Busy() {
    std::vector<float> x(static_cast<std::size_t>(20 * kRate));
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        x[i] = static_cast<float>(0.7 * std::sin(2 * std::numbers::pi * 1.3 * t) +
                                  0.2 * std::sin(2 * std::numbers::pi * 7.0 * t));
    }
    return x;
}

TEST(FindBadSignal, FindsEachKindByItsRule) {
    struct Case {
        std::string name;
        double from_s, to_s;
        float value;  // NaN: invalid samples; 2 / -2: beyond the wave, a rail
        bool found;
        BadSignalKind kind;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"flat for 1.5 s", 5, 6.5, 0.1f, true, BadSignalKind::Flat},
        {"flat for 0.5 s: too short", 5, 5.5, 0.1f, false, BadSignalKind::Flat},
        {"pinned high for 0.3 s", 5, 5.3, 2.0f, true, BadSignalKind::Saturated},
        {"pinned low for 0.3 s", 5, 5.3, -2.0f, true, BadSignalKind::Saturated},
        {"pinned for 0.05 s: too short", 5, 5.05, 2.0f, false, BadSignalKind::Saturated},
        {"pinned for 3 s", 5, 8, 2.0f, true, BadSignalKind::LeadOff},
        {"one invalid sample", 5, 5.002, nan, true, BadSignalKind::InvalidSamples},
        {"invalid for 2 s", 5, 7, nan, true, BadSignalKind::InvalidSamples},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> x = Busy();
        for (auto i = static_cast<std::size_t>(c.from_s * kRate); i < static_cast<std::size_t>(c.to_s * kRate); ++i) {
            x[i] = c.value;
        }
        x[static_cast<std::size_t>(15 * kRate)] = 2.0f;  // a lone sample at each rail
        x[static_cast<std::size_t>(16 * kRate)] = -2.0f;
        const std::vector<BadStretch> bad = FindBadSignal(x, kRate);
        if (!c.found) {
            EXPECT_TRUE(bad.empty());
            continue;
        }
        ASSERT_EQ(bad.size(), 1u);
        EXPECT_EQ(bad[0].kind, c.kind);
        EXPECT_EQ(bad[0].begin, static_cast<std::size_t>(c.from_s * kRate));
        EXPECT_EQ(bad[0].end, static_cast<std::size_t>(c.to_s * kRate));
    }
}

TEST(FindBadSignal, ShortGoodStretchesJoinTheGaps) {
    std::vector<float> x = Busy();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kRate); ++i) {
        x[i + static_cast<std::size_t>(3 * kRate)] = nan;   // 3..4 s
        x[i + static_cast<std::size_t>(5 * kRate)] = nan;   // 5..6 s: 1 s of good signal between
        x[x.size() - 1 - i] = nan;                          // the last second
    }
    x[static_cast<std::size_t>(0.5 * kRate)] = nan;  // 0.5 s in: the start joins
    const std::vector<BadStretch> bad = FindBadSignal(x, kRate);
    ASSERT_EQ(bad.size(), 3u);
    EXPECT_EQ(bad[0].begin, 0u);
    EXPECT_EQ(bad[0].end, static_cast<std::size_t>(0.5 * kRate) + 1);
    EXPECT_EQ(bad[1].begin, static_cast<std::size_t>(3 * kRate));
    EXPECT_EQ(bad[1].end, static_cast<std::size_t>(6 * kRate));
    EXPECT_EQ(bad[2].begin, x.size() - static_cast<std::size_t>(kRate));
    EXPECT_EQ(bad[2].end, x.size());
}

TEST(FindBadSignal, GivenRailsOverrideTheLeadsExtremes) {
    std::vector<float> x = Busy();
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.3 * kRate); ++i) {
        x[i + static_cast<std::size_t>(5 * kRate)] = 0.9f;  // not the lead's maximum...
    }
    x[static_cast<std::size_t>(15 * kRate)] = 1.5f;
    EXPECT_TRUE(FindBadSignal(x, kRate).empty());
    SignalQualityOptions rails;
    rails.lowRail = -0.9;
    rails.highRail = 0.9;  // ...but the ADC's
    const std::vector<BadStretch> bad = FindBadSignal(x, kRate, rails);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].kind, BadSignalKind::Saturated);
}

TEST(FindNoise, MarksTheSecondRoundPeaksAndIntervalsThatAreNotAnEcgs) {
    constexpr double kFeatureRate = 80;
    // A feature at 80 Hz: QRS complexes of level 1 each second, near nothing between, except
    // from 8 to 11 s, where it never falls below 0.35.
    std::vector<float> e(20 * 80, 0.001f);
    std::vector<std::size_t> qrs;
    for (std::size_t s = 0; s < 20; ++s) {
        qrs.push_back(s * 80 + 8);
        for (std::size_t i = 0; i < 16; ++i) {
            e[s * 80 + i] = 1.0f;
        }
    }
    for (std::size_t i = 8 * 80; i < 11 * 80; ++i) {
        e[i] = std::max(e[i], 0.35f);
    }
    // Peaks left: a T wave (a quarter of the QRS level), and a noise peak near the end.
    const std::vector<FeaturePeak> rejected = {{400, 0.25f}, {1590, 0.35f}};
    const std::vector<BadStretch> noise = FindNoise(e, qrs, rejected, kFeatureRate, 1.0f);
    ASSERT_EQ(noise.size(), 2u);
    EXPECT_EQ(noise[0].kind, BadSignalKind::Noise);
    EXPECT_EQ(noise[0].begin, 8u * 80 + 8 - 80);  // from the QRS before the first busy interval
    EXPECT_EQ(noise[0].end, 11u * 80 + 8 + 81);   // to the one after the last
    EXPECT_EQ(noise[1].begin, 1590u - 80u);
    EXPECT_EQ(noise[1].end, e.size());  // clipped at the end
    EXPECT_TRUE(FindNoise(e, qrs, rejected, kFeatureRate, 0.0f).empty());
}

}  // namespace
}  // namespace kest
