/*
 * Turns the text of an edits file into an EditsFile and back. Parsing goes from JSON to a checked
 * walk over the document, in which the first failed check throws a Failure that ParseEditsFile
 * catches and hands back as the problem, so a caller gets a whole file or none of it. Formatting
 * builds the text by hand, and uses the JSON library only to quote strings. Both directions take
 * op names and time keys from the same tables, so a change there changes what is read and what is
 * written together.
 */
#include "core/artefacts/edits_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace kest {
namespace {

using nlohmann::json;

// Searched by name when reading and by op when writing, so each op needs one row and a name of its
// own.
constexpr std::array<std::pair<BeatEditOp, std::string_view>, 6> kOps = {{
    {BeatEditOp::Delete, "delete"},
    {BeatEditOp::Insert, "insert"},
    {BeatEditOp::Move, "move"},
    {BeatEditOp::Unusable, "unusable"},
    {BeatEditOp::Accept, "accept"},
    {BeatEditOp::Reject, "reject"},
}};

// The keys of an edit of each op: the times it names.
struct OpKeys {
    std::string_view time;
    std::string_view to;  // empty: none
};
// The default covers the ops that name a single time. An op with two times needs its own case, or
// its second time is refused on reading and left out on writing.
OpKeys KeysOf(BeatEditOp op) {
    switch (op) {
        case BeatEditOp::Move:
            return {"time_s", "to_s"};
        case BeatEditOp::Unusable:
            return {"from_s", "to_s"};
        default:
            return {"time_s", {}};
    }
}

std::string Number(double v) {
    std::array<char, 32> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), r.ptr);
}

bool IsSha256(const std::string& s) {
    return s.size() == 64 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A refusal on its way out of the checks.
struct Failure {
    EditsFileProblem problem;
};

// Never returns, so the code after a failed check can rely on what was checked.
[[noreturn]] void Fail(EditsFileProblem::Kind kind, std::optional<std::size_t> edit = {}, std::string key = {},
                       std::string text = {}) {
    EditsFileProblem p;
    p.kind = kind;
    p.edit = edit;
    p.key = std::move(key);
    p.text = std::move(text);
    throw Failure{std::move(p)};
}

void OnlyKeys(const json& object, std::initializer_list<std::string_view> keys, std::optional<std::size_t> edit) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            Fail(EditsFileProblem::Kind::UnknownKey, edit, key);
        }
    }
}

// The reference points into `object` and is good only as long as the document lives.
const json& Need(const json& object, std::string_view key, std::optional<std::size_t> edit) {
    const auto it = object.find(key);
    if (it == object.end()) {
        Fail(EditsFileProblem::Kind::MissingKey, edit, std::string(key));
    }
    return *it;
}

// An absent optional key gives an empty string, but one that is present must hold a string: null
// is a WrongType.
std::string Text(const json& object, std::string_view key, std::optional<std::size_t> edit, bool required) {
    const auto it = object.find(key);
    if (it == object.end()) {
        if (required) {
            Fail(EditsFileProblem::Kind::MissingKey, edit, std::string(key));
        }
        return {};
    }
    if (!it->is_string()) {
        Fail(EditsFileProblem::Kind::WrongType, edit, std::string(key));
    }
    return it->get<std::string>();
}

double Seconds(const json& object, std::string_view key, std::size_t edit) {
    const json& v = Need(object, key, edit);
    // Integers pass too, which matters because a whole number of seconds is written without a
    // decimal point.
    if (!v.is_number()) {
        Fail(EditsFileProblem::Kind::WrongType, edit, std::string(key));
    }
    const double d = v.get<double>();
    if (!std::isfinite(d)) {
        Fail(EditsFileProblem::Kind::NotFinite, edit, std::string(key));
    }
    return d;
}

