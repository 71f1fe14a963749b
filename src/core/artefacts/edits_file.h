#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/artefacts/beat_edits.h"

namespace kest {

/// The edits file's name beside a record: FILE.kest-edits.json.
inline constexpr std::string_view kEditsFileSuffix = ".kest-edits.json";
/// Its "format" and the "version" this program reads and writes.
inline constexpr std::string_view kEditsFormat = "kest-edits";
inline constexpr int kEditsVersion = 1;

/// A record's hand edits as saved: the record they belong to, the edits in order, and who made
/// them when. Each edit may carry its own "by" and "at".
struct EditsFile {
    std::string recordSha256;        ///< of the record file's bytes, 64 lower-case hex digits
    std::vector<BeatEdit> edits;
    std::vector<std::string> editBy;  ///< per edit; empty when not given
    std::vector<std::string> editAt;  ///< per edit, ISO 8601 UTC; empty when not given
    std::string by;                   ///< who saved them
    std::string at;                   ///< when, ISO 8601 UTC (2027-01-02T09:30:00Z)
};

/// Why an edits file cannot be read: what, and where (the byte offset of bad JSON; the 0-based edit
/// and the key otherwise).
struct EditsFileProblem {
    enum class Kind : std::uint8_t {
        NotJson,            ///< offset: where the JSON breaks off; text: the parser's words
        NotAnObject,        ///< the document (or an edit, with edit set) is no JSON object
        WrongFormat,        ///< "format" is not "kest-edits"; text: what it is
        NewerVersion,       ///< "version" is one this program does not know; count: it
        MissingKey,         ///< key: the key
        WrongType,          ///< key: the key whose value has the wrong type
        UnknownKey,         ///< key: a key the format does not have
        UnknownOp,          ///< text: the op
        NotFinite,          ///< key: a time that is no finite number
        BadSha256,          ///< text: "record_sha256" is not 64 hex digits
    } kind = Kind::NotJson;
    std::size_t offset = 0;
    std::optional<std::size_t> edit;  ///< 0-based
    std::string key;
    std::string text;
    long long count = 0;
};

/// Reads an edits file's text: all of it, or the problem and nothing.
struct EditsFileRead {
    std::optional<EditsFile> file;
    std::optional<EditsFileProblem> problem;
};
EditsFileRead ParseEditsFile(std::string_view text);

/// The edits file's text: one JSON object, one edit a line, each time in the fewest digits that
/// read back to the same double, ending in a newline. ParseEditsFile reads it back to the same
/// edits, bit for bit.
std::string FormatEditsFile(const EditsFile& file);

/// The name of each op in the file ("delete", "insert", "move", "unusable", "accept", "reject").
std::string_view EditOpName(BeatEditOp op);

}  // namespace kest
