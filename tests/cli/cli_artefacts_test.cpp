#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"
#include "test_folder.h"

namespace {

using kest::cli::test::CliRun;
using kest::cli::test::Lines;
using kest::cli::test::RunWith;

// Without the options' new outputs, every mode but correct prints what the program printed
// before artefacts were looked for: the grid, the report, the JSON document and the CSV row.
TEST(CliArtefacts, BuiltInRecordKeepsEveryFigureUnlessCorrected) {
    const CliRun plain = RunWith({});
    const CliRun json = RunWith({"--json"});
    const CliRun csv = RunWith({"--summary-csv"});
    for (const std::string mode : {"detect", "off"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(RunWith({"--artefacts", mode}).out, plain.out);
        auto doc = nlohmann::json::parse(RunWith({"--artefacts", mode, "--json"}).out);
        ASSERT_TRUE(doc.contains("artefacts"));
        EXPECT_EQ(doc["artefacts"]["mode"], mode);
        doc.erase("artefacts");
        // The settings name the mode; everything else is as without the option.
        EXPECT_EQ(doc["settings"]["artefacts"]["mode"], mode);
        auto unchanged = nlohmann::json::parse(json.out);
        doc.erase("settings");
        unchanged.erase("settings");
        EXPECT_EQ(doc, unchanged);
        const std::vector<std::string> rows = Lines(RunWith({"--artefacts", mode, "--summary-csv"}).out);
        const std::vector<std::string> before = Lines(csv.out);
        ASSERT_EQ(rows.size(), 2u);
        // The new columns come before the error column, which stays the last one.
        ASSERT_TRUE(before[0].ends_with(",error"));
        ASSERT_TRUE(before[1].ends_with(","));
        EXPECT_EQ(rows[0], before[0].substr(0, before[0].size() - 6) + ",artefacts,artefact_percent,error");
        EXPECT_EQ(rows[1], before[1].substr(0, before[1].size() - 1) + (mode == "off" ? ",," : ",21,3.36") + ",");
    }
    // Corrected, the report says so in one line after its usual ones.
    const CliRun corrected = RunWith({"--artefacts", "correct"});
    const std::vector<std::string> a = Lines(plain.out);
    const std::vector<std::string> b = Lines(corrected.out);
    ASSERT_EQ(b.size(), a.size() + 1);
    EXPECT_EQ(b.back(), "Анализ выполнен по исправленному ряду: исправленных интервалов 37 из 625 (5.9 %).");
    EXPECT_NE(corrected.err.find("corrected 22 artefacts by the Lipponen-Tarvainen method (0 missed beats, "
                                 "0 extra beats, 18 ectopic beats, 4 long/short intervals)"),
              std::string::npos)
        << corrected.err;
}

class CliArtefactFiles : public kest::cli::test::TestFolder {
protected:
    void SetUp() override {
        TestFolder::SetUp();
        // A calm five-beat wave of 300 intervals after a header and a comment (so interval i is on
        // line i + 3), with a missed beat at interval 100 and an extra one at interval 200.
        static constexpr int kWave[] = {800, 830, 840, 815, 790};
        std::vector<int> rr;
        for (int i = 0; i < 300; ++i) rr.push_back(kWave[i % 5]);
        rr[200] = 300;
        rr.insert(rr.begin() + 201, kWave[0] - 300);  // 200 % 5 == 0
        rr[100] += rr[101];
        rr.erase(rr.begin() + 101);
        std::string text = "# strap export\nRR\n";
        for (const int v : rr) text += std::to_string(v) + "\n";
        file_ = Write("strap.txt", text);
        // The same intervals ten to a line, read in row order.
        std::string rows;
        for (std::size_t i = 0; i < rr.size(); ++i) rows += std::to_string(rr[i]) + (i % 10 == 9 ? "\n" : " ");
        rowFile_ = Write("rows.txt", rows);
    }
    std::string file_;
    std::string rowFile_;
};

TEST_F(CliArtefactFiles, DetectNamesTheLinesAndCorrectAnalysesTheCorrectedSeries) {
    const CliRun off = RunWith({"--artefacts", "off", file_});
    const CliRun detect = RunWith({file_});
    EXPECT_EQ(detect.status, 0);
    EXPECT_EQ(detect.out, off.out);
    EXPECT_NE(detect.err.find(file_ + ": 3 possible artefacts in 300 intervals (1.0 %) by the "
                                      "Lipponen-Tarvainen method: line 103 (missed beat), line 202 "
                                      "(extra beat), line 203 (long/short interval);"),
              std::string::npos)
        << detect.err;

    // Several intervals share a line in row order, so each is named by its interval as well.
    const CliRun rows = RunWith({rowFile_});
    EXPECT_NE(rows.err.find(rowFile_ + ": 3 possible artefacts in 300 intervals (1.0 %) by the "
                                       "Lipponen-Tarvainen method: interval 101 on line 11 (missed beat), "
                                       "interval 200 on line 20 (extra beat), interval 201 on line 21 "
                                       "(long/short interval);"),
              std::string::npos)
        << rows.err;

    const auto doc = nlohmann::json::parse(RunWith({"--artefacts", "correct", "--json", file_}).out);
    const auto& art = doc["artefacts"];
    EXPECT_EQ(art["mode"], "correct");
    EXPECT_EQ(art["count"], 3);
    EXPECT_EQ(art["list"][0], (nlohmann::json{{"interval", 101}, {"line", 103}, {"kind", "missed"}}));
    EXPECT_EQ(art["list"][1], (nlohmann::json{{"interval", 200}, {"line", 202}, {"kind", "extra"}}));
    EXPECT_EQ(art["corrected_intervals"], 300);  // one interval split, two merged
    EXPECT_EQ(art["changed_intervals"], 3);
    EXPECT_EQ(doc["record"]["intervals"], 300);
    EXPECT_EQ(doc["report"].back(),
              "Анализ выполнен по исправленному ряду: исправленных интервалов 3 из 300 (1.0 %).");

    const CliRun corrected = RunWith({"--artefacts", "correct", file_});
    EXPECT_NE(corrected.err.find(file_ + ": corrected 3 artefacts by the Lipponen-Tarvainen method "
                                         "(1 missed beat, 1 extra beat, 0 ectopic beats, 1 long/short "
                                         "interval); 3 of the 300 intervals analysed were changed (1.0 %)"),
              std::string::npos)
        << corrected.err;
}

TEST(CliArtefacts, ThresholdOptionsAndUsageErrors) {
    const CliRun low = RunWith({"--artefact-threshold", "low"});
    EXPECT_EQ(low.status, 0);
    EXPECT_EQ(low.err, "built-in: no artefacts found by the threshold filter (350 ms)\n");
    const CliRun ms = RunWith({"--artefact-method", "threshold", "--artefact-threshold", "200", "--json"});
    EXPECT_EQ(nlohmann::json::parse(ms.out)["artefacts"]["threshold_ms"], 200.0);

    const std::vector<std::vector<std::string>> bad = {
        {"--artefacts", "fix"},
        {"--artefact-method", "median"},
        {"--artefact-threshold", "0"},
        {"--artefact-threshold", "high"},
        {"--artefact-method", "lipponen", "--artefact-threshold", "low"},
    };
    for (const auto& args : bad) {
        const CliRun r = RunWith(args);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args[1];
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
