/*
 * Checks the text form of an edits file in both directions: FormatEditsFile writes the struct out,
 * and ParseEditsFile gives back either a file or a problem. The round trip compares values and
 * then the text of a second formatting. A hand-written document fixes the keys that go with each
 * op, and a table of damaged texts fixes which problem is reported, at which edit and under which
 * key.
 */
#include "core/artefacts/edits_file.h"

#include <gtest/gtest.h>

#include <string>

namespace kest {
namespace {

const std::string kSha(64, 'a');

TEST(EditsFile, RoundTripsEveryOpBitForBit) {
    EditsFile f;
    f.recordSha256 = kSha;
    // 0.1 + 0.2 needs 17 significant digits to come back as the same double, so a writer that
    // rounds to fewer would lose it.
    f.edits = {{BeatEditOp::Delete, 12.345},       {BeatEditOp::Insert, 15.0},
               {BeatEditOp::Move, 20.1, 20.15},     {BeatEditOp::Unusable, 100.0, 130.0},
               {BeatEditOp::Reject, 57.21},         {BeatEditOp::Accept, 0.1 + 0.2}};  // 0.30000000000000004
    // editBy and editAt run parallel to edits, so index 4 belongs to the Reject. Its name is not
    // ASCII, which takes UTF-8 through the writer and the parser.
    f.editBy = {"", "", "", "", "Иванова", ""};
    f.editAt = {"", "", "", "", "2027-01-02T09:30:00Z", ""};
    f.by = "examiner \"A\"";
    f.at = "2027-01-02T09:31:00Z";
    const std::string text = FormatEditsFile(f);
    const EditsFileRead r = ParseEditsFile(text);
    ASSERT_FALSE(r.problem.has_value()) << text;
    EXPECT_EQ(r.file->edits, f.edits);
    EXPECT_EQ(r.file->recordSha256, kSha);
    EXPECT_EQ(r.file->by, f.by);
    EXPECT_EQ(r.file->editBy[4], "Иванова");
    EXPECT_EQ(r.file->editAt[4], f.editAt[4]);
    // Formatting the parsed file again also covers what is not compared above, such as the file's
    // own time and the empty editBy entries.
    EXPECT_EQ(FormatEditsFile(*r.file), text);
}

TEST(EditsFile, ReadsTheDocumentedExample) {
    const EditsFileRead r = ParseEditsFile(R"({"format": "kest-edits", "version": 1, "record_sha256": ")" + kSha + R"(",
   "edits": [{"op": "delete", "time_s": 12.345},
             {"op": "insert", "time_s": 15.000},
             {"op": "move", "time_s": 20.100, "to_s": 20.150},
             {"op": "unusable", "from_s": 100.0, "to_s": 130.0},
             {"op": "reject", "time_s": 57.210},
             {"op": "accept", "time_s": 58.020}],
   "by": "x", "at": "2027-01-02T09:30:00Z"})");
    ASSERT_FALSE(r.problem.has_value());
    ASSERT_EQ(r.file->edits.size(), 6u);
    EXPECT_EQ(r.file->edits[3].op, BeatEditOp::Unusable);
    EXPECT_DOUBLE_EQ(r.file->edits[3].to, 130.0);
}

TEST(EditsFile, ADamagedFileIsRefusedWhole) {
    using K = EditsFileProblem::Kind;
    // Stops right after the edits key, so each case below appends its own value and the closing
    // brace.
    const std::string head = R"({"format": "kest-edits", "version": 1, "record_sha256": ")" + kSha + R"(", "edits": )";
    const struct {
        std::string text;
        K kind;
        // Zero-based index into edits, empty when the problem lies outside any one edit. In the
        // "split" case edit 0 is well formed, yet no file comes back and the problem names edit 1.
        std::optional<std::size_t> edit;
        std::string key;
    } cases[] = {
        {"{\"format\": ", K::NotJson, {}, ""},
        {"[]", K::NotAnObject, {}, ""},
        {R"({"format": "other", "version": 1})", K::WrongFormat, {}, "format"},
        {R"({"format": "kest-edits", "version": 2, "record_sha256": "", "edits": []})", K::NewerVersion, {}, "version"},
        {R"({"format": "kest-edits", "version": 1, "record_sha256": "ABC", "edits": []})", K::BadSha256, {}, "record_sha256"},
        {R"({"format": "kest-edits", "version": 1, "record_sha256": ")" + kSha + R"("})", K::MissingKey, {}, "edits"},
        {head + R"([], "edit": []})", K::UnknownKey, {}, "edit"},
        {head + R"({}})", K::WrongType, {}, "edits"},
        {head + R"([{"op": "delete", "time_s": 1}, {"op": "split", "time_s": 2}]})", K::UnknownOp, 1, "op"},
        {head + R"([{"op": "delete", "time": 1}]})", K::UnknownKey, 0, "time"},
        {head + R"([{"op": "move", "time_s": 1}]})", K::MissingKey, 0, "to_s"},
        {head + R"([{"op": "delete", "time_s": "1"}]})", K::WrongType, 0, "time_s"},
        {head + R"([3]})", K::NotAnObject, 0, ""},
    };
    for (const auto& c : cases) {
        const EditsFileRead r = ParseEditsFile(c.text);
        ASSERT_TRUE(r.problem.has_value()) << c.text;
        EXPECT_FALSE(r.file.has_value());
        EXPECT_EQ(r.problem->kind, c.kind) << c.text;
        EXPECT_EQ(r.problem->edit, c.edit) << c.text;
        EXPECT_EQ(r.problem->key, c.key) << c.text;
    }
    // The text is 11 bytes long, so the offset points at its end, where the value is missing.
    EXPECT_EQ(ParseEditsFile("{\"format\": ").problem->offset, 11u);
}

}  // namespace
}  // namespace kest
