#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "core/rr_record.h"

namespace {

namespace fs = std::filesystem;

using kest::cli::test::CliRun;
using kest::cli::test::RunWith;

class CliFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kest-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string BuiltInAsFile(const std::string& name, std::size_t count = kest::kBuiltInIntervals) {
        std::string text = "RR (ms)\n";
        for (std::size_t i = 0; i < count; ++i) {
            text += std::to_string(static_cast<int>(kest::RRRecord[i])) + "\n";
        }
        return Write(name, text);
    }
    fs::path dir_;
};

TEST_F(CliFiles, BuiltInRecordFromAFilePrintsTheSameGridAndReport) {
    const std::string file = BuiltInAsFile("rr.txt");
    const CliRun fromFile = RunWith({file});
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.out, RunWith({}).out);
    EXPECT_NE(fromFile.err.find(file + ": 625 intervals from lines 2-626"), std::string::npos)
        << fromFile.err;
    EXPECT_NE(fromFile.err.find("skipped 1 header line"), std::string::npos) << fromFile.err;
}

TEST_F(CliFiles, JsonNamesTheSourceUnitAndWarnings) {
    std::string text = "0.8\n";
    for (int i = 0; i < 299; ++i) text += i % 2 ? "0.82\n" : "0.79\n";
    text += "3.1\n";  // 3100 ms: kept, but a likely artefact
    const std::string file = Write("seconds.txt", text);
    const CliRun r = RunWith({"--json", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["record"]["source"], file);
    EXPECT_EQ(doc["record"]["intervals"], 301);
    EXPECT_EQ(doc["record"]["unit"], "s");
    EXPECT_EQ(doc["record"]["unit_detected"], true);
    ASSERT_EQ(doc["record"]["warnings"].size(), 1u);
    EXPECT_EQ(doc["record"]["warnings"][0]["line"], 301);
    EXPECT_EQ(doc["windows"].size(), 5u);
    EXPECT_NE(r.err.find(file + ":301: warning:"), std::string::npos) << r.err;
}

TEST_F(CliFiles, FailingFilesAreReportedAndTheRestGoOn) {
    const std::string good = BuiltInAsFile("good.txt");
    const std::string shortFile = BuiltInAsFile("short.txt", 255);
    const std::string bad = Write("bad.txt", "RR\n800\n810\nabc\n");
    const std::string missing = (dir_ / "missing.txt").string();
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {shortFile, "256"},
        {bad, bad + ":4:"},
        {missing, missing},
        {dir_.string(), dir_.string()},
    };
    for (const auto& c : cases) {
        const CliRun r = RunWith({good, c.file, good});
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_NE(r.err.find("error: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Both good files still print their grid and report.
        std::size_t grids = 0;
        for (std::size_t at = r.out.find("N256\t"); at != std::string::npos;
             at = r.out.find("N256\t", at + 1)) {
            ++grids;
        }
        EXPECT_EQ(grids, 2u) << r.out;
    }
}

TEST_F(CliFiles, SummaryCsvHasOneRowPerFileInTheOrderGiven) {
    std::vector<std::string> args = {"--summary-csv", "--threads", "4"};
    for (int i = 0; i < 12; ++i) {
        args.push_back(i == 5 ? BuiltInAsFile("f,05.txt", 255) : BuiltInAsFile("f" + std::to_string(i) + ".txt"));
    }
    const CliRun r = RunWith(args);
    EXPECT_EQ(r.status, 1);
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line,
              "file,intervals,windows,stationary_windows,mean_ms,sdnn_ms,b1,n_mean,n_sdnn,n_b1,"
              "class,score,percent,remark");
    std::vector<std::string> rows;
    while (std::getline(lines, line)) rows.push_back(line);
    ASSERT_EQ(rows.size(), 11u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t n = i < 5 ? i : i + 1;
        const fs::path file = dir_ / ("f" + std::to_string(n) + ".txt");
        const std::string start = file.string() + ",625,37,37,";
        EXPECT_EQ(rows[i].compare(0, start.size(), start), 0) << rows[i];
        EXPECT_NE(rows[i].find(",9,8,9,1,13,93,yes"), std::string::npos) << rows[i];
    }
    EXPECT_NE(r.err.find("f,05.txt"), std::string::npos);
}

TEST_F(CliFiles, SeveralFilesAsJsonMakeOneArray) {
    const std::string a = BuiltInAsFile("a.txt");
    const std::string b = BuiltInAsFile("b.txt", 300);
    const CliRun r = RunWith({"--json", a, b});
    ASSERT_EQ(r.status, 0);
    const auto doc = nlohmann::json::parse(r.out);
    ASSERT_TRUE(doc.is_array());
    ASSERT_EQ(doc.size(), 2u);
    EXPECT_EQ(doc[0]["record"]["source"], a);
    EXPECT_EQ(doc[1]["record"]["intervals"], 300);
}

TEST_F(CliFiles, UsageErrors) {
    const std::string file = BuiltInAsFile("rr.txt");
    const std::vector<std::vector<std::string>> cases = {
        {"--json", "--summary-csv", file},
        {"--unit", "min", file},
        {"--column", "0", file},
        {"--unit", "s"},
    };
    for (const auto& args : cases) {
        const CliRun r = RunWith(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Usage"), std::string::npos);
    }
}

TEST_F(CliFiles, OutputIsTheSameOnAnyNumberOfThreads) {
    // Long enough for several blocks of rows and several blocks of windows.
    std::string text;
    std::uint32_t state = 12345;
    for (int i = 0; i < 12000; ++i) {
        state = state * 1664525u + 1013904223u;
        text += std::to_string(700 + (state >> 24) % 300) + "\n";
    }
    const std::string file = Write("long.txt", text);
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{}, {"--json"}, {"--summary-csv"}}) {
        auto args = form;
        args.insert(args.end(), {"--threads", "1", file});
        const CliRun serial = RunWith(args);
        ASSERT_EQ(serial.status, 0) << serial.err;
        for (const char* threads : {"2", "5", "16"}) {
            args[args.size() - 2] = threads;
            EXPECT_EQ(RunWith(args).out, serial.out) << args[0] << " on " << threads << " threads";
        }
    }
}

}  // namespace
