// An annotated record's beats that are not normal, through the terminal: among the artefacts in
// every output, corrected with them, and reviewed by an edits file.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"
#include "core/artefacts/edits_file.h"
#include "core/base/sha256.h"
#include "test_folder.h"

namespace kest::cli::test {
namespace {

using nlohmann::json;

constexpr int kRate = 360;
constexpr std::size_t kV = 100;  // the V beat ends this interval (0-based)
constexpr std::size_t kA = 200;  // and the A beat this one

std::string Little16(int v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

std::string Lines(const std::vector<double>& rr) {
    std::string s;
    for (const double v : rr) {
        char buf[32];
        s.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr) += '\n';
    }
    return s;
}

class OtherBeats : public TestFolder {
protected:
    // A one-lead WFDB record (a flat signal: only its annotations are read) of 400 beats in a
    // gently varying rhythm, a premature V with its compensatory pause and an early A among them;
    // rr_ the intervals as the annotations give them.
    void SetUp() override {
        TestFolder::SetUp();
        std::vector<std::int64_t> samples = {kRate};
        for (std::size_t i = 0; i < 400; ++i) {
            std::int64_t step = std::lround(kRate * (0.85 + 0.04 * std::sin(static_cast<double>(i) * 0.3)));
            if (i == kV) step -= 110;
            if (i == kV + 1) step += 110;
            if (i == kA) step -= 25;
            samples.push_back(samples.back() + step);
        }
        std::string atr;
        for (std::size_t b = 0; b < samples.size(); ++b) {
            // WFDB codes: 1 normal, 5 premature ventricular, 8 atrial premature.
            const int code = b == kV + 1 ? 5 : b == kA + 1 ? 8 : 1;
            const std::int64_t step = samples[b] - (b == 0 ? 0 : samples[b - 1]);
            atr += Little16((code << 10) | static_cast<int>(step));
            if (b > 0) rr_.push_back(static_cast<double>(step) * 1000.0 / kRate);
        }
        atr += Little16(0);
        Write("rec.atr", atr);
        const std::int64_t n = samples.back() + kRate;
        Write("rec.dat", std::string(static_cast<std::size_t>(n) * 2, '\0'));
        record_ = Write("rec.hea", "rec 1 360 " + std::to_string(n) + "\nrec.dat 16 200 16 0 0 0 0 MLII\n");
    }

    // The record's intervals with the beat ending interval j moved to the midpoint of its
    // neighbours, as the correction moves it.
    std::vector<double> Moved(std::vector<double> rr, std::size_t j) const {
        const double mid = static_cast<double>((static_cast<long double>(rr[j]) + rr[j + 1]) / 2);
        rr[j] = rr[j + 1] = mid;
        return rr;
    }

    double BeatTime(std::size_t j) const {
        double t = 0;
        for (std::size_t i = 0; i <= j; ++i) t += rr_[i];
        return t / 1000.0;
    }

    std::vector<double> rr_;
    std::string record_;
};

TEST_F(OtherBeats, AreAmongTheArtefactsOfEveryOutput) {
    const CliRun r = RunWith({"--json", "--annotations", "atr", "--artefacts", "detect", record_});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    const json& a = doc["artefacts"];
    EXPECT_EQ(a["counts"]["other_beat"], 2);
    // Named by the interval each ends and its annotation (1-based among the annotations).
    EXPECT_EQ(a["list"], json::parse(R"([{"interval": 101, "line": 102, "kind": "other_beat", "code": "V"},
                                         {"interval": 201, "line": 202, "kind": "other_beat", "code": "A"}])"));
    EXPECT_EQ(doc["record"]["signal"]["other_beats"].size(), 4u);
    EXPECT_EQ(doc["report"].back(), "Сокращений, не нормальных по разметке записи: 2 (V 1, A 1); анализ выполнен без их исправления.");
    EXPECT_NE(r.err.find("annotation 102 (other beat V), annotation 202 (other beat A); the analysis keeps them"),
              std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 beats are not normal (A 1, V 1): the 4 intervals next to them are reported as artefacts"),
              std::string::npos) << r.err;

    const CliRun en = RunWith({"--lang", "en", "--annotations", "atr", record_});
    EXPECT_NE(en.out.find("Beats the record's annotation calls not normal: 2 (V 1, A 1); analysed as read, not corrected."),
              std::string::npos) << en.out;
    const CliRun csv = RunWith({"--summary-csv", "--annotations", "atr", "--artefacts", "detect", record_});
    EXPECT_NE(csv.out.find(",2,0.5"), std::string::npos) << csv.out;
    const CliRun off = RunWith({"--json", "--annotations", "atr", "--artefacts", "off", record_});
    EXPECT_FALSE(json::parse(off.out)["artefacts"].contains("list"));
    EXPECT_NE(off.err.find("are analysed as read (--artefacts off)"), std::string::npos) << off.err;
}

// Corrected as the method corrects an ectopic beat: each beat moved to the midpoint of its
// neighbours, which the analysis of those intervals as an RR file must equal.
TEST_F(OtherBeats, AreCorrectedAsAnEctopicBeat) {
    const CliRun r = RunWith({"--json", "--annotations", "atr", "--artefacts", "correct", record_});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc["artefacts"]["counts"]["other_beat"], 2);
    EXPECT_EQ(doc["artefacts"]["changed_intervals"], 4);
    EXPECT_EQ(doc["settings"]["artefacts"]["corrections"], doc["artefacts"]["count"]);
    EXPECT_NE(r.err.find("2 other beats); 4 of the 400 intervals analysed were changed"), std::string::npos) << r.err;
    const json file = json::parse(RunWith({"--json", "--artefacts", "off", Write("moved.txt", Lines(Moved(Moved(rr_, kV), kA)))}).out);
    EXPECT_EQ(doc["windows"], file["windows"]);
    EXPECT_EQ(doc["summary"], file["summary"]);
}

// An edits file accepts both corrections by the beats they move and takes the A's back: the V's
// intervals are corrected, the A's stay as read, and both beats are still reported.
TEST_F(OtherBeats, AnEditsFileAcceptsAndRejectsTheirCorrections) {
    EditsFile f;
    int error = 0;
    f.recordSha256 = Sha256HexOfFile(record_, error);
    f.edits = {{BeatEditOp::Accept, BeatTime(kV)}, {BeatEditOp::Accept, BeatTime(kA)}, {BeatEditOp::Reject, BeatTime(kA)}};
    const std::string edits = Write("e.json", FormatEditsFile(f));
    const CliRun r = RunWith({"--json", "--annotations", "atr", "--artefacts", "detect", "--edits", edits, record_});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc["record"]["edits"]["counts"]["accepted"], 1);
    EXPECT_EQ(doc["record"]["edits"]["counts"]["proposals"], 2);
    EXPECT_EQ(doc["artefacts"]["counts"]["other_beat"], 2);
    const json file = json::parse(RunWith({"--json", Write("v.txt", Lines(Moved(rr_, kV)))}).out);
    EXPECT_EQ(doc["windows"], file["windows"]);
    EXPECT_EQ(doc["summary"], file["summary"]);
}

}  // namespace
}  // namespace kest::cli::test
