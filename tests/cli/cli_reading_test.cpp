// How the terminal front end reads files end to end: every refusal names the option that
// resolves it, and that option then reads the file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"
#include "core/record/rr_record.h"
#include "test_folder.h"

namespace {

using kest::cli::test::CliRun;
using kest::cli::test::RunWith;

class CliReading : public kest::cli::test::TestFolder {
protected:
    // The built-in record, one line per interval made by `line(i, rr, beat time in ms)`.
    template <typename Line>
    std::string Record(const std::string& name, const std::string& head, Line line) {
        std::string text = head;
        long long t = 0;
        for (std::size_t i = 0; i < kest::RRRecord.size(); ++i) {
            const auto rr = static_cast<long long>(kest::RRRecord[i]);
            t += rr;
            text += line(i, rr, t) + "\n";
        }
        return Write(name, text);
    }
};

std::string Seconds(long long ms) {
    return std::to_string(ms / 1000) + "." + std::string(ms % 1000 < 100 ? ms % 1000 < 10 ? "00" : "0" : "") +
           std::to_string(ms % 1000);
}

TEST_F(CliReading, EachRefusalNamesTheOptionThatReadsTheFile) {
    const struct {
        std::string file;
        std::string says;                   // part of the refusal
        std::vector<std::string> options;   // what the refusal names
        std::string reads;                  // part of the reading notes then
    } cases[] = {
        {Record("beats.txt", "", [](std::size_t, long long, long long t) { return Seconds(t); }),
         "--input beat-times", {"--input", "beat-times"}, "624 intervals from lines 1-625, column 1, beat times in seconds"},
        {Record("peaks.txt", "Fs: 500\n", [](std::size_t, long long, long long t) { return std::to_string(t / 2); }),
         "--input peaks reads them at the header's 500 Hz", {"--input", "peaks"}, "peak sample indices at 500 Hz"},
        {Record("flag.csv", "", [](std::size_t, long long rr, long long) { return "1," + std::to_string(rr); }),
         "--decimal-comma no", {"--decimal-comma", "no", "--column", "2"}, "625 intervals from lines 1-625, column 2, in ms"},
        {Record("events.csv", "", [](std::size_t i, long long rr, long long) {
             return std::to_string(i) + "," + std::to_string(rr) + (i % 2 ? ",baseline" : ",task");
         }),
         "choose it with --column N", {"--column", "2"}, "column 2, in ms"},
        {Record("bpm.txt", "", [](std::size_t, long long rr, long long) { return std::to_string(60000 / rr); }),
         "they look like heart rate in beats per minute", {"--force"}, "analysed anyway because of --force"},
        {Record("ms_as_s.txt", "", [](std::size_t, long long rr, long long) { return std::to_string(rr); }),
         "they look like milliseconds: --unit ms", {"--unit", "ms"}, "column 1, in ms"},
        // An event log of two types that both name beat intervals, and heart rate between them.
        {Record("log.csv", "", [](std::size_t i, long long rr, long long t) {
             const std::string at = "2019-10-16T12:00:" + Seconds(t) + ";";
             return at + "RR;" + std::to_string(rr) + (i % 5 == 0 ? "\n" + at + "IBI;" + std::to_string(rr) : "") +
                    (i % 7 == 0 ? "\n" + at + "HEART_RATE;72" : "");
         }),
         "more than one row type of the event log names beat intervals (RR (625), IBI (125), in column 2): "
         "choose one with --row-type NAME",
         {"--row-type", "rr"}, "note: 215 rows of 2 other types left out: IBI (125), HEART_RATE (90)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> refused = {c.file};
        if (c.file.ends_with("ms_as_s.txt")) refused = {"--unit", "s", c.file};
        const CliRun r = RunWith(refused);
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;

        std::vector<std::string> args = c.options;
        args.push_back(c.file);
        const CliRun ok = RunWith(args);
        EXPECT_EQ(ok.status, 0) << c.file << "\n" << ok.err;
        EXPECT_NE(ok.out.find("N256\t"), std::string::npos) << c.file;
        EXPECT_NE(ok.err.find(c.reads), std::string::npos) << ok.err;
    }
}

// A wristband IBI export with 30 s without beats: the gap is reported with its line, the
// windows holding it are marked in the grid and in JSON and kept out of the averages.
TEST_F(CliReading, GapsAreReportedAndTheirWindowsMarked) {
    const std::string file = Record("ibi.csv", "1680686620.000000, IBI\n", [](std::size_t i, long long rr, long long t) {
        return Seconds(t + (i >= 400 ? 30000 : 0)) + "," + Seconds(rr);
    });
    const CliRun r = RunWith({file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(file + ":402: warning: gap of 30 s after interval 400"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(file + ": 1 gap, 30 s in all: the beats cover 926.8 s of 956.8 s"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("22 windows span a gap"), std::string::npos) << r.err;
    std::size_t marked = 0;
    for (std::size_t at = r.out.find(" (//)\n"); at != std::string::npos; at = r.out.find(" (//)\n", at + 1)) ++marked;
    EXPECT_EQ(marked, 22u);  // windows 16-37 start before interval 401 and end after it

    const CliRun j = RunWith({"--json", file});
    ASSERT_EQ(j.status, 0);
    const auto doc = nlohmann::json::parse(j.out);
    const auto& rec = doc["record"];
    EXPECT_EQ(rec["format"], "wristband-ibi");
    EXPECT_EQ(rec["time_column"], 1);
    ASSERT_EQ(rec["gaps"].size(), 1u);
    EXPECT_EQ(rec["gaps"][0]["after_interval"], 400);
    EXPECT_EQ(rec["gaps"][0]["line"], 402);
    EXPECT_EQ(rec["gap_windows"], 22);
    EXPECT_EQ(rec["notes"].back()["kind"], "gap");
    std::size_t gapWindows = 0;
    for (const auto& w : doc["windows"]) {
        if (w.contains("gap")) {
            EXPECT_EQ(w["gap"], true);
            EXPECT_EQ(w["stationary"], false);
            ++gapWindows;
        }
    }
    EXPECT_EQ(gapWindows, 22u);
    EXPECT_EQ(doc["summary"]["stationary"], 37 - 22);
}

// Gaps every 200 intervals: every window spans one, so no window is averaged. The record is
// analysed (exit 0, an empty report), and each output says why there is no diagnosis; the CSV's
// error column stays empty, as it is for files that failed only.
TEST_F(CliReading, RecordWithoutDiagnosisSaysWhy) {
    const std::string file = Record("gaps.csv", "1680686620.000000, IBI\n", [](std::size_t i, long long rr, long long t) {
        return Seconds(t + static_cast<long long>(i / 200) * 30000 + (i >= 600 ? 12345 : 0)) + "," + Seconds(rr);
    });
    const std::string why = "no diagnosis: all 37 windows span a gap (the longest of 3 gaps is 42.345 s), so none is averaged";
    const CliRun text = RunWith({file});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(text.out.ends_with(" (//)\n\n")) << text.out;  // the grid, and no report
    EXPECT_NE(text.err.find(file + ": note: " + why + "\n"), std::string::npos) << text.err;

    const CliRun j = RunWith({"--json", file});
    ASSERT_EQ(j.status, 0);
    const auto doc = nlohmann::json::parse(j.out);
    EXPECT_EQ(doc["summary"], nullptr);
    EXPECT_EQ(doc["no_diagnosis"], nlohmann::json::parse(R"({"windows": 37, "span_gap": 37, "degenerate": 0,
        "few_runs": 0, "longest_gap_s": 42.345, "message": ")" + why + "\"}"));
    EXPECT_EQ(doc["record"]["gaps"][2]["seconds"], 42.345);  // to the ms, without float noise
    EXPECT_FALSE(nlohmann::json::parse(RunWith({"--json"}).out).contains("no_diagnosis"));

    const CliRun csv = RunWith({"--summary-csv", file});
    ASSERT_EQ(csv.status, 0);
    EXPECT_TRUE(csv.out.ends_with("\n" + file + ",625,37,0,,,,,,,,,,,\n")) << csv.out;
    EXPECT_NE(csv.err.find(why), std::string::npos);
}

// Records read as before keep their output; the new keys of the JSON record are additions.
TEST_F(CliReading, JsonRecordTellsHowTheFileWasRead) {
    const std::string file = Record("pp.csv", "Phone timestamp;PP-interval [ms]\n", [](std::size_t, long long rr, long long t) {
        return "2023-03-14T09:" + std::to_string(10 + t / 60000) + ":" + (t / 1000 % 60 < 10 ? "0" : "") +
               Seconds(t % 60000) + ";" + std::to_string(rr);
    });
    const CliRun r = RunWith({"--json", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rec = nlohmann::json::parse(r.out)["record"];
    EXPECT_EQ(rec["column_name"], "PP-interval [ms]");
    EXPECT_EQ(rec["input"], "intervals");
    EXPECT_EQ(rec["format"], "text");
    EXPECT_EQ(rec["separator"], "semicolon");
    EXPECT_EQ(rec["row_order"], false);
    EXPECT_EQ(rec["sample_rate_hz"], nullptr);
    EXPECT_EQ(rec["time_column"], 1);
    EXPECT_EQ(rec["gaps"].size(), 0u);
    EXPECT_EQ(rec["forced"], false);
    EXPECT_EQ(RunWith({file}).out, RunWith({}).out);  // the built-in record's own grid and report
}

TEST_F(CliReading, ColumnByNameAndReadingUsageErrors) {
    const std::string file = Record("named.csv", "beat;interval;RR\n", [](std::size_t i, long long rr, long long) {
        return std::to_string(i) + ";" + std::to_string(rr) + ";" + std::to_string(rr);
    });
    const CliRun byName = RunWith({"--column", "INTERVAL", file});
    EXPECT_EQ(byName.status, 0) << byName.err;
    EXPECT_NE(byName.err.find("column \"interval\""), std::string::npos) << byName.err;
    EXPECT_EQ(byName.out, RunWith({}).out);

    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--column", "0", file}, "fields are numbered from 1"},
        {{"--column", "99999999999999999999", file}, "no line has that many fields"},
        {{"--column", "18446744073709551617", file}, "no line has that many fields"},
        {{"--sample-rate", "-500", file}, "give a positive number of Hz"},
        {{"--sample-rate", "fast", file}, "give a positive number of Hz"},
        {{"--decimal-comma", "yes", "--separator", "comma", file}, "a comma cannot be both"},
        {{"--input", "times", file}, "--input"},
        {{"--separator", "pipe", file}, "--separator"},
        {{"--column", "-1", file}, "--column -1: fields are numbered from 1, without a sign"},
        {{"--force"}, "--force: applies to FILE arguments only"},
        {{"--unit", "s", "--force"}, "--unit, --force: apply to FILE arguments only"},
        {{"--column", file}, "took the file as its value; give the field first"},
    };
    for (const auto& c : cases) {
        const CliRun r = RunWith(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace

namespace {

// Faults that misread a record with exit 0, and layouts that were refused: each read right, the
// same on one thread and on several.
TEST_F(CliReading, LastLinesPausesAndLeadingTabsReadRight) {
    std::string cr;
    for (int i = 0; i < 33000; ++i) cr += "812\r790\r";
    const std::string crFile = Write("cr.txt", cr);
    const CliRun one = RunWith({"--threads", "1", "--summary-csv", crFile});
    const CliRun four = RunWith({"--threads", "4", "--summary-csv", crFile});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
    EXPECT_NE(one.out.find(crFile + ",66000,"), std::string::npos) << one.out;

    // The time from the recording's start to the first beat, as PhysioNet lists in s begin.
    const std::string list = Record("from_start.txt", "225.797\n", [](std::size_t, long long rr, long long) {
        return Seconds(rr);
    });
    const CliRun r = RunWith({"--json", list});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(list + ":1: warning: a value of 225.797 s is longer than a minute"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 gap, 225.797 s in all"), std::string::npos) << r.err;
    const nlohmann::json gaps = nlohmann::json::parse(r.out)["record"]["gaps"];
    ASSERT_EQ(gaps.size(), 1u) << r.out;
    EXPECT_EQ(gaps[0]["after_interval"], 0);
    EXPECT_EQ(gaps[0]["line"], 1);
    EXPECT_EQ(gaps[0]["seconds"], 225.797);

    // An empty first field on every row of a TSV: the RR column is the named one.
    const std::string tsv = Record("empty_first.tsv", "id\tRR\tmedian\n", [](std::size_t, long long rr, long long) {
        return "\t" + std::to_string(rr) + "\t700";
    });
    const std::string plain = Record("plain.txt", "", [](std::size_t, long long rr, long long) { return std::to_string(rr); });
    const CliRun a = RunWith({"--summary-csv", tsv});
    const CliRun b = RunWith({"--summary-csv", plain});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out.substr(a.out.find(',', a.out.find('\n'))), b.out.substr(b.out.find(',', b.out.find('\n'))));
}

}  // namespace
