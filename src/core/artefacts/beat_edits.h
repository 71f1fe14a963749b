#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/artefacts/artefacts.h"
#include "core/record/beat_edit.h"
#include "core/record/rr_series.h"

namespace kest {

/// One automatic correction offered for review: a stretch of the record's intervals that the
/// correction replaced, and the intervals it put there.
struct CorrectionProposal {
    std::size_t first = 0;   ///< first interval of the record it replaces (0-based)
    std::size_t last = 0;    ///< last one, inclusive
    std::vector<double> intervals;  ///< what replaces them, ms
    ArtefactKind kind = ArtefactKind::LongShort;  ///< of the first artefact in the stretch
    char code = 0;           ///< that artefact's annotation code, for an OtherBeat
    double time = 0;         ///< its name: the first beat it moves, removes or adds, s
};

/// The corrections of `correction` (of the record `rr`, with the gaps `gaps` it was corrected with)
/// one by one: each run of corrected intervals that replaces a run of the record's intervals on its
/// own. Applying all gives the corrected series.
std::vector<CorrectionProposal> SplitCorrection(std::span<const double> rr, const ArtefactCorrection& correction,
                                                std::span<const std::size_t> gaps = {});

/// Why a list of edits cannot be applied: the 0-based edit and what is wrong with it.
struct BeatEditProblem {
    enum class Kind : std::uint8_t {
        NoSuchBeat,       ///< no beat within kBeatMatchSeconds of the time
        TwoBeatsNear,     ///< more than one beat that near
        OutsideRecord,    ///< a time before the first beat or after the last
        NotBetweenNeighbours,  ///< a move past a neighbouring beat
        OnABeat,          ///< an insert where a beat is already
        NoCorrection,     ///< accept or reject of a time that names no correction
        CorrectionEdited, ///< accept of a correction whose stretch was edited by hand since
        EmptyStretch,     ///< an unusable stretch that does not end after it starts
        EdgeBeat,         ///< a delete or move of the first or last beat of a stretch of intervals
    } kind = Kind::NoSuchBeat;
    std::size_t edit = 0;
};

/// A record after its edits: the series the analysis and every output see.
struct EditedRecord {
    std::vector<double> intervals;   ///< ms
    std::vector<std::uint32_t> lines;  ///< the file line of each interval; 0 for one made by an edit
    std::vector<RecordGap> gaps;     ///< the record's gaps and the unusable stretches
    /// Each interval's state, for marks: 0 untouched, 1 from an accepted correction, 2 edited by hand.
    std::vector<std::uint8_t> state;
    std::vector<bool> applied;       ///< per proposal: applied at the end
    /// Each interval's two beats, s from the first beat as read: for naming them in new edits.
    std::vector<double> starts;
    std::vector<double> ends;
    BeatEditCounts counts;
    std::optional<BeatEditProblem> problem;  ///< then nothing else is set
};

/// Applies `edits` in order to the record `series` with the corrections offered in `proposals`
/// (none applied at the start; an Accept applies one, a Reject takes it back). All or nothing: the
/// first edit that cannot be applied is the problem, and no part of the list is applied.
EditedRecord ApplyBeatEdits(const RRSeries& series, std::span<const CorrectionProposal> proposals,
                            std::span<const BeatEdit> edits);

/// A list of edits with undo and redo: edits past the undone ones are dropped by a new edit.
class BeatEditHistory {
public:
    /// Adds an edit after those done, dropping any undone ones.
    void Add(BeatEdit edit);
    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < edits_.size(); }
    void Undo();
    void Redo();
    /// The edits in force: those added and not undone, in order.
    std::span<const BeatEdit> Done() const { return {edits_.data(), done_}; }
    /// Every edit, the undone ones last.
    std::span<const BeatEdit> All() const { return edits_; }

private:
    std::vector<BeatEdit> edits_;
    std::size_t done_ = 0;
};

}  // namespace kest
