#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/record/run_settings.h"
#include "cli_run.h"
#include "core/artefacts/edits_file.h"
#include "core/base/sha256.h"
#include "test_folder.h"

namespace {

using kest::SettingsToArguments;
using kest::cli::test::CliRun;
using kest::cli::test::RunWith;
using json = nlohmann::json;

const std::string kBuiltIn = std::string(KEST_TEST_DATA) + "/builtin_record.txt";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The built-in record's intervals in seconds, as the second of two tab-separated columns.
std::string SecondsInSecondColumn() {
    std::istringstream in(ReadAll(kBuiltIn));
    std::string text = "beat\tRR_s\n";
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        const int ms = std::stoi(line);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d\t%d.%03d\n", ++n, ms / 1000, ms % 1000);
        text += buf;
    }
    return text;
}

// An edits file's text for the built-in record that deletes its beat 100.
std::string DeleteBeat100() {
    std::istringstream in(ReadAll(kBuiltIn));
    double t = 0;
    int n = 0;
    for (std::string line; n < 100 && std::getline(in, line); ++n) t += std::stod(line);
    kest::EditsFile f;
    int error = 0;
    f.recordSha256 = kest::Sha256HexOfFile(kBuiltIn, error);
    f.edits = {{kest::BeatEditOp::Delete, t / 1000}};
    f.by = "test";
    f.at = "2027-01-02T09:30:00Z";
    return kest::FormatEditsFile(f);
}

