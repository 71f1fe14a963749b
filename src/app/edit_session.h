#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "app/record_session.h"
#include "core/artefacts/beat_edits.h"
#include "core/artefacts/edits_file.h"

namespace kest::app {

/// The hand edits of a record file, without any widget: the automatic corrections offered for the
/// record as read, the edits done with their undo and redo, and the edited series, which it puts in
/// the RecordSession it works on (and analyses again, when it was analysed), so that every output
/// sees it. Edits are done in groups (an "accept all" is one), and undo and redo walk the groups.
class EditSession {
public:
    /// Starts over on the record file `session` holds, with no edits: its corrections are offered
    /// (those of CorrectArtefacts on the record as read). When the session shows the record's
    /// correction already, its first group accepts every correction. Nothing for another record.
    void Start(RecordSession& session);
    /// Whether a change analyses the series again when it was analysed (the default), or leaves
    /// that to the caller (AnalysisDue()), which shows the analysis as it makes it.
    void SetAnalysesAgain(bool on) { analysesAgain_ = on; }
    /// The series was analysed before the last change and, without SetAnalysesAgain, is not now.
    bool AnalysisDue() const { return analysisDue_; }
    /// Forgets the record: no session is edited any more.
    void Stop();
    /// Whether a record file is being edited.
    bool Ready() const { return session_ != nullptr; }
    /// Whether any group was done (or edits loaded) since Start(): the session then shows the
    /// edited series, or the record as read once every edit is undone.
    bool Engaged() const { return engaged_; }

    const std::vector<kest::CorrectionProposal>& Proposals() const { return proposals_; }
    /// The record as read, with its values.
    const kest::RRSeries& Record() const { return record_; }
    /// The series after the edits in force.
    const kest::EditedRecord& Edited() const { return edited_; }

    /// Does `group` after the edits in force: all of it, or nothing and the problem (its `edit`
    /// counts within the group).
    std::optional<kest::BeatEditProblem> Do(std::vector<kest::BeatEdit> group);
    bool CanUndo() const { return doneGroups_ > 0; }
    bool CanRedo() const { return doneGroups_ < groups_.size(); }
    void Undo();
    void Redo();
    /// The edits in force, in order.
    std::span<const kest::BeatEdit> Done() const { return history_.Done(); }

    /// The decision on correction `p` among the edits in force: accepted, rejected, or none.
    std::optional<bool> Decision(std::size_t p) const;
    /// Accepts (or rejects) correction `p`.
    std::optional<kest::BeatEditProblem> Review(std::size_t p, bool accept);
    /// Accepts (or rejects) every correction of `kind` (every one when none), in one group; those
    /// a hand edit has changed since are left out.
    std::optional<kest::BeatEditProblem> ReviewAll(std::optional<kest::ArtefactKind> kind, bool accept);
    /// Accepts every correction not decided on yet, in one group.
    std::optional<kest::BeatEditProblem> AcceptTheRest();

    /// The time (s from the first beat as read, to the ms) at chart key `key`: interval i spans the
    /// keys i + 0.5 to i + 1.5, from its first beat to its last.
    double TimeAtKey(double key) const;
    /// The beat nearest the chart key `key`: the one between the two bars there.
    std::optional<double> BeatNearKey(double key) const;
    /// The interval (0-based, of the edited series) the beat at `time` (s) ends or the one it is in.
    std::optional<std::size_t> IntervalAt(double time) const;

    /// The edits in force as a file, with the record's SHA-256, `by` and the UTC time now.
    kest::EditsFile File(const std::string& recordSha256, const std::string& by) const;
    /// Does the edits of `file`, one group each, after Start(): all or none.
    std::optional<kest::BeatEditProblem> Load(const kest::EditsFile& file);

private:
    void Show();
    std::optional<kest::BeatEditProblem> ReviewWhere(bool accept, const std::function<bool(std::size_t)>& which);

    RecordSession* session_ = nullptr;
    kest::RRSeries record_;
    std::vector<kest::CorrectionProposal> proposals_;
    kest::BeatEditHistory history_;
    std::vector<std::size_t> groups_;  // edits in each group, the undone ones last
    std::size_t doneGroups_ = 0;
    kest::EditedRecord edited_;
    bool engaged_ = false;
    bool analysesAgain_ = true;
    bool analysisDue_ = false;
};

/// The largest edits file the window reads, bytes: an edits file is small, a longer one is none.
inline constexpr qint64 kMostEditsFileBytes = 64LL << 20;

/// Who makes the edits: the "Обследующий" setting, else the user's name in the system.
QString EditsAuthor();

/// The edits file beside `recordPath`: FILE.kest-edits.json.
QString EditsPathOf(const QString& recordPath);

/// Writes `text` to `path` readable by its owner only, through a temporary file in its folder and a
/// rename; false and `problem` (Russian) when it cannot.
bool WritePrivateFile(const QString& path, const QByteArray& text, QString& problem);

/// The edited intervals as an RR file: one interval a line (ms), each in the fewest digits that read
/// back to the same value.
QByteArray EditedRRText(std::span<const double> intervals);

}  // namespace kest::app
