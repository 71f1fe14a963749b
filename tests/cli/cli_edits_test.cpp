/*
 * Checks how hand edits of beats (delete, insert, move) are applied to a record file, refused, and
 * kept with a saved examination. Each test writes one synthetic series to the test folder and ties
 * an edits file to it by the SHA-256 of the written record, so the record must be on disk before
 * its edits are made. Edits name a beat by its time in seconds while the series holds
 * milliseconds; BeatTime turns an index into such a time.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/store_commands.h"
#include "cli_run.h"
#include "core/artefacts/edits_file.h"
#include "core/base/sha256.h"
#include "core/store/sqlite_store.h"
#include "test_folder.h"

namespace {

using kest::BeatEdit;
using kest::BeatEditOp;
using kest::cli::test::CliRun;
using kest::cli::test::RunWith;
using json = nlohmann::json;

// A slow and a fast sine around 850 ms keep the 700 intervals between 780 and 920 ms. Rounding to
// whole milliseconds lets the tests split and merge intervals without fractions.
std::vector<double> Record() {
    std::vector<double> rr;
    for (int i = 0; i < 700; ++i) rr.push_back(std::round(850 + 50 * std::sin(i * 0.05) + 20 * std::sin(i * 1.1)));
    return rr;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 850.0 becomes "850"; the 32 bytes hold any double in that form.
std::string Lines(const std::vector<double>& rr) {
    std::string s;
    for (double v : rr) {
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        s.append(buf, end) += '\n';
    }
    return s;
}

// Beat k is where interval k starts and interval k - 1 ends, so its time is the sum of the k
// intervals before it: beat 0 is at 0 s. k may be at most rr.size().
double BeatTime(const std::vector<double>& rr, std::size_t k) {
    double t = 0;
    for (std::size_t i = 0; i < k; ++i) t += rr[i];
    return t / 1000.0;
}

class CliEdits : public kest::cli::test::TestFolder {
protected:
    // The hash is taken from the file on disk, not from the series. A test that needs two edits
    // files at once must give them different names, or the second replaces the first.
    std::string EditsFor(const std::string& record, const std::vector<BeatEdit>& edits, const std::string& name = "e.json") {
        kest::EditsFile f;
        int error = 0;
        f.recordSha256 = kest::Sha256HexOfFile(record, error);
        f.edits = edits;
        f.by = "test";
        f.at = "2027-01-02T09:30:00Z";
        return Write(name, kest::FormatEditsFile(f));
    }
};

TEST_F(CliEdits, AnEditedRecordGivesWhatTheSameSeriesAsAFileGives) {
    const std::vector<double> rr = Record();
    const std::string record = Write("rr.txt", Lines(rr));
    // Delete beat 100, insert one in the middle of interval 300, move beat 500 by 40 ms.
    const double t100 = BeatTime(rr, 100), t300 = BeatTime(rr, 300), t500 = BeatTime(rr, 500);
    const std::string edits =
        EditsFor(record, {{BeatEditOp::Delete, t100}, {BeatEditOp::Insert, t300 + 0.4}, {BeatEditOp::Move, t500, t500 + 0.04}});
    // The expected series is edited from the back to the front, so that indices taken from the
    // unedited record stay right. Moving beat 500 shifts 40 ms between intervals 499 and 500; the
    // new beat splits interval 300 into 400 ms and the rest, which is inserted before by[300] is
    // overwritten; deleting beat 100 merges intervals 99 and 100. There are 700 intervals again,
    // and the total time is unchanged.
    std::vector<double> by = rr;
    by[499] += 40;
    by[500] -= 40;
    by.insert(by.begin() + 301, by[300] - 400);
    by[300] = 400;
    by[99] += by[100];
    by.erase(by.begin() + 100);
    const std::string asFile = Write("edited.txt", Lines(by));

    const CliRun edited = RunWith({"--json", "--edits", edits, record});
    ASSERT_EQ(edited.status, 0) << edited.err;
    // The record blocks are left out of the comparison, since they name different sources.
    const json a = json::parse(edited.out), b = json::parse(RunWith({"--json", asFile}).out);
    EXPECT_EQ(a["windows"], b["windows"]);
    EXPECT_EQ(a["summary"], b["summary"]);
    const json& e = a["record"]["edits"];
    EXPECT_EQ(e["counts"]["deleted"], 1);
    EXPECT_EQ(e["counts"]["inserted"], 1);
    EXPECT_EQ(e["counts"]["moved"], 1);
    EXPECT_EQ(e["applied"].size(), 3u);
    const std::string last = a["report"].back().get<std::string>();
    // rfind from position 0 tests for a prefix; the number after it is left open.
    EXPECT_EQ(last.rfind("Ручная правка: удалено 1, добавлено 1, сдвинуто 1 удар; принято 0 из ", 0), 0u) << last;
    EXPECT_NE(edited.err.find("3 hand edits from"), std::string::npos);
}

TEST_F(CliEdits, ADamagedOrForeignEditsFileIsRefusedWhole) {
    const std::vector<double> rr = Record();
    const std::string record = Write("rr.txt", Lines(rr));
    const std::string good = EditsFor(record, {{BeatEditOp::Delete, BeatTime(rr, 10)}});
    // The hash is that of other.txt, but the time is that of a beat in the real record. With the
    // hash check overridden by --force the edit therefore still fits, and the run below succeeds.
    const std::string foreign = EditsFor(Write("other.txt", Lines(std::vector<double>(300, 800.0))),
                                         {{BeatEditOp::Delete, BeatTime(rr, 10)}}, "foreign.json");
    // The first edit is good and the second lies far past the end, as 700 intervals of at most 920
    // ms last no more than 644 s. One bad edit must stop the whole run, with nothing printed.
    const std::string outside = EditsFor(record, {{BeatEditOp::Delete, BeatTime(rr, 10)}, {BeatEditOp::Delete, 9999}}, "out.json");
    const struct {
        std::string edits;
        const char* says;
    } cases[] = {
        {Write("bad.json", "{\"format\": \"kest-edits\", "), "byte 25: not valid JSON"},
        {Write("op.json", R"({"format": "kest-edits", "version": 1, "record_sha256": ")" + std::string(64, '0') +
                              R"(", "edits": [{"op": "split", "time_s": 1}]})"),
         "edit 1: unknown op 'split'"},
        {foreign, "the edits belong to another record"},
        {outside, "edit 2 (delete at 9999 s): no beat within 0.5 ms"},
        {Write("absent/none.json", ""), "cannot read the edits file"},
    };
    for (const auto& c : cases) {
        const CliRun r = RunWith({"--edits", c.edits, record});
        EXPECT_EQ(r.status, 1) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_NE(RunWith({"--edits", foreign, record}).err.find("--force"), std::string::npos);
    EXPECT_EQ(RunWith({"--force", "--edits", foreign, record}).status, 0);
    // Wrong combinations of arguments end with 2, unlike the unusable edits files above, which end
    // with 1: edits go with a single record, and not with artefact correction.
    EXPECT_EQ(RunWith({"--edits", good, record, record}).status, 2);
    EXPECT_EQ(RunWith({"--edits", good, "--artefacts", "correct", record}).status, 2);
}

// Saved as an examination, the edits go with it: the record as read, the edits, the series they
// gave, and the settings that name the edits file.
TEST_F(CliEdits, AnExaminationKeepsTheRecordAsReadAndItsEdits) {
    const std::vector<double> rr = Record();
    const std::string record = Write("rr.txt", Lines(rr));
    const std::string edits = EditsFor(record, {{BeatEditOp::Delete, BeatTime(rr, 100)}});
    const std::string db = (dir_ / "exams.sqlite").string();
    // Runs a store command in-process on the same database each time and packs the result like
    // that of a normal run.
    const auto store = [&](const std::vector<std::string>& args) {
        std::ostringstream out, err;
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--db", db});
        const int status = kest::cli::RunStoreCommand(all, out, err);
        return CliRun{status, out.str(), err.str()};
    };
    // The subject has to exist before the examination is saved for it; it is the first in a new
    // database, hence --subject 1.
    ASSERT_EQ(store({"subject", "add", "--name", "Qwertova Anna", "--birth-date", "1990-02-03", "--sex", "f"}).status, 0);
    const CliRun normal = RunWith({"--edits", edits, record});
    const CliRun saved = store({"exam", "save", "--subject", "1", "--date", "2026-11-03", "--edits", edits, record});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, normal.out);

    const auto exam = kest::OpenSqliteStore(db)->LoadExamination(1);
    ASSERT_TRUE(exam.has_value());
    // The stored record is the unedited one; the corrected series is one interval shorter, because
    // deleting a beat merges its two neighbours.
    EXPECT_EQ(exam->rr, rr);
    EXPECT_EQ(exam->corrected.size(), rr.size() - 1);
    // The time is compared exactly, so it must come through both the edits file and the database
    // without rounding.
    EXPECT_EQ(exam->edits, (std::vector<BeatEdit>{{BeatEditOp::Delete, BeatTime(rr, 100)}}));
    EXPECT_EQ(exam->editsBy, "test");
    EXPECT_EQ(exam->editsAt, "2027-01-02T09:30:00Z");
    EXPECT_EQ(json::parse(exam->settingsJson)["edits"]["file"], edits);
}

}  // namespace
