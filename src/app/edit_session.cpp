/*
 * Keeps the hand edits of one record as a list that is replayed from the start: after a change,
 * the record as read, the corrections offered and the edits in force go through ApplyBeatEdits,
 * and Show() hands the result to the RecordSession. Start() comes first, since it fills the record
 * and the corrections the replays build on. The history holds single edits while groups_ and
 * doneGroups_ say how many of them make one undo step, so the two have to move together. The free
 * functions at the end find the author and the edits path, write a private file and print
 * intervals.
 */
#include "app/edit_session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <utility>

#include "core/artefacts/artefacts.h"
#include "core/artefacts/other_beats.h"

namespace kest::app {

namespace {

// A time named on the chart, to the ms: finer than a pixel can mean, and plain in the edits file.
double ToMs(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

}  // namespace

void EditSession::Start(RecordSession& session) {
    Stop();
    if (session.RecordSource() != RecordSession::Source::File || !session.Reading()) {
        return;
    }
    session_ = &session;
    record_ = *session.Reading();
    // The loaded intervals take the place of the reading's own before the gaps, corrections and
    // edits are worked out, so all three refer to the same series.
    record_.intervals = session.LoadedIntervals();
    const std::vector<std::size_t> gaps = kest::GapStarts(record_);
    if (!session.Artefacts().empty()) {
        const kest::ArtefactCorrection correction = kest::CorrectArtefacts(record_.intervals, {}, gaps, kest::OtherBeatArtefacts(record_));
        proposals_ = kest::SplitCorrection(record_.intervals, correction, gaps);
    }
    // A replay with no edits gives edited_ its starts and ends, so the chart lookups work before
    // the first edit. Show() is not called here, and the session keeps what it shows.
    edited_ = kest::ApplyBeatEdits(record_, proposals_, {});
    if (session.Correction()) {
        // "Correct the artefacts" was chosen: the edits begin from every correction accepted.
        ReviewAll(std::nullopt, true);
    }
}

void EditSession::Stop() {
    session_ = nullptr;
    analysisDue_ = false;
    record_ = {};
    proposals_.clear();
    history_ = {};
    groups_.clear();
    doneGroups_ = 0;
    edited_ = {};
    engaged_ = false;
}

// The group is tried on a copy of the list first; history, groups and session change only once the
// whole of it has gone through. With no record or an empty group it does nothing and reports no
// problem.
std::optional<kest::BeatEditProblem> EditSession::Do(std::vector<kest::BeatEdit> group) {
    if (session_ == nullptr || group.empty()) {
        return std::nullopt;
    }
    std::vector<kest::BeatEdit> edits(history_.Done().begin(), history_.Done().end());
    const std::size_t before = edits.size();
    edits.insert(edits.end(), group.begin(), group.end());
    kest::EditedRecord edited = kest::ApplyBeatEdits(record_, proposals_, edits);
    if (edited.problem) {
        kest::BeatEditProblem problem = *edited.problem;
        // The replay counts over all edits, the caller over its group: with 3 edits in force, a
        // problem at 4 is the group's edit 1. A problem in an earlier edit is reported as 0.
        problem.edit = problem.edit >= before ? problem.edit - before : 0;
        return problem;
    }
    for (const kest::BeatEdit& e : group) {
        history_.Add(e);
    }
    // Drops the sizes of undone groups, so a new edit ends the redo: sizes {2, 1, 3} with one
    // group done become {2, 4} after a group of 4.
    groups_.resize(doneGroups_);
    groups_.push_back(group.size());
    ++doneGroups_;
    edited_ = std::move(edited);
    engaged_ = true;
    Show();
    return std::nullopt;
}

void EditSession::Undo() {
    if (!CanUndo()) {
        return;
    }
    // Counted down first, because groups_[doneGroups_] is then the group being undone. Redo()
    // reads the same slot before it counts up, so sizes {2, 3} take back 3 edits and later bring
    // back the same 3.
    --doneGroups_;
    for (std::size_t i = 0; i < groups_[doneGroups_]; ++i) {
        history_.Undo();
    }
    edited_ = kest::ApplyBeatEdits(record_, proposals_, history_.Done());
    Show();
}

void EditSession::Redo() {
    if (!CanRedo()) {
        return;
    }
    for (std::size_t i = 0; i < groups_[doneGroups_]; ++i) {
        history_.Redo();
    }
    ++doneGroups_;
    edited_ = kest::ApplyBeatEdits(record_, proposals_, history_.Done());
    Show();
}

void EditSession::Show() {
    // Asked before SetEdits() changes the session. An analysis still due counts as analysed, so a
    // second edit made before the caller has analysed does not lose the need for it.
    const bool analysed = session_->IsAnalysed() || analysisDue_;
    analysisDue_ = analysed && !analysesAgain_;
    // With no edits left, the edits are withdrawn only if the session has no correction of its
    // own; otherwise the replayed series is still handed over below.
    if (history_.Done().empty() && !session_->Correction()) {
        // Every edit undone: the record is shown as it was read, as before the first.
        session_->SetEdits(std::nullopt);
        if (analysed && analysesAgain_) {
            session_->Analyse();
        }
        return;
    }
    RecordSession::EditedSeries series;
    series.intervals = edited_.intervals;
    series.lines = edited_.lines;
    series.gaps = edited_.gaps;
    series.state = edited_.state;
    series.counts = edited_.counts;
    session_->SetEdits(std::move(series));
    if (analysed && analysesAgain_) {
        session_->Analyse();
    }
}

// Edits name a correction by its time and not by an index, so they are matched within
// kBeatMatchSeconds. The loop runs to the end and the last match wins: an accept followed by a
// reject gives false.
std::optional<bool> EditSession::Decision(std::size_t p) const {
    if (p >= proposals_.size()) {
        return std::nullopt;
    }
    const double t = proposals_[p].time;
    std::optional<bool> decision;
    for (const kest::BeatEdit& e : history_.Done()) {
        if ((e.op == kest::BeatEditOp::Accept || e.op == kest::BeatEditOp::Reject) &&
            std::abs(e.time - t) <= kest::kBeatMatchSeconds) {
            decision = e.op == kest::BeatEditOp::Accept;
        }
    }
    return decision;
}

std::optional<kest::BeatEditProblem> EditSession::Review(std::size_t p, bool accept) {
    if (p >= proposals_.size()) {
        return std::nullopt;
    }
    return Do({{accept ? kest::BeatEditOp::Accept : kest::BeatEditOp::Reject, proposals_[p].time, 0}});
}

std::optional<kest::BeatEditProblem> EditSession::AcceptTheRest() {
    return ReviewWhere(true, [this](std::size_t p) { return !Decision(p).has_value(); });
}

std::optional<kest::BeatEditProblem> EditSession::ReviewAll(std::optional<kest::ArtefactKind> kind, bool accept) {
    return ReviewWhere(accept, [&](std::size_t p) {
        const std::optional<bool> decided = Decision(p);
        // Leaves out corrections already decided this way but takes those decided the other way,
        // so accepting all also overrides earlier rejections.
        return (!kind || proposals_[p].kind == *kind) && !(decided && *decided == accept);
    });
}

std::optional<kest::BeatEditProblem> EditSession::ReviewWhere(bool accept,
                                                              const std::function<bool(std::size_t)>& which) {
    std::vector<kest::BeatEdit> group;
    for (std::size_t p = 0; p < proposals_.size(); ++p) {
        if (which(p)) {
            group.push_back({accept ? kest::BeatEditOp::Accept : kest::BeatEditOp::Reject, proposals_[p].time, 0});
        }
    }
    // A correction whose beats were edited by hand since cannot be accepted: it is left out.
    for (;;) {
        // Each round drops the one correction the problem names, by its index within the group.
        // The loop ends on success, on a problem of another kind, or with the group empty, when
        // Do() reports none. A failed try changes nothing, so what remains is still a single undo
        // step.
        const std::optional<kest::BeatEditProblem> problem = Do(group);
        if (!problem || problem->kind != kest::BeatEditProblem::Kind::CorrectionEdited) {
            return problem;
        }
        group.erase(group.begin() + static_cast<std::ptrdiff_t>(problem->edit));
    }
}

// Key 2.25 becomes 1.75: interval 1, three quarters of the way through. Keys past the last bar are
// held at the end of the last interval, where the index is kept in range and the share becomes 1.
double EditSession::TimeAtKey(double key) const {
    const std::vector<double>& starts = edited_.starts;
    const std::vector<double>& ends = edited_.ends;
    if (starts.empty()) {
        return 0;
    }
    const double at = std::clamp(key - 0.5, 0.0, double(starts.size()));
    const auto i = std::min(static_cast<std::size_t>(at), starts.size() - 1);
    const double share = std::clamp(at - double(i), 0.0, 1.0);
    return ToMs(starts[i] + share * (ends[i] - starts[i]));
}

std::optional<double> EditSession::BeatNearKey(double key) const {
    const std::vector<double>& ends = edited_.ends;
    if (ends.empty()) {
        return std::nullopt;
    }
    // Beat j lies at key j + 0.5 and, from 1 on, ends interval j - 1: key 2.4 rounds to beat 2,
    // which is ends[1]. Beat 0 ends no interval and is taken from the starts.
    const double j = std::round(key - 0.5);
    if (j <= 0) {
        return edited_.starts.front();
    }
    return ends[std::min(static_cast<std::size_t>(j), ends.size()) - 1];
}

// Finds the first end not before `time`, less the matching tolerance, so a time just past a beat
// still counts as that beat. With ends 0.8, 1.6 and 2.5, time 1.6 gives 1 and 2.0 gives 2; a time
// beyond the last end gives the last interval.
std::optional<std::size_t> EditSession::IntervalAt(double time) const {
    const std::vector<double>& ends = edited_.ends;
    const auto it = std::lower_bound(ends.begin(), ends.end(), time - kest::kBeatMatchSeconds);
    if (it == ends.end()) {
        return ends.empty() ? std::nullopt : std::optional<std::size_t>(ends.size() - 1);
    }
    return static_cast<std::size_t>(it - ends.begin());
}

kest::EditsFile EditSession::File(const std::string& recordSha256, const std::string& by) const {
    kest::EditsFile file;
    file.recordSha256 = recordSha256;
    // Undone edits are not written, and neither are the group sizes, which is why Load() makes
    // each edit its own undo step.
    file.edits.assign(history_.Done().begin(), history_.Done().end());
    file.by = by;
    file.at = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    return file;
}

std::optional<kest::BeatEditProblem> EditSession::Load(const kest::EditsFile& file) {
    if (session_ == nullptr) {
        return std::nullopt;
    }
    // Replayed on the record as read, not after the present edits, and checked before anything is
    // replaced: a file with a problem leaves the session as it was.
    const kest::EditedRecord edited = kest::ApplyBeatEdits(record_, proposals_, file.edits);
    if (edited.problem) {
        return edited.problem;
    }
    // Started over with no groups: a correction accepted already is in the file's own decisions.
    history_ = {};
    groups_.clear();
    for (const kest::BeatEdit& e : file.edits) {
        history_.Add(e);
        groups_.push_back(1);
    }
    doneGroups_ = groups_.size();
    edited_ = edited;
    engaged_ = true;
    Show();
    return std::nullopt;
}

QString EditsAuthor() {
    const QString set = QSettings().value(QStringLiteral("examiner")).toString();
    if (!set.isEmpty()) {
        return set;
    }
    const QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty()) {
        return user;
    }
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QString EditsPathOf(const QString& recordPath) {
    return recordPath + QString::fromUtf8(kest::kEditsFileSuffix.data(),
                                          static_cast<qsizetype>(kest::kEditsFileSuffix.size()));
}

bool WritePrivateFile(const QString& path, const QByteArray& text, QString& problem) {
    const QFileInfo info(path);
    // The temporary file is in the target's folder because rename() cannot cross file systems.
    const QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                              QStringLiteral(".%1.tmp").arg(static_cast<long long>(::getpid())));
    // The mode is given at creation, so the text is at no time readable by others. O_EXCL refuses
    // a name that already exists instead of writing into it.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    qsizetype done = 0;
    // write() may take only part of the text, so it goes on from `done`; a call interrupted by a
    // signal is repeated.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, static_cast<size_t>(text.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            problem = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            ::unlink(temp.constData());
            return false;
        }
        done += n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        problem = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(temp.constData());
        return false;
    }
    // Replaces an existing file in one step: a reader finds the old text or the new, not a part.
    if (::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        problem = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

QByteArray EditedRRText(std::span<const double> intervals) {
    QByteArray text;
    text.reserve(static_cast<qsizetype>(intervals.size()) * 8);
    char buf[32];
    for (double v : intervals) {
        // to_chars ignores the locale, so the decimal mark is a dot everywhere, and the shortest
        // form of a double fits in 32 characters.
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        text.append(buf, r.ptr - buf);
        text.append('\n');
    }
    return text;
}

}  // namespace kest::app
