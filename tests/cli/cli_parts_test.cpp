/*
 * Checks the analysis of parts of a record: one range, named segments, and the lying and standing
 * halves of an orthostatic test. Synthetic records of whole milliseconds are written to files, and
 * the tests work out independently which intervals or times a run should use. A range is compared
 * with a file holding just its intervals, and a clock time with the same moment counted from the
 * first beat. Refused arguments are checked for both their exit status and the reason given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"
#include "test_folder.h"

namespace {

using kest::cli::test::CliRun;
using kest::cli::test::RunWith;
using json = nlohmann::json;

// A rest record of whole ms with a slow drift and a breathing swing.
std::vector<int> RestRecord(std::size_t n) {
    std::vector<int> rr;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i);
        // Values stay within 810 to 990 ms. Whole numbers survive the trip through text unchanged,
        // so a file cut from the record holds exactly the same intervals.
        rr.push_back(static_cast<int>(std::lround(900 + 60 * std::sin(x * 0.013) + 30 * std::sin(x * 0.9))));
    }
    return rr;
}

std::string Text(const std::vector<int>& rr, std::size_t first = 0, std::size_t end = SIZE_MAX) {
    std::string s;
    // The default end is clamped to the size. A first at or past the end gives an empty text,
    // which is also what the "nothing found" pair of Within produces.
    for (std::size_t i = first; i < std::min(end, rr.size()); ++i) s += std::to_string(rr[i]) + "\n";
    return s;
}

// The intervals [first, end) that lie wholly in [from, to) s.
std::pair<std::size_t, std::size_t> Within(const std::vector<int>& rr, double from, double to) {
    double t = 0;
    // If no interval fits, these starting values are returned as they are: first past the last
    // interval and end at 0.
    std::size_t first = rr.size(), end = 0;
    // t is the start of interval i in ms. It must take rr[i] before i moves on; the other order
    // would add the next interval and read past the end at the last step.
    for (std::size_t i = 0; i < rr.size(); t += rr[i], ++i) {
        // The end is exclusive: for 500, 500 and a range of 0 to 1 s, the first interval ends at
        // 500 and is in, the second ends at 1000 and is out.
        if (t >= from * 1000 && t + rr[i] < to * 1000) {
            first = std::min(first, i);
            end = i + 1;
        }
    }
    return {first, end};
}

class CliParts : public kest::cli::test::TestFolder {};

TEST_F(CliParts, ARangeGivesWhatAFileOfItsIntervalsGives) {
    const std::vector<int> rr = RestRecord(3000);
    const std::string whole = Write("whole.txt", Text(rr));
    // Each pair of time texts stands beside its value in seconds. The last range ends at 3600 s,
    // beyond the record's roughly 2700 s, and must still be accepted.
    const struct {
        const char* from;
        const char* to;
        double fromS, toS;
    } cases[] = {{"0", "600", 0, 600}, {"+5:00", "20:00", 300, 1200}, {"333.3", "1:00:00", 333.3, 3600}};
    for (const auto& c : cases) {
        const auto [first, end] = Within(rr, c.fromS, c.toS);
        const std::string part = Write("part.txt", Text(rr, first, end));
        // The text must not depend on the number of threads, for the cut record or for the
        // separate file.
        for (const char* threads : {"1", "3"}) {
            const CliRun cut = RunWith({"--threads", threads, "--from", c.from, "--to", c.to, whole});
            const CliRun file = RunWith({"--threads", threads, part});
            ASSERT_EQ(cut.status, 0) << cut.err;
            EXPECT_EQ(cut.out, file.out) << c.from << "-" << c.to;
            // Only the results are compared as JSON, since the document of a range also describes
            // its segment.
            const json a = json::parse(RunWith({"--json", "--from", c.from, "--to", c.to, whole}).out);
            const json b = json::parse(RunWith({"--json", part}).out);
            EXPECT_EQ(a["summary"], b["summary"]);
            EXPECT_EQ(a["windows"], b["windows"]);
            EXPECT_DOUBLE_EQ(a["segment"]["from_s"].get<double>(), c.fromS);
        }
    }
}

TEST_F(CliParts, NamedSegmentsEachInABlockArrayOrRow) {
    const std::string file = Write("rr.txt", Text(RestRecord(2000)));
    // The middle segment is short on purpose: 120 s at about 900 ms is some 133 intervals, fewer
    // than one window of 256.
    const std::string spec = "rest=0-10:00;short=10:00-12:00;late=15:00-+30:00";
    const CliRun text = RunWith({"--indices", "--segments", spec, file});
    // A segment too short to analyse does not make the run fail.
    ASSERT_EQ(text.status, 0) << text.err;
    const std::size_t rest = text.out.find("Фрагмент «rest»"), shortOne = text.out.find("Фрагмент «short»"),
                      late = text.out.find("Фрагмент «late»");
    // Checking the last one is enough: npos is the largest value, so a missing earlier heading
    // would fail one of the order checks below.
    ASSERT_NE(late, std::string::npos);
    EXPECT_LT(rest, shortOne);
    EXPECT_LT(shortOne, late);
    EXPECT_NE(text.out.find("Анализ не выполнен", shortOne), std::string::npos);

    const json doc = json::parse(RunWith({"--json", "--indices", "--segments", spec, file}).out);
    ASSERT_EQ(doc["segments"].size(), 3u);
    EXPECT_EQ(doc["segments"][0]["name"], "rest");
    EXPECT_TRUE(doc["segments"][0].contains("summary"));
    EXPECT_EQ(doc["segments"][1]["no_analysis"]["reason"], "too_short");
    EXPECT_TRUE(doc["segments"][1]["indices"].is_object());  // indices where they can be
    EXPECT_DOUBLE_EQ(doc["segments"][2]["to_s"].get<double>(), 1800.0);

    const std::vector<std::string> rows = kest::cli::test::Lines(RunWith({"--summary-csv", "--segments", spec, file}).out);
    // A header and one row for each segment of the single file.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NE(rows[0].find(",segment,error"), std::string::npos);
    EXPECT_NE(rows[1].find(",rest,"), std::string::npos);
    // The reason for the missing analysis stands in the error column, quoted, right after the
    // segment's name.
    EXPECT_NE(rows[2].find(",short,\"too_short: "), std::string::npos);
}

TEST_F(CliParts, ClockTimesOfARecordWithAStartPassMidnight) {
    // An HRM record started at 23:50:00, 1,200 beats of about 0.8 s: 16 minutes.
    const std::vector<int> rr = RestRecord(1200);
    const std::string hrm = Write("night.hrm", "[Params]\nVersion=106\nDate=20260101\nStartTime=23:50:00.0\n"
                                                "Interval=238\n\n[HRData]\n" + Text(rr));
    // With the start at 23:50, 23:52 is 120 s in. 00:02 lies before the start on the clock, so it
    // belongs to the next day: 10 minutes to midnight and 2 more, 720 s.
    const json clock = json::parse(RunWith({"--json", "--from", "23:52", "--to", "00:02", hrm}).out);
    EXPECT_DOUBLE_EQ(clock["segment"]["from_s"].get<double>(), 120.0);
    EXPECT_DOUBLE_EQ(clock["segment"]["to_s"].get<double>(), 720.0);  // on the next day
    const json elapsed = json::parse(RunWith({"--json", "--from", "+2:00", "--to", "+12:00", hrm}).out);
    EXPECT_EQ(clock["summary"], elapsed["summary"]);
    // Without a start time the same colon forms are times from the first beat.
    const std::string plain = Write("plain.txt", Text(rr));
    const json fromFirst = json::parse(RunWith({"--json", "--from", "2:00", "--to", "12:00", plain}).out);
    EXPECT_EQ(fromFirst["summary"], elapsed["summary"]);
    // Status 1 rather than 2: as a time from the first beat 24:10 would be well formed, and it is
    // wrong only for a record whose start makes it a time of day.
    EXPECT_EQ(RunWith({"--from", "24:10", hrm}).status, 1);
}

TEST_F(CliParts, BadTimesAndRangesAreRefusedWithTheirReason) {
    const std::string file = Write("rr.txt", Text(RestRecord(1000)));  // about 900 s
    // Status 2 goes with arguments wrong in themselves or in combination, 1 with those that fail
    // on this record. From 100 to 100.5 s is shorter than any interval here, and the first 60 s
    // hold far fewer than 256. The rest record has no standing up to find, so the last case asks
    // for the time.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"--from", "5:75", file}, 2, "--from 5:75"},
        {{"--to", "ten", file}, 2, "--to ten"},
        {{"--segments", "a=0-10;b", file}, 2, "'b' (item 2) is not name=from-to"},
        {{"--segments", "a=0-10", "--from", "5", file}, 2, "choose one of them"},
        {{"--stand-at", "300", file}, 2, "applies with --protocol orthostatic only"},
        {{"--protocol", "orthostatic", "--summary-csv", file}, 2, "use --json"},
        {{"--from", "600", "--to", "300", file}, 1, "the end is not after the start"},
        {{"--from", "2000", file}, 1, "begins at or after the record's end"},
        {{"--from", "100", "--to", "100.5", file}, 1, "no whole interval lies in the range"},
        {{"--from", "0", "--to", "60", file}, 1, "fewer than one window of 256"},
        {{"--protocol", "orthostatic", file}, 1, "give it with --stand-at T"},
    };
    for (const auto& c : cases) {
        const CliRun r = RunWith(c.args);
        EXPECT_EQ(r.status, c.status) << c.says << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// Lying at about 60 bpm, then standing up: a rise over 12 beats, a rebound and settling at 78 bpm.
std::vector<int> StandingUp(std::size_t lyingBeats, std::size_t standingBeats) {
    std::vector<int> rr;
    for (std::size_t i = 0; i < lyingBeats; ++i) {
        rr.push_back(static_cast<int>(std::lround(1000 + 35 * std::sin(static_cast<double>(i) * 0.6))));
    }
    // Counted from 1, so standing beat b ends the interval at index lyingBeats + b - 1.
    for (std::size_t b = 1; b <= standingBeats; ++b) {
        const double x = static_cast<double>(b);
        // Falls by 30 ms a beat to 640 at beat 12, climbs to 800 at beat 30, then stays within 12
        // of 770. The exact 640 and 800 fix the peak rate and the ratio that the test expects.
        const double v = b <= 12 ? 1000 - 360 * x / 12 : b <= 30 ? 640 + 160 * (x - 12) / 18 : 770 + 12 * std::sin(x * 0.9);
        rr.push_back(static_cast<int>(std::lround(v)));
    }
    return rr;
}

TEST_F(CliParts, OrthostaticTestFoundGivenAndItsRatio) {
    const std::vector<int> rr = StandingUp(420, 700);
    const std::string file = Write("ortho.txt", Text(rr));
    double standS = 0;
    // The end of the last lying interval in seconds, which is the moment of standing up.
    for (std::size_t i = 0; i < 420; ++i) standS += rr[i] / 1000.0;

    const CliRun found = RunWith({"--json", "--protocol", "orthostatic", file});
    ASSERT_EQ(found.status, 0) << found.err;
    const json o = json::parse(found.out)["orthostatic"];
    EXPECT_TRUE(o["stand_found"].get<bool>());
    EXPECT_NEAR(o["stand_s"].get<double>(), standS, 3.1);  // within three beats
    EXPECT_NE(found.err.find("standing at"), std::string::npos);
    for (const char* key : {"lying", "standing", "max_hr_bpm", "max_hr_after_s", "ratio_30_15", "hr_rise_bpm",
                            "hr_last_30s_bpm", "sustained_rise_30bpm", "changes"}) {
        EXPECT_TRUE(o.contains(key)) << key;
    }
    EXPECT_TRUE(o["lying"].contains("from_s"));

    // to_string writes six decimals, finer than the whole milliseconds of the record, so the time
    // given is the true one.
    const CliRun given = RunWith({"--json", "--protocol", "orthostatic", "--stand-at", std::to_string(standS), file});
    ASSERT_EQ(given.status, 0) << given.err;
    const json g = json::parse(given.out)["orthostatic"];
    EXPECT_FALSE(g["stand_found"].get<bool>());
    // Beat b after standing ends interval 419 + b.
    const int longest = *std::max_element(rr.begin() + 439, rr.begin() + 460);
    // Indices 424 to 444 are beats 5 to 25, and the longest is taken over beats 20 to 40: ten
    // beats either side of 15 and of 30.
    const int shortest = *std::min_element(rr.begin() + 424, rr.begin() + 445);
    // Here 800 / 640 = 1.25, from beats 30 and 12.
    EXPECT_DOUBLE_EQ(g["ratio_30_15"].get<double>(), static_cast<double>(longest) / shortest);
    // The shortest interval, 640 ms, gives 93.75 bpm.
    EXPECT_DOUBLE_EQ(g["max_hr_bpm"].get<double>(), 60000.0 / 640.0);

    const CliRun text = RunWith({"--protocol", "orthostatic", file});
    EXPECT_NE(text.out.find("Активная ортостатическая проба"), std::string::npos);
    EXPECT_NE(text.out.find("Коэффициент 30:15"), std::string::npos);
}

}  // namespace
