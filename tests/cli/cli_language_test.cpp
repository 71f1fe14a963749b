/*
 * Runs the same arguments in English and in the default language and checks that only the words
 * change. The English output must hold no Cyrillic, while the results grids of the text and chosen
 * members of the JSON must agree. A synthetic record of lying and then standing feeds the runs, so
 * that the orthostatic protocol has a rise to work on.
 */
#include <gtest/gtest.h>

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

// Whether UTF-8 text holds a Cyrillic letter (U+0400..U+04FF: lead bytes 0xD0..0xD3).
bool HasCyrillic(const std::string& s) {
    // No decoding is needed: continuation bytes lie in 0x80..0xBF and cannot be mistaken for these
    // lead bytes. Writing i + 1 < size() also keeps an empty string from wrapping round.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        // Where char is signed, 0xD0 would be negative and never reach the range.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xD0 && c <= 0xD3) return true;
    }
    return false;
}

// Lying, then standing up: a rise and settling, for the orthostatic block.
std::string StandRecord() {
    std::string s;
    for (int i = 0; i < 420; ++i) s += std::to_string(static_cast<int>(std::lround(1000 + 30 * std::sin(i * 0.6)))) + "\n";
    for (int b = 1; b <= 700; ++b) {
        // Falls to 640 ms at beat 12, climbs to 802 at beat 30, then swings about 780.
        const double v = b <= 12 ? 1000 - 30.0 * b : b <= 30 ? 640 + 9.0 * (b - 12) : 780 + 10 * std::sin(b * 0.9);
        s += std::to_string(static_cast<int>(std::lround(v))) + "\n";
    }
    return s;
}

// The lines of the results grids in an output: their header and their rows.
std::vector<std::string> GridLines(const std::string& out) {
    std::vector<std::string> grid;
    for (const std::string& line : kest::cli::test::Lines(out)) {
        const std::size_t tab = line.find('\t');
        // A line of digits without a tab gives npos on both sides of the comparison, hence the
        // explicit test for a tab. "12\t900" gives 2 and 2 and counts as a row.
        const bool numbered = tab != std::string::npos && tab > 0 &&
                              line.find_first_not_of("0123456789") == tab;  // a window's number
        if (line.rfind("N256\t", 0) == 0 || numbered) {
            grid.push_back(line);
        }
    }
    return grid;
}

class CliLanguage : public kest::cli::test::TestFolder {};

TEST_F(CliLanguage, EnglishReportsHoldNoCyrillicAndTheSameNumbers) {
    const std::string file = Write("stand.txt", StandRecord());
    const std::vector<std::vector<std::string>> runs = {
        {},
        {"--indices", file},
        {"--artefacts", "correct", file},
        {"--indices", "--segments", "a=0-5:00;b=5:00-+20:00", file},
        {"--indices", "--protocol", "orthostatic", file},
    };
    for (const std::vector<std::string>& args : runs) {
        std::vector<std::string> en = {"--lang", "en"};
        en.insert(en.end(), args.begin(), args.end());
        const CliRun english = RunWith(en);
        ASSERT_EQ(english.status, 0) << english.err;
        EXPECT_FALSE(HasCyrillic(english.out)) << english.out;
        // The grids are the same; only the report's words differ.
        const CliRun russian = RunWith(args);
        // Shows that the detector does find Cyrillic in these reports, without which its silence
        // on the English ones would mean little.
        EXPECT_TRUE(HasCyrillic(russian.out));
        EXPECT_EQ(GridLines(english.out), GridLines(russian.out));

        std::vector<std::string> enJson = {"--json", "--lang", "en"}, ruJson = {"--json"};
        enJson.insert(enJson.end(), args.begin(), args.end());
        ruJson.insert(ruJson.end(), args.begin(), args.end());
        const json e = json::parse(RunWith(enJson).out), r = json::parse(RunWith(ruJson).out);
        // dump() leaves UTF-8 unescaped by default, so the byte scan works on it.
        EXPECT_FALSE(HasCyrillic(e.dump()));
        // A document without a summary at its top level has nothing to compare here.
        if (r.contains("summary") && r["summary"].is_object()) {
            for (const char* key : {"mean", "sdnn", "b1", "class", "percent", "stationary"}) {
                EXPECT_EQ(e["summary"][key], r["summary"][key]) << key;
            }
            EXPECT_EQ(e["windows"], r["windows"]);
        }
    }
    EXPECT_EQ(RunWith({"--lang", "de"}).status, 2);
}

}  // namespace
