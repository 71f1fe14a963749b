/*
 * Writes subjects with their examinations as one JSON document and reads such a document back.
 * ExportSubjects builds each subject and calls ExamJson for its examinations; ParseSubjects checks
 * the format and version first, then rebuilds each subject and calls ExamFrom. The two halves
 * share no table of keys, so a field added or renamed in one must be changed in the other. Get
 * does most of the checked reading, and its errors gain the position of the examination and
 * subject on the way out. Reading is all or nothing: one bad value and no records are returned.
 */
#include "core/store/examination_export.h"

#include <tuple>

#include <nlohmann/json.hpp>

#include "core/artefacts/edits_file.h"

namespace kest {

namespace {

using nlohmann::json;

// ParseSubjects compares both values exactly, so changing either one makes it refuse the files
// written before.
constexpr const char* kFormat = "kest-hrv-subjects";
constexpr int kFormatVersion = 1;

// These words are part of the file format, and ExamFrom compares against the same literals. An
// enumerator may be renamed freely, but a word may not.
const char* SourceText(TimeSource s) {
    return s == TimeSource::File ? "file" : s == TimeSource::Entered ? "entered" : "file_time";
}
const char* ModeText(StoredArtefactMode m) {
    return m == StoredArtefactMode::Off ? "off" : m == StoredArtefactMode::Detect ? "detect" : "correct";
}
// Null stands for no value, so an absent patronymic or group stays distinct from an empty one.
// OptText is the reverse.
json Opt(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

json ExamJson(const Examination& e) {
    json j;
    j["uid"] = e.uid;
    j["recorded_at"] = e.recordedAt;
    j["time_source"] = SourceText(e.timeSource);
    j["conditions"] = e.conditions;
    j["examiner"] = e.examiner;
    j["notes"] = e.notes;
    j["source_name"] = e.sourceName;
    j["source_sha256"] = e.sourceSha256;
    j["program_version"] = e.programVersion;
    j["saved_at"] = e.savedAt;
    j["rr"] = e.rr;
    j["corrected"] = e.corrected;
    j["gaps"] = e.gaps;
    json artefacts = json::array();
    // The kind is written as its enumerator's number, so reordering ArtefactKind would change the
    // meaning of files already written.
    for (const Artefact& a : e.artefacts) {
        // An annotated beat's code third; without one, the pair files of before hold.
        json item = {a.interval, static_cast<int>(a.kind)};
        if (a.code != 0) item.push_back(std::string(1, a.code));
        artefacts.push_back(std::move(item));
    }
    j["artefacts"] = artefacts;
    const ResultSettings& s = e.settings;
    json settings{{"artefact_mode", ModeText(s.artefactMode)},
                  {"artefacts_explicit", s.artefactsExplicit},
                  {"artefact_method", s.artefacts.method == ArtefactMethod::Threshold ? "threshold" : "lipponen"},
                  {"artefact_threshold_ms", s.artefacts.thresholdMs},
                  {"read_options", s.readOptions}};
    // Null records that the indices were not asked for; the options are written only when they
    // were, since they have no effect otherwise.
    if (s.indices) {
        const SpectrumOptions& sp = s.indices->spectrum;
        settings["indices"] = {{"welch_window_s", sp.welchWindowSeconds},
                               {"bands", {sp.bands.vlfLow, sp.bands.lfLow, sp.bands.hfLow, sp.bands.hfHigh}}};
    } else {
        settings["indices"] = nullptr;
    }
    j["settings"] = settings;
    const ExamResults& r = e.results;
    json results{{"windows", r.windows}, {"gap_windows", r.gapWindows},
                 {"rmssd_ms", r.rmssdMs ? json(*r.rmssdMs) : json(nullptr)}};
    if (const auto& m = r.summary) {
        results["summary"] = {{"stationary", m->stationaryWindows}, {"mean", m->meanMs}, {"sdnn", m->sdnnMs},
                              {"b1", m->b1}, {"levels", {m->levels.nMean, m->levels.nSDNN, m->levels.nb1}},
                              {"class", m->functionalClass}, {"score", m->score}, {"percent", m->percent}};
    } else {
        results["summary"] = nullptr;
    }
    if (r.indices) {
        json values = json::array();
        // The values are told apart by position alone, so their order is part of the format. A
        // defined index is a number and an undefined one is the key of its reason, which lets
        // ExamFrom choose by JSON type.
        for (const IndexValue& v : r.indices->values) {
            values.push_back(v.defined() ? json(*v.value) : json(std::string(UndefinedKey(v.reason))));
        }
        results["indices"] = values;
    } else {
        results["indices"] = nullptr;
    }
    j["results"] = results;
    j["output_text"] = e.outputText;
    j["output_json"] = e.outputJson;
    json edits = json::array();
    // Three items make a JSON array: operation name, time, to. The order of the edits is kept,
    // because they are stored in the order they were applied.
    for (const BeatEdit& x : e.edits) edits.push_back({std::string(EditOpName(x.op)), x.time, x.to});
    j["edits"] = edits;
    j["edits_by"] = e.editsBy;
    j["edits_at"] = e.editsAt;
    j["settings_json"] = e.settingsJson;
    return j;
}

// Reads a required field. A missing key and a wrong type both become ExportFormatError, and the
// message names the key but not the value, so that no subject's data gets into it.
template <class T>
T Get(const json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) throw ExportFormatError(std::string("missing \"") + key + "\"");
    try {
        return j.at(key).get<T>();
    } catch (const json::exception&) {
        throw ExportFormatError(std::string("\"") + key + "\" has the wrong type");
    }
}

// A missing key and null both mean no value; a value of another type still throws through Get.
std::optional<std::string> OptText(const json& j, const char* key) {
    if (!j.contains(key) || j.at(key).is_null()) return std::nullopt;
    return Get<std::string>(j, key);
}

// Rebuilds what ExamJson wrote; id and subjectId are not in the file and keep their zero defaults.
// Besides ExportFormatError it can let the JSON library's own exceptions out, from the plain at()
// and get() calls, so a caller has to catch both.
Examination ExamFrom(const json& j) {
    Examination e;
    e.uid = Get<std::string>(j, "uid");
    e.recordedAt = Get<std::string>(j, "recorded_at");
    const std::string source = Get<std::string>(j, "time_source");
    e.timeSource = source == "file" ? TimeSource::File : source == "entered" ? TimeSource::Entered : TimeSource::FileTime;
    e.conditions = Get<std::string>(j, "conditions");
    e.examiner = Get<std::string>(j, "examiner");
    e.notes = Get<std::string>(j, "notes");
    e.sourceName = Get<std::string>(j, "source_name");
    e.sourceSha256 = Get<std::string>(j, "source_sha256");
    e.programVersion = Get<std::string>(j, "program_version");
    e.savedAt = Get<std::string>(j, "saved_at");
    e.rr = Get<std::vector<double>>(j, "rr");
    e.corrected = Get<std::vector<double>>(j, "corrected");
    e.gaps = Get<std::vector<std::size_t>>(j, "gaps");
    for (const json& a : Get<std::vector<json>>(j, "artefacts")) {
        // The shape is checked before any element is read. The unsigned test refuses a negative or
        // fractional interval, and a code must be exactly one byte long.
        if (!a.is_array() || a.size() < 2 || a.size() > 3 || !a[0].is_number_unsigned() || !a[1].is_number_integer() ||
            (a.size() == 3 && (!a[2].is_string() || a[2].get<std::string>().size() != 1))) {
            throw ExportFormatError("an artefact is not [interval, kind] or [interval, kind, \"code\"]");
        }
        const int kind = a[1].get<int>();
        // The range is checked before the cast, so that no number outside the known kinds becomes
        // an ArtefactKind.
        if (kind < 0 || kind >= static_cast<int>(kArtefactKinds)) throw ExportFormatError("unknown artefact kind");
        // Two items give the code '\0', the value for which ExamJson leaves out the third item, so
        // both shapes survive a round trip.
        e.artefacts.push_back({a[0].get<std::size_t>(), static_cast<ArtefactKind>(kind),
                               a.size() == 3 ? a[2].get<std::string>()[0] : '\0'});
    }
    const json& s = j.at("settings");
    const std::string mode = Get<std::string>(s, "artefact_mode");
    // A word other than "off" and "correct" reads as Detect, which is also the default of
    // ResultSettings.
    e.settings.artefactMode = mode == "off" ? StoredArtefactMode::Off : mode == "correct" ? StoredArtefactMode::Correct
                                                                                         : StoredArtefactMode::Detect;
    e.settings.artefactsExplicit = Get<bool>(s, "artefacts_explicit");
    e.settings.artefacts.method = Get<std::string>(s, "artefact_method") == "threshold" ? ArtefactMethod::Threshold
                                                                                         : ArtefactMethod::Lipponen;
    e.settings.artefacts.thresholdMs = Get<double>(s, "artefact_threshold_ms");
    e.settings.readOptions = Get<std::string>(s, "read_options");
    if (s.contains("indices") && !s.at("indices").is_null()) {
        const json& ix = s.at("indices");
        IndexOptions o;
        o.spectrum.welchWindowSeconds = Get<double>(ix, "welch_window_s");
        // The four band edges in the order ExamJson writes them: vlfLow, lfLow, hfLow, hfHigh.
        const auto b = Get<std::array<double, 4>>(ix, "bands");
        o.spectrum.bands = {b[0], b[1], b[2], b[3]};
        e.settings.indices = o;
    }
    const json& r = j.at("results");
    e.results.windows = Get<std::int64_t>(r, "windows");
    e.results.gapWindows = Get<std::int64_t>(r, "gap_windows");
    // Null means the RMSSD was undefined. The key itself must be there, as must "summary", while
    // "indices" below may be missing altogether.
    if (!r.at("rmssd_ms").is_null()) e.results.rmssdMs = Get<double>(r, "rmssd_ms");
    if (!r.at("summary").is_null()) {
        const json& m = r.at("summary");
        StoredSummary sum;
        sum.stationaryWindows = Get<std::int32_t>(m, "stationary");
        sum.meanMs = Get<double>(m, "mean");
        sum.sdnnMs = Get<double>(m, "sdnn");
        sum.b1 = Get<double>(m, "b1");
        // Same order as in ExamJson: the levels of the mean, of SDNN and of b1.
        const auto lv = Get<std::array<std::uint8_t, 3>>(m, "levels");
        sum.levels = {lv[0], lv[1], lv[2]};
        sum.functionalClass = Get<std::uint8_t>(m, "class");
        sum.score = Get<std::uint8_t>(m, "score");
        sum.percent = Get<std::int64_t>(m, "percent");
        e.results.summary = sum;
    }
    if (r.contains("indices") && !r.at("indices").is_null()) {
        const json& values = r.at("indices");
        // Since position alone names an index, a list of another length could not be matched to
        // the indices and is refused.
        if (!values.is_array() || values.size() != kIndexCount) throw ExportFormatError("\"indices\" has the wrong length");
        HrvIndices ix;
        for (std::size_t i = 0; i < kIndexCount; ++i) {
            if (values[i].is_number()) {
                ix.values[i] = IndexValue::Of(values[i].get<double>());
            } else if (values[i].is_string()) {
                const std::string why = values[i].get<std::string>();
                bool known = false;
                // Looks the reason up by trying the key of each enumerator from 0 to
                // ZeroFluctuation. That one must stay the last: a reason added after it would be
                // written by ExamJson but refused here.
                for (int k = 0; k <= static_cast<int>(Undefined::ZeroFluctuation); ++k) {
                    if (UndefinedKey(static_cast<Undefined>(k)) == why) {
                        ix.values[i] = IndexValue::None(static_cast<Undefined>(k));
                        known = true;
                    }
                }
                if (!known) throw ExportFormatError("unknown reason \"" + why + "\" of an undefined index");
            } else {
                throw ExportFormatError("an index is neither a number nor a reason");
            }
        }
        e.results.indices = ix;
    }
    e.outputText = Get<std::string>(j, "output_text");
    e.outputJson = Get<std::string>(j, "output_json");
    // Files written before the edits and the run's settings were kept have none of these.
    if (j.contains("edits")) {
        for (const auto& [op, time, to] : Get<std::vector<std::tuple<std::string, double, double>>>(j, "edits")) {
            // Delete only fills the field until the name is matched; an unmatched name throws
            // below, so the placeholder is not kept by mistake.
            BeatEdit x{BeatEditOp::Delete, time, to};
            bool known = false;
            // Reject is the upper end of the search, so a new operation has to go before it or the
            // bound has to move.
            for (int k = 0; k <= static_cast<int>(BeatEditOp::Reject); ++k) {
                if (EditOpName(static_cast<BeatEditOp>(k)) == op) {
                    x.op = static_cast<BeatEditOp>(k);
                    known = true;
                }
            }
            if (!known) throw ExportFormatError("unknown edit \"" + op + "\"");
            e.edits.push_back(x);
        }
    }
    // Each of the three is looked for separately, and a missing one leaves the empty string that
    // Examination uses for not known.
    if (j.contains("edits_by")) e.editsBy = Get<std::string>(j, "edits_by");
    if (j.contains("edits_at")) e.editsAt = Get<std::string>(j, "edits_at");
    if (j.contains("settings_json")) e.settingsJson = Get<std::string>(j, "settings_json");
    return e;
}

}  // namespace

std::string ExportSubjects(std::span<const SubjectRecord> records) {
    json subjects = json::array();
    for (const SubjectRecord& r : records) {
        const Subject& s = r.subject;
        json j{{"uid", s.uid}, {"surname", s.surname}, {"given_name", s.givenName},
               {"patronymic", Opt(s.patronymic)}, {"birth_date", s.birthDate},
               {"sex", s.sex == Sex::Male ? "m" : "f"}, {"group", Opt(s.group)}, {"notes", s.notes},
               {"created_at", s.createdAt}, {"changed_at", s.changedAt}};
        json exams = json::array();
        for (const Examination& e : r.examinations) exams.push_back(ExamJson(e));
        j["examinations"] = exams;
        subjects.push_back(j);
    }
    // One space of indent, with non-ASCII letters left as UTF-8. The replace handler puts U+FFFD
    // in place of invalid UTF-8 bytes; with the default handler one such byte in a name or note
    // would make dump throw and stop the whole export.
    return json{{"format", kFormat}, {"version", kFormatVersion}, {"subjects", subjects}}.dump(1, ' ', false, json::error_handler_t::replace) + '\n';
}

std::vector<SubjectRecord> ParseSubjects(std::string_view text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // Gives the byte position only, because the parser's own message quotes the text it read
        // last, which may be a subject's data.
        throw ExportFormatError("not JSON (at byte " + std::to_string(e.byte) + ")");
    }
    if (!doc.is_object() || doc.value("format", std::string()) != kFormat) {
        throw ExportFormatError("not a subjects file of this program (no \"format\": \"kest-hrv-subjects\")");
    }
    // Checked before the subjects are read, so that a file with another layout is reported by its
    // version and not by the first field that differs.
    if (Get<int>(doc, "version") != kFormatVersion) {
        throw ExportFormatError("version " + std::to_string(Get<int>(doc, "version")) + " of the subjects file is not known");
    }
    std::vector<SubjectRecord> out;
    std::size_t n = 0;
    // Get returns a copy, which the range-for keeps alive for the whole loop, so j stays valid in
    // the body.
    for (const json& j : Get<json>(doc, "subjects")) {
        ++n;
        try {
            SubjectRecord r;
            Subject& s = r.subject;
            s.uid = Get<std::string>(j, "uid");
            s.surname = Get<std::string>(j, "surname");
            s.givenName = Get<std::string>(j, "given_name");
            s.patronymic = OptText(j, "patronymic");
            s.birthDate = Get<std::string>(j, "birth_date");
            s.sex = Get<std::string>(j, "sex") == "m" ? Sex::Male : Sex::Female;
            s.group = OptText(j, "group");
            s.notes = Get<std::string>(j, "notes");
            s.createdAt = Get<std::string>(j, "created_at");
            s.changedAt = Get<std::string>(j, "changed_at");
            std::size_t k = 0;
            for (const json& e : Get<json>(j, "examinations")) {
                ++k;
                try {
                    r.examinations.push_back(ExamFrom(e));
                } catch (const ExportFormatError& err) {
                    // Each level puts its position in front, counted from 1. If the third
                    // examination of the second subject has no "rr", the final message is: subject
                    // 2: examination 3: missing "rr".
                    throw ExportFormatError("examination " + std::to_string(k) + ": " + err.what());
                } catch (const json::exception&) {
                    // The library's message is replaced by fixed wording, so callers see one
                    // exception type and no content of the file.
                    throw ExportFormatError("examination " + std::to_string(k) + ": a value has the wrong type");
                }
            }
            out.push_back(std::move(r));
        } catch (const ExportFormatError& err) {
            throw ExportFormatError("subject " + std::to_string(n) + ": " + err.what());
        } catch (const json::exception&) {
            throw ExportFormatError("subject " + std::to_string(n) + ": a value has the wrong type");
        }
    }
    return out;
}

}  // namespace kest