json RunJson(std::vector<std::string> args, const std::string& file) {
    args.emplace_back("--json");
    args.push_back(file);
    const CliRun run = RunWith(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return json::parse(run.out);
}

// Every number of a document: the windows, the summary, the indices and the part analysed.
void ExpectSameNumbers(const json& a, const json& b, const std::string& label) {
    for (const char* key : {"windows", "summary", "indices", "segment", "from_s", "to_s", "intervals"}) {
        EXPECT_EQ(a.contains(key), b.contains(key)) << label << ": " << key;
        if (a.contains(key) && b.contains(key)) {
            EXPECT_TRUE(a[key] == b[key]) << label << ": " << key;
        }
    }
    EXPECT_EQ(a["record"]["intervals"], b["record"]["intervals"]) << label;
}

std::vector<std::string> ArgumentsOf(const json& doc) {
    EXPECT_TRUE(doc.contains("settings"));
    return SettingsToArguments(doc["settings"].dump());
}

struct RoundTripCase {
    const char* label;
    std::vector<std::string> args;
    bool secondsFile = false;
};

class SettingsRoundTrip : public kest::cli::test::TestFolder {};

// Each run again with the options its settings give back: the same numbers and the same settings.
TEST_F(SettingsRoundTrip, RerunFromTheSettingsGivesTheSameNumbers) {
    const std::string seconds = Write("seconds.tsv", SecondsInSecondColumn());
    const std::string edits = Write("e.kest-edits.json", DeleteBeat100());
    const RoundTripCase cases[] = {
        {"defaults", {}},
        {"correct", {"--artefacts", "correct"}},
        {"threshold 300", {"--artefact-method", "threshold", "--artefact-threshold", "300"}},
        {"threshold level, correct", {"--artefacts", "correct", "--artefact-threshold", "very-low"}},
        {"indices", {"--indices", "--welch-window", "128", "--bands", "0.003,0.05,0.16,0.45"}},
        {"column and unit", {"--column", "2", "--unit", "s", "--indices"}, true},
        {"column by name, tab", {"--column", "RR_s", "--separator", "tab"}, true},
        {"range", {"--from", "30", "--to", "9:00", "--indices", "--artefacts", "correct"}},
        {"range from +, English", {"--from", "+12.5", "--lang", "en", "--artefacts", "off"}},
        {"edits", {"--edits", edits, "--from", "60", "--indices"}},
        {"orthostatic", {"--protocol", "orthostatic", "--stand-at", "250", "--lying-phase", "200", "--transition", "20"}},
    };
    for (const RoundTripCase& c : cases) {
        const std::string file = c.secondsFile ? seconds : kBuiltIn;
        const json first = RunJson(c.args, file);
        ASSERT_TRUE(first.contains("settings")) << c.label;
        const std::vector<std::string> again = ArgumentsOf(first);
        const json second = RunJson(again, file);
        ExpectSameNumbers(first, second, c.label);
        EXPECT_EQ(first["settings"], second["settings"]) << c.label;
        EXPECT_EQ(first.value("orthostatic", json()), second.value("orthostatic", json())) << c.label;
    }
    int error = 0;
    const json edited = RunJson({"--edits", edits}, kBuiltIn);
    EXPECT_EQ(edited["settings"]["edits"]["sha256"], kest::Sha256HexOfFile(edits, error));
    EXPECT_EQ(edited["record"]["intervals"], 624);
}

// A segment of --segments and an orthostatic phase, each re-run as a segment of its own: the same document.
TEST_F(SettingsRoundTrip, PartsRerunAsSegmentsOfTheirOwn) {
    const json segments = RunJson({"--segments", "a=0-300; b=150-5:00; short=100-200; c=100-2000", "--indices"}, kBuiltIn);
    std::vector<json> parts(segments["segments"].begin(), segments["segments"].end());
    const json test = RunJson({"--protocol", "orthostatic", "--stand-at", "250", "--lying-phase", "200"}, kBuiltIn);
    for (const char* phase : {"lying", "standing"}) parts.push_back(test["orthostatic"][phase]);
    ASSERT_FALSE(parts.empty());
    for (const json& part : parts) {
        const std::string label = part.dump().substr(0, 60);
        ASSERT_TRUE(part.contains("settings")) << label;
        EXPECT_TRUE(part["settings"]["orthostatic"].is_null()) << label;
        const json again = RunJson(ArgumentsOf(part), kBuiltIn);
        ASSERT_EQ(again["segments"].size(), 1u) << label;
        EXPECT_TRUE(part == again["segments"][0]) << label;
    }
}

TEST(SettingsToArguments, RefusesWhatIsNoSettingsObject) {
    for (const char* text : {"", "[1]", "{\"lang\": 3}", "{\"indices\": {\"bands_hz\": [1, 2]}}",
                             "{\"reading\": {\"unit\": \"ms\"}}", "{\"artefacts\": []}"}) {
        EXPECT_THROW(SettingsToArguments(text), std::invalid_argument) << text;
    }
    EXPECT_TRUE(SettingsToArguments("{}").empty());
}

// The text report with --indices ends with the settings, in the report's language.
TEST(SettingsText, TheIndicesReportEndsWithTheSettings) {
    const CliRun ru = RunWith({"--indices", "--artefacts", "correct", kBuiltIn});
    const CliRun en = RunWith({"--indices", "--artefacts", "correct", "--lang", "en", kBuiltIn});
    ASSERT_EQ(ru.status, 0);
    ASSERT_EQ(en.status, 0);
    EXPECT_NE(ru.out.find("\n\nПараметры расчёта\n"), std::string::npos);
    EXPECT_NE(ru.out.find("Артефакты: исправление, метод Lipponen & Tarvainen; исправлено: 22"), std::string::npos);
    EXPECT_NE(ru.out.find("Запись: интервалы, мс (единица определена по значениям), столбец 1, разделитель: пробел\n"),
              std::string::npos);
    const std::size_t block = en.out.find("\n\nSettings\n");
    ASSERT_NE(block, std::string::npos);
    EXPECT_NE(en.out.find("Options: --artefacts correct --indices --welch-window 256 --bands 0,0.04,0.15,0.4 --lang en\n"),
              std::string::npos);
    // A segment too short for a window gives its indices and the settings of its range.
    const CliRun part = RunWith({"--indices", "--lang", "en", "--segments", "rest=+1:05.5-5:00", kBuiltIn});
    EXPECT_NE(part.out.find("No analysis"), std::string::npos);
    EXPECT_NE(part.out.find("Segment: \"rest\" 65.5–300 s\nOptions: --indices --welch-window 256 --bands 0,0.04,0.15,0.4 "
                            "--segments rest=+65.5-+300 --lang en\n"),
              std::string::npos)
        << part.out;
    // A clock's two digits stay as they were written.
    const json range = RunJson({"--from", "1:00", "--to", "+0:10:05.25"}, kBuiltIn);
    EXPECT_EQ(range["settings"]["segment"]["from"], "1:00");
    EXPECT_EQ(range["settings"]["segment"]["to"], "+0:10:05.25");
    // Not without --indices.
    EXPECT_EQ(RunWith({kBuiltIn}).out.find("Параметры расчёта"), std::string::npos);
}

}  // namespace
