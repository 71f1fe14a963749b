/*
 * Checks two ways into the analysis: detected beats turned into timed beats and an interval
 * series, and ECG samples read from text columns. In the first, DetectedBeats places beats in
 * record time and marks where no interval may be made, and SeriesOfBeats turns those marks into
 * gaps of the series. In the second, ParseEcgText has to find the separator, the column and the
 * rate from the text and the options, or refuse with the kind of error and the line. The tests are
 * tables of cases run through one loop each.
 */
#include "core/signal/signal_beats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/signal/ecg_text.h"
#include "core/signal/signal_reasons.h"

namespace {

// Detected beats in record time: the record's gaps (EDF+D) shift the beats after them, and no
// interval is made across such a gap or across bad signal.
TEST(DetectedBeats, GapsOfTheRecordAndOfBadSignalLeaveNoInterval) {
    struct Case {
        const char* name;
        std::vector<kest::SignalGap> recordGaps;
        std::vector<kest::BadSignalGap> badSignal;
        std::vector<double> times;  // expected, s
        std::vector<bool> interval;  // whether an interval ends at each beat
    };
    // Beat times in seconds of signal, as a detector sees them with the record's gaps left out.
    const std::vector<double> beats = {1.0, 2.0, 3.0, 4.0};
    // In the second case the beats at 3 and 4 s lie after the gap at 2.5 s and move by 10 s to 13
    // and 14; only the interval from 2 to 13 is dropped. Bad signal moves nothing and drops only
    // the interval it falls in, from 3 to 4.
    const std::vector<Case> cases = {
        {"no gaps", {}, {}, {1, 2, 3, 4}, {false, true, true, true}},
        {"a 10-s record gap after 2.5 s of signal", {{2.5, 12.5, 10}}, {}, {1, 2, 13, 14}, {false, true, false, true}},
        {"bad signal from 3.2 s to 3.8 s", {}, {{3.2, 3.8, kest::BadSignalKind::Noise}}, {1, 2, 3, 4}, {false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kest::SignalRecord record;
        record.gaps = c.recordGaps;
        kest::BeatDetection d;
        d.beats_s = beats;
        d.gaps = c.badSignal;
        const std::vector<kest::SignalBeat> got = kest::DetectedBeats(d, record);
        ASSERT_EQ(got.size(), beats.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].time_s, c.times[i]) << i;
            // A beat with no interval before it carries NaN in `rr_ms`.
            EXPECT_EQ(!std::isnan(got[i].rr_ms), c.interval[i]) << i;
        }
        const kest::RRSeries s = kest::SeriesOfBeats(got, kest::SeriesSource::Detected, "r");
        // Skips the first beat: it has no interval because nothing precedes it, which is not a
        // gap.
        const std::size_t gaps = static_cast<std::size_t>(std::count(c.interval.begin() + 1, c.interval.end(), false));
        EXPECT_EQ(s.gaps.size(), gaps);
        // Four beats have three spaces between them, and each is either an interval or a gap: 2 +
        // 1 + 1 in the second case.
        EXPECT_EQ(s.intervals.size() + gaps + 1, beats.size());
        EXPECT_TRUE(s.beatCodes.empty());  // every detected beat is normal
    }
}

TEST(EcgText, ReadsTheLayoutsItPromises) {
    struct Case {
        const char* name;
        std::string text;
        // In order: the rate in Hz, the column counted from 1 with 0 for no choice, and the
        // column's name.
        kest::EcgTextOptions options;
        std::vector<float> samples;
        double rate;
        std::string label;
    };
    // Without a given rate it comes from the time steps: 4 ms gives 250 Hz, 0.002 s gives 500,
    // 0.01 s gives 100. Where semicolons part the columns, a comma is the decimal mark, so "0,5"
    // is 0.5.
    const std::vector<Case> cases = {
        {"one value a line, rate given", "# lead\n0.5\n0.25\n-1\n", {250.0, 0, ""}, {0.5f, 0.25f, -1.0f}, 250, ""},
        {"time column in ms, ECG by its label", "time_ms;resp;MLII\n0;9;0,5\n4;9;0,25\n8;9;1\n", {}, {0.5f, 0.25f, 1.0f}, 250, "MLII"},
        {"time and one more column", "t\tv\n0\t1\n0.002\t2\n0.004\t3\n", {}, {1, 2, 3}, 500, "v"},
        {"column by number, blanks", "1 2 3\n4 5 6\n", {100.0, 3, ""}, {3, 6}, 100, ""},
        {"column by name, any case", "Time,Lead II\n0,1\n0.01,2\n", {std::nullopt, 0, "lead ii"}, {1, 2}, 100, "Lead II"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kest::SignalRecord r = kest::ParseEcgText(c.text, "e.csv", c.options);
        ASSERT_EQ(r.channels.size(), 1u);
        EXPECT_EQ(r.channels[0].samples, c.samples);
        EXPECT_EQ(r.channels[0].sampleRate, c.rate);
        EXPECT_EQ(r.channels[0].label, c.label);
    }
}

TEST(EcgText, RefusesWhatItCannotReadWithTheLine) {
    struct Case {
        const char* name;
        std::string text;
        kest::EcgTextOptions options;
        kest::SignalErrorKind kind;
        // Counted from 1 with headers and comments included; 0 where no single line is at fault.
        std::size_t line;
    };
    const std::vector<Case> cases = {
        {"a word among the values", "1\n2\nx\n", {250.0, 0, ""}, kest::SignalErrorKind::EcgTextBad, 3},
        {"uneven time steps", "time,ecg\n0,1\n0.001,2\n0.002,3\n0.1,4\n", {}, kest::SignalErrorKind::EcgTextBad, 3},
        {"no rate", "1\n2\n", {}, kest::SignalErrorKind::EcgTextNoRate, 0},
        {"several columns, none named as ECG", "a,b,c\n1,2,3\n", {250.0, 0, ""}, kest::SignalErrorKind::EcgTextColumn, 1},
        {"no such column name", "time,ecg\n0,1\n", {std::nullopt, 0, "V5"}, kest::SignalErrorKind::EcgTextColumn, 1},
        {"nothing but comments", "# a\n\n", {250.0, 0, ""}, kest::SignalErrorKind::EcgTextNoSamples, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)kest::ParseEcgText(c.text, "e.csv", c.options);
            ADD_FAILURE() << "read";
        } catch (const kest::SignalReadError& e) {
            EXPECT_EQ(e.problem().kind, c.kind) << e.what();
            EXPECT_EQ(e.problem().line, c.line) << e.what();
        }
    }
}

}  // namespace
