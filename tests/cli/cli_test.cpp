
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using kest::cli::test::CliRun;
using kest::cli::test::RunWith;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

TEST(CliBuiltIn, PrintsTheGoldenGridAndReport) {
    const CliRun r = RunWith({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, ReadFile(KEST_TEST_DATA "/builtin_report.tsv"));
    // Artefacts are looked for by default; the built-in record's beat-to-beat swings at the
    // threshold are named on stderr, and the analysis keeps them.
    EXPECT_EQ(r.err.rfind("built-in: 21 possible artefacts in 625 intervals (3.4 %)", 0), 0u) << r.err;
    EXPECT_EQ(RunWith({"--artefacts", "off"}).err, "");
}

TEST(CliBuiltIn, JsonAgreesWithTheGoldenGrid) {
    const std::string golden = ReadFile(KEST_TEST_DATA "/builtin_report.tsv");
    const CliRun r = RunWith({"--json"});
    ASSERT_EQ(r.status, 0);
    const auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["record"]["source"], "built-in");
    EXPECT_EQ(doc["record"]["intervals"], 625);
    EXPECT_NEAR(doc["record"]["duration_s"].get<double>(), 926.778, 1e-9);

    const std::vector<std::string> lines = Split(golden, '\n');
    const auto& windows = doc["windows"];
    ASSERT_EQ(windows.size(), 37u);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(windows[i]["number"], i + 1);
        EXPECT_EQ(windows[i]["cells"].get<std::vector<std::string>>(), Split(lines[i + 1], '\t'));
    }
    const auto& w1 = windows[0];
    EXPECT_EQ(w1["mean"].get<double>(), 382691.0 / 256);
    EXPECT_NEAR(w1["sdnn"].get<double>(), 102.6367, 1e-4);
    EXPECT_EQ(w1["levels"], (nlohmann::json{{"mean", 9}, {"sdnn", 8}, {"b1", 9}}));
    EXPECT_EQ(w1["stationary"], true);

    const auto& s = doc["summary"];
    EXPECT_EQ(s["stationary"], 37);
    EXPECT_EQ(s["class"], 1);
    EXPECT_EQ(s["score"], 13);
    EXPECT_EQ(s["percent"], 93);
    EXPECT_EQ(s["remark"], lines.back());
    const std::vector<std::string> report(lines.begin() + 39, lines.end());
    EXPECT_EQ(doc["report"].get<std::vector<std::string>>(), report);
}

TEST(CliOptions, HelpVersionAndUsageErrors) {
    const CliRun help = RunWith({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--json"), std::string::npos);

    const CliRun version = RunWith({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kest-hrv-cli ", 0), 0u);

    const CliRun bad = RunWith({"--frobnicate"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("--frobnicate"), std::string::npos);
    // A short message, not the whole help.
    EXPECT_EQ(bad.err, "kest-hrv-cli: error: The following argument was not expected: --frobnicate\n"
                       "Run with --help for more information.\n");
}

}  // namespace
