/*
 * Applies a file of hand edits to a record already read, and words each reason why it cannot. The
 * edits file is parsed and its SHA-256 compared with the record file's; then the automatic
 * corrections are worked out again as proposals the edits may accept or reject, and the edits are
 * applied to a copy of the series. A step that reports a problem throws EditsError before anything
 * is returned, so the caller's series stays as read.
 */
#include "cli/edits_run.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "core/artefacts/artefacts.h"
#include "core/artefacts/beat_edits.h"
#include "core/artefacts/edits_file.h"
#include "core/artefacts/other_beats.h"
#include "core/base/sha256.h"

namespace kest::cli {

namespace {

// Six significant digits, not six decimals, so late times show fewer of them: 12.34567 gives
// 12.3457, but 12345.678 gives 12345.7.
std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", s);
    return buf;
}

std::string FileProblemText(const EditsFileProblem& p) {
    using K = EditsFileProblem::Kind;
    // Edits count from 0 inside and from 1 in messages: index 2 reads "edit 3: ". A problem of the
    // file as a whole names no edit and gets no prefix.
    const std::string where = p.edit ? "edit " + std::to_string(*p.edit + 1) + ": " : std::string();
    switch (p.kind) {
        case K::NotJson:
            return "byte " + std::to_string(p.offset) + ": not valid JSON";
        case K::NotAnObject:
            return where + "not a JSON object";
        case K::WrongFormat:
            return "\"format\" is '" + p.text + "', not 'kest-edits': not an edits file";
        case K::NewerVersion:
            return "version " + std::to_string(p.count) + " of the edits format is not known to this program (it reads version 1)";
        case K::MissingKey:
            return where + "the key \"" + p.key + "\" is missing";
        case K::WrongType:
            return where + "\"" + p.key + "\" has the wrong type";
        case K::UnknownKey:
            return where + "unknown key \"" + p.key + "\"";
        case K::UnknownOp:
            return where + "unknown op '" + p.text + "' (delete, insert, move, unusable, accept, reject)";
        case K::NotFinite:
            return where + "\"" + p.key + "\" is not a finite number";
        case K::BadSha256:
            return "\"record_sha256\" is not 64 hex digits";
    }
    return "cannot be read";
}

std::string EditText(const BeatEdit& e) {
    std::string s(EditOpName(e.op));
    // An unusable stretch has two ends, time and to; for a move, to is the beat's new place. The
    // other operations show their time alone.
    if (e.op == BeatEditOp::Unusable) return s + " " + Seconds(e.time) + "-" + Seconds(e.to) + " s";
    s += " at " + Seconds(e.time) + " s";
    if (e.op == BeatEditOp::Move) s += " to " + Seconds(e.to) + " s";
    return s;
}

std::string ApplyProblemText(const BeatEditProblem& p, const BeatEdit& e) {
    using K = BeatEditProblem::Kind;
    const std::string head = "edit " + std::to_string(p.edit + 1) + " (" + EditText(e) + "): ";
    switch (p.kind) {
        case K::NoSuchBeat:
            return head + "no beat within 0.5 ms of that time";
        case K::TwoBeatsNear:
            return head + "more than one beat within 0.5 ms of that time";
        case K::OutsideRecord:
            return head + "outside the record";
        case K::NotBetweenNeighbours:
            return head + "the beat would pass a neighbouring beat";
        case K::OnABeat:
            return head + "a beat is already there";
        case K::NoCorrection:
            return head + "no automatic correction is named by that beat (by the artefact method asked for)";
        case K::CorrectionEdited:
            return head + "the beats of that correction were edited by hand since";
        case K::EmptyStretch:
            return head + "the stretch does not end after it starts";
        case K::EdgeBeat:
            return head + "not possible at the edge of a stretch of intervals";
    }
    return head;
}

}  // namespace

RRSeries ApplyEditsFile(const std::string& recordPath, const RRSeries& series, const Settings& settings) {
    const std::string& editsPath = settings.editsFile;
    std::ifstream in(editsPath, std::ios::binary);
    if (!in) throw EditsError(editsPath + ": cannot read the edits file: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    const EditsFileRead read = ParseEditsFile(text.str());
    if (read.problem) throw EditsError(editsPath + ": " + FileProblemText(*read.problem) + "; no edit was applied");
    const EditsFile& file = *read.file;
    int error = 0;
    // The file's bytes are hashed, not the parsed intervals, so even a changed comment line makes
    // it another record.
    const std::string sha = Sha256HexOfFile(recordPath, error);
    if (error != 0) throw EditsError(recordPath + ": cannot read the record to check its edits: " + std::strerror(error));
    if (sha != file.recordSha256 && !settings.read.force) {
        throw EditsError(editsPath + ": the edits belong to another record: they name SHA-256 " + file.recordSha256 +
                         ", and " + recordPath + " has " + sha +
                         " (the record changed since the edits were saved); --force applies them anyway");
    }
    // The edits refer to corrections that are computed here rather than stored, so the artefact
    // options decide which proposals exist: other options than those used when editing can leave
    // an accept or reject without its correction.
    const std::vector<std::size_t> gaps = GapStarts(series);
    const ArtefactCorrection correction =
        CorrectArtefacts(series.intervals, settings.artefacts.options, gaps, OtherBeatArtefacts(series));
    const std::vector<CorrectionProposal> proposals = SplitCorrection(series.intervals, correction, gaps);
    const EditedRecord edited = ApplyBeatEdits(series, proposals, file.edits);
    if (edited.problem) {
        throw EditsError(editsPath + ": " + ApplyProblemText(*edited.problem, file.edits[edited.problem->edit]) +
                         "; no edit was applied");
    }
    // Starts from a full copy so that the unit, notes and other reading details stay; intervals,
    // lines and gaps are replaced together because they describe the same edited beats.
    RRSeries out = series;
    out.intervals = edited.intervals;
    out.lines = edited.lines;
    out.gaps = edited.gaps;
    if (!series.beatCodes.empty()) {
        // Each interval keeps the code of the beat that ends it, found by its line; a beat added
        // by hand has no annotation and counts as normal.
        std::unordered_map<std::uint32_t, char> codeOf;
        // The shorter of the two lists bounds the loop; emplace keeps the first code if a line
        // comes twice.
        for (std::size_t i = 0; i < series.lines.size() && i < series.beatCodes.size(); ++i) {
            codeOf.emplace(series.lines[i], series.beatCodes[i]);
        }
        out.beatCodes.clear();
        for (const std::uint32_t line : out.lines) {
            const auto it = line != 0 ? codeOf.find(line) : codeOf.end();
            out.beatCodes.push_back(it != codeOf.end() ? it->second : 'N');
        }
    }
    // The intervals as read go along with the edits, since out.intervals no longer holds them.
    out.edits = AppliedEdits{editsPath, file.edits, edited.counts, series.intervals, file.by, file.at};
    return out;
}

}  // namespace kest::cli
