// The beat series of annotations, and the channel a record is analysed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/signal/annotation_beats.h"
#include "core/signal/signal_channel.h"
#include "core/signal/signal_reasons.h"
#include "core/signal/wfdb_record.h"
#include "signal_test_files.h"

namespace {

using kest::SignalErrorKind;
using kest::SignalReadError;

// Derives the time from the sample, so a rate passed here has to equal the record's annotationRate
// or the two positions of the beat disagree.
kest::BeatAnnotation Mark(std::int64_t sample, const char* code, double rate = 360) {
    kest::BeatAnnotation a;
    a.sample = sample;
    a.time_s = static_cast<double>(sample) / rate;
    a.code = code;
    return a;
}

TEST(BeatCodes, NormalOtherAndNotBeats) {
    for (const char* c : {"N", "L", "R", "e", "j"}) EXPECT_EQ(kest::ClassifyBeatCode(c), kest::BeatKind::Normal) << c;
    for (const char* c : {"V", "A", "a", "J", "S", "E", "F", "/", "f", "Q", "r", "n", "B"})
        EXPECT_EQ(kest::ClassifyBeatCode(c), kest::BeatKind::Other) << c;
    // The whole code must match, in its own case: NN is no beat although N is, and an empty code
    // is none either.
    for (const char* c : {"+", "~", "|", "p", "t", "(", ")", "\"", "x", "0", "NN", ""})
        EXPECT_EQ(kest::ClassifyBeatCode(c), kest::BeatKind::NotBeat) << c;
}

TEST(BeatSeries, IntervalsAreExactSampleDifferencesWithEachBeatsCode) {
    kest::SignalRecord r;
    r.annotationRate = 360;
    // The beats are at samples 77, 370, 662 and 1000, giving differences of 293, 292 and 338. The
    // marks + and ~ are passed over, and the one at 400 does not split the interval round it.
    r.annotations = {Mark(18, "+"), Mark(77, "N"), Mark(370, "N"), Mark(400, "~"), Mark(662, "V"), Mark(1000, "A")};
    const auto s = kest::BeatSeriesFromAnnotations(r, "r.atr");
    EXPECT_EQ(s.source, kest::SeriesSource::Annotations);
    ASSERT_EQ(s.intervals.size(), 3u);
    // Compared for exact equality, which calls for taking the difference in whole samples first;
    // subtracting the already rounded time_s values could differ in the last bits.
    EXPECT_EQ(s.intervals[0], 293 * 1000.0 / 360);
    EXPECT_EQ(s.intervals[1], 292 * 1000.0 / 360);
    EXPECT_EQ(s.intervals[2], 338 * 1000.0 / 360);
    // Each code belongs to the beat that ends an interval. The first beat ends none, so its code
    // is kept apart in firstBeatCode.
    EXPECT_EQ(s.beatCodes, "NVA");
    EXPECT_EQ(s.firstBeatCode, 'N');
    // Positions of the ending beats among all annotations, counted from 1 with non-beats included:
    // the N at 370 is third, V fifth and A sixth.
    EXPECT_EQ(s.lines, (std::vector<std::uint32_t>{3, 5, 6}));
    EXPECT_EQ(s.sampleRate, 360);
}

TEST(BeatSeries, NoIntervalAcrossAGapOfTheSignal) {
    kest::SignalRecord r;
    r.annotationRate = 100;
    r.annotations = {Mark(100, "N", 100), Mark(200, "N", 100), Mark(900, "N", 100), Mark(1000, "N", 100)};
    r.gaps = {{2.5, 5.0, 4.0}};  // the signal resumes at 5 s of the record
    const auto s = kest::BeatSeriesFromAnnotations(r, "r.edf");
    // Beats at 1, 2, 9 and 10 s leave two intervals of 1000 ms; the stretch from 2 to 9 s becomes
    // a gap instead of an interval.
    EXPECT_EQ(s.intervals, (std::vector<double>{1000, 1000}));
    ASSERT_EQ(s.gaps.size(), 1u);
    // The gap lies before interval 1, counted from zero. Its 7 s run from beat to beat, 9 - 2, not
    // just over the missing signal.
    EXPECT_EQ(s.gaps[0].before, 1u);
    EXPECT_EQ(s.gaps[0].seconds, 7.0);
}

TEST(BeatSeries, TooFewOrUnorderedBeatsAreRefused) {
    kest::SignalRecord r;
    r.annotationRate = 360;
    // Only the N counts as a beat, hence the count of 1 below, and one beat cannot form an
    // interval.
    r.annotations = {Mark(10, "+"), Mark(20, "N"), Mark(30, "~")};
    try {
        kest::BeatSeriesFromAnnotations(r, "r.atr");
        ADD_FAILURE();
    } catch (const SignalReadError& e) {
        EXPECT_EQ(e.problem().kind, SignalErrorKind::NoBeats);
        EXPECT_EQ(e.problem().count, 1u);
    }
    // Two beats on sample 20 would give an interval of zero length, so equal positions are refused
    // like falling ones. The offset names the later beat of the pair, counted from 1.
    r.annotations = {Mark(10, "N"), Mark(20, "N"), Mark(20, "V")};
    try {
        kest::BeatSeriesFromAnnotations(r, "r.atr");
        ADD_FAILURE();
    } catch (const SignalReadError& e) {
        EXPECT_EQ(e.problem().kind, SignalErrorKind::BeatsNotRising);
        EXPECT_EQ(e.problem().offset, 3u);
    }
}

TEST(BeatSeries, SharedRecordIntervalsSumToTheAnnotatedSpan) {
    const std::string root = kest::test::SharedEcg();
    if (root.empty()) GTEST_SKIP() << "no ../shared/ecg beside the repository: the development records are absent";
    const auto r = kest::ReadWfdbRecord(root + "/mitdb/100", {"atr"});
    const auto s = kest::BeatSeriesFromAnnotations(r, r.annotationFile);
    ASSERT_EQ(s.intervals.size(), 2272u);
    EXPECT_EQ(s.beatCodes.size(), 2272u);
    // The first beat is added separately because beatCodes does not include it; without this an A
    // at the very start would be missed.
    EXPECT_EQ(std::count(s.beatCodes.begin(), s.beatCodes.end(), 'A') + (s.firstBeatCode == 'A'), 33);
    // Each interval is a whole number of samples at 360 Hz.
    for (const double ms : s.intervals) {
        const double samples = ms * 360 / 1000;
        EXPECT_NEAR(samples, std::round(samples), 1e-9);
    }
}

// Builds a record whose channels keep the order of the labels, since a choice by number depends on
// that order.
kest::SignalRecord Labelled(std::vector<std::string> labels) {
    kest::SignalRecord r;
    for (auto& l : labels) {
        kest::SignalChannel c;
        c.label = std::move(l);
        c.sampleRate = 250;
        c.samples = {0.f};
        r.channels.push_back(std::move(c));
    }
    return r;
}

TEST(ChannelChoice, ByNumberNameOrTheFirstEcgLabel) {
    struct Case {
        std::vector<std::string> labels;
        std::optional<std::string> choice;
        // An index from zero, whereas a number in choice counts from 1: "2" selects index 1.
        std::size_t chosen;
    };
    // Without a choice the first label recognised as an ECG lead wins, so lead aVF is taken before
    // V1 and Thorax is skipped. ECG1 and ECG2 give the first, but two channels both labelled ECG
    // are refused in the next test.
    const std::vector<Case> cases = {
        {{"MLII", "V5"}, std::nullopt, 0},
        {{"Resp", "Pleth", "ECG II"}, std::nullopt, 2},
        {{"EEG Fpz-Cz", "EKG"}, std::nullopt, 1},
        {{"Thorax", "lead aVF", "V1"}, std::nullopt, 1},
        {{"ECG1", "ECG2"}, std::nullopt, 0},
        {{"anything"}, std::nullopt, 0},  // one signal is that signal
        {{"MLII", "V5"}, "2", 1},
        {{"MLII", "V5"}, "v5", 1},
        {{"MLII", "v5"}, "V5", 1},  // the choice in capitals, the label not
        {{"Resp", "ECG"}, " resp ", 0},
    };
    for (const auto& c : cases) {
        const auto r = Labelled(c.labels);
        // The view points into the string held by cases, which outlives the call; a view of a
        // temporary copy would dangle.
        const std::optional<std::string_view> choice = c.choice ? std::optional<std::string_view>(*c.choice) : std::nullopt;
        EXPECT_EQ(kest::ChooseChannel(r, choice, "r"), c.chosen) << c.labels.front();
    }
}

TEST(ChannelChoice, RefusalsListTheChannels) {
    struct Case {
        std::vector<std::string> labels;
        std::optional<std::string> choice;
        SignalErrorKind kind;
        // Part of the message that must appear: a channel's number from 1 and its quoted label.
        // Most rows look for the last channel, which shows that the list runs to its end.
        const char* listed;
    };
    const std::vector<Case> cases = {
        {{"MLII", "V5"}, "3", SignalErrorKind::NoSuchChannel, "2 'V5'"},
        {{"MLII", "V5"}, "0", SignalErrorKind::NoSuchChannel, "1 'MLII'"},
        {{"MLII", "V5"}, "V1", SignalErrorKind::ChannelNameNotFound, "2 'V5'"},
        {{"ECG", "Resp", "ECG"}, std::nullopt, SignalErrorKind::SeveralEcgChannels, "3 'ECG'"},
        {{"Resp", "Pleth"}, std::nullopt, SignalErrorKind::NoEcgChannel, "2 'Pleth'"},
    };
    for (const auto& c : cases) {
        const auto r = Labelled(c.labels);
        const std::optional<std::string_view> choice = c.choice ? std::optional<std::string_view>(*c.choice) : std::nullopt;
        try {
            kest::ChooseChannel(r, choice, "r.hea");
            ADD_FAILURE() << c.listed;
        } catch (const SignalReadError& e) {
            EXPECT_EQ(e.problem().kind, c.kind) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.listed), std::string::npos) << e.what();
        }
    }
}

}  // namespace