EditsFile Read(const json& doc) {
    if (!doc.is_object()) {
        Fail(EditsFileProblem::Kind::NotAnObject);
    }
    OnlyKeys(doc, {"format", "version", "record_sha256", "edits", "by", "at"}, std::nullopt);
    const std::string format = Text(doc, "format", std::nullopt, true);
    if (format != kEditsFormat) {
        Fail(EditsFileProblem::Kind::WrongFormat, std::nullopt, "format", format);
    }
    const json& version = Need(doc, "version", std::nullopt);
    // A version of 1.0 is refused here, since the parser keeps it as a floating-point number.
    if (!version.is_number_integer()) {
        Fail(EditsFileProblem::Kind::WrongType, std::nullopt, "version");
    }
    if (version.get<long long>() != kEditsVersion) {
        // Filled in by hand because Fail has no parameter for the count.
        EditsFileProblem p;
        p.kind = EditsFileProblem::Kind::NewerVersion;
        p.key = "version";
        p.count = version.get<long long>();
        throw Failure{p};
    }
    EditsFile file;
    file.recordSha256 = Text(doc, "record_sha256", std::nullopt, true);
    if (!IsSha256(file.recordSha256)) {
        Fail(EditsFileProblem::Kind::BadSha256, std::nullopt, "record_sha256", file.recordSha256);
    }
    file.by = Text(doc, "by", std::nullopt, false);
    file.at = Text(doc, "at", std::nullopt, false);
    const json& edits = Need(doc, "edits", std::nullopt);
    if (!edits.is_array()) {
        Fail(EditsFileProblem::Kind::WrongType, std::nullopt, "edits");
    }
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const json& e = edits[i];
        if (!e.is_object()) {
            Fail(EditsFileProblem::Kind::NotAnObject, i);
        }
        // The op comes before the key check, because it decides which keys the edit may have.
        const std::string opName = Text(e, "op", i, true);
        const auto op = std::find_if(kOps.begin(), kOps.end(), [&](const auto& o) { return o.second == opName; });
        if (op == kOps.end()) {
            Fail(EditsFileProblem::Kind::UnknownOp, i, "op", opName);
        }
        const OpKeys keys = KeysOf(op->first);
        // Listing an empty `to` would let a key named "" through, so the two cases are kept apart.
        if (keys.to.empty()) {
            OnlyKeys(e, {"op", keys.time, "by", "at"}, i);
        } else {
            OnlyKeys(e, {"op", keys.time, keys.to, "by", "at"}, i);
        }
        BeatEdit edit;
        edit.op = op->first;
        edit.time = Seconds(e, keys.time, i);
        if (!keys.to.empty()) {
            edit.to = Seconds(e, keys.to, i);
        }
        // The three lists grow together, so index i means the same edit in each.
        file.edits.push_back(edit);
        file.editBy.push_back(Text(e, "by", i, false));
        file.editAt.push_back(Text(e, "at", i, false));
    }
    return file;
}

// A JSON string of `s` (valid UTF-8 assumed; nlohmann escapes what must be).
std::string Quoted(const std::string& s) { return json(s).dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

// An op that is not in the table gives an empty name.
std::string_view EditOpName(BeatEditOp op) {
    for (const auto& [o, name] : kOps) {
        if (o == op) {
            return name;
        }
    }
    return {};
}

EditsFileRead ParseEditsFile(std::string_view text) {
    EditsFileRead r;
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        EditsFileProblem p;
        p.kind = EditsFileProblem::Kind::NotJson;
        // The parser counts the bytes it read, the one it stopped at included: 0-based, that byte.
        p.offset = e.byte > 0 ? e.byte - 1 : 0;
        p.text = e.what();
        r.problem = std::move(p);
        return r;
    }
    try {
        // Assigned only once Read has returned, so a Failure leaves `file` unset.
        r.file = Read(doc);
    } catch (const Failure& f) {
        r.problem = f.problem;
    }
    return r;
}

std::string FormatEditsFile(const EditsFile& file) {
    std::string s = "{\"format\": \"" + std::string(kEditsFormat) + "\", \"version\": " + std::to_string(kEditsVersion) +
                    ", \"record_sha256\": " + Quoted(file.recordSha256) + ",\n \"edits\": [";
    for (std::size_t i = 0; i < file.edits.size(); ++i) {
        const BeatEdit& e = file.edits[i];
        const OpKeys keys = KeysOf(e.op);
        // The separator goes before each edit, so no comma follows the last one, which JSON would
        // refuse.
        s += i == 0 ? "\n  " : ",\n  ";
        s += "{\"op\": \"" + std::string(EditOpName(e.op)) + "\", \"" + std::string(keys.time) + "\": " + Number(e.time);
        if (!keys.to.empty()) {
            s += ", \"" + std::string(keys.to) + "\": " + Number(e.to);
        }
        // The lists may be shorter than `edits`. A missing or empty name is left out, and reads
        // back as empty.
        if (i < file.editBy.size() && !file.editBy[i].empty()) {
            s += ", \"by\": " + Quoted(file.editBy[i]);
        }
        if (i < file.editAt.size() && !file.editAt[i].empty()) {
            s += ", \"at\": " + Quoted(file.editAt[i]);
        }
        s += "}";
    }
    // With no edits the brackets close on the same line, as "[]".
    s += file.edits.empty() ? "],\n" : "\n ],\n";
    s += " \"by\": " + Quoted(file.by) + ", \"at\": " + Quoted(file.at) + "}\n";
    return s;
}

}  // namespace kest
