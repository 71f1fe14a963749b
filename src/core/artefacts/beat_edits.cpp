#include "core/artefacts/beat_edits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kest {
namespace {

constexpr double kMatchMs = kBeatMatchSeconds * 1000.0;
constexpr std::uint8_t kUntouched = 0;
constexpr std::uint8_t kCorrected = 1;
constexpr std::uint8_t kByHand = 2;
constexpr std::size_t kNoOrigin = std::numeric_limits<std::size_t>::max();

// A beat and the step from the beat before it to this one.
struct Beat {
    double timeMs = 0;          // from the first beat as read
    std::size_t origin = kNoOrigin;  // its number in the record as read; kNoOrigin: made by an edit
    // The step from the previous beat: an interval of `value` ms, or a gap (no interval). The
    // first beat has neither.
    bool gap = false;
    double value = 0;
    std::uint32_t line = 0;
    std::uint8_t state = kUntouched;
    double gapBeforeSeconds = 0;  // time the reader found missing before the interval ending here
};

// An interval made by an edit, ms: rounded to a nanosecond, far below what a named time can mean,
// so that a time given in seconds (12.3454 s is 12345.399999... ms in binary) splits a whole-ms
// interval into the whole or decimal pieces it names, as a file of those values would hold them.
double EditedValue(double ms) { return std::round(ms * 1e6) / 1e6; }

// Beat k of the record as read at the sum of its first k intervals.
std::vector<double> BeatTimesMs(std::span<const double> rr) {
    std::vector<double> t(rr.size() + 1, 0.0);
    for (std::size_t i = 0; i < rr.size(); ++i) {
        t[i + 1] = t[i] + rr[i];
    }
    return t;
}

// Where the beats of a correction's intervals fall in the stretch [fromMs, toMs] they replace, the
// last at toMs: at their running sums, or, where the correction does not keep the stretch's length
// (the threshold filter's interpolated values), at the same shares of the stretch, so that the
// beats stay in order between its edges. Only the names and the editing use these times; the
// intervals keep the correction's values.
std::vector<double> CorrectedBeatTimes(double fromMs, double toMs, std::span<const double> intervals) {
    double total = 0;
    for (double v : intervals) {
        total += v;
    }
    const bool keepsLength = std::abs(fromMs + total - toMs) <= kMatchMs;
    std::vector<double> times;
    double sum = 0;
    for (double v : intervals) {
        sum += v;
        times.push_back(keepsLength ? fromMs + sum : fromMs + (toMs - fromMs) * (sum / total));
    }
    if (!times.empty()) {
        times.back() = toMs;
    }
    return times;
}

std::vector<Beat> BeatsOf(const RRSeries& s) {
    const std::vector<double> t = BeatTimesMs(s.intervals);
    std::vector<Beat> beats(t.size());
    for (std::size_t k = 0; k < t.size(); ++k) {
        beats[k].timeMs = t[k];
        beats[k].origin = k;
        if (k > 0) {
            beats[k].value = s.intervals[k - 1];
            beats[k].line = k - 1 < s.lines.size() ? s.lines[k - 1] : 0;
        }
    }
    for (const RecordGap& g : s.gaps) {
        // The gap comes before interval `before`, which ends at beat before + 1.
        if (g.before + 1 < beats.size()) {
            beats[g.before + 1].gapBeforeSeconds += g.seconds;
        }
    }
    if (!beats.empty() && s.intervals.empty()) {
        beats.clear();
    }
    return beats;
}

class Editor {
public:
    Editor(const RRSeries& series, std::span<const CorrectionProposal> proposals)
        : beats_(BeatsOf(series)), original_(beats_), proposals_(proposals), applied_(proposals.size(), false) {}

    std::optional<BeatEditProblem::Kind> Apply(const BeatEdit& e, BeatEditCounts& counts) {
        switch (e.op) {
            case BeatEditOp::Delete:
                return Delete(e.time * 1000.0, counts);
            case BeatEditOp::Insert:
                return Insert(e.time * 1000.0, counts);
            case BeatEditOp::Move:
                return Move(e.time * 1000.0, e.to * 1000.0, counts);
            case BeatEditOp::Unusable:
                return Unusable(e.time * 1000.0, e.to * 1000.0, counts);
            case BeatEditOp::Accept:
            case BeatEditOp::Reject:
                return Review(e.time * 1000.0, e.op == BeatEditOp::Accept);
        }
        return std::nullopt;
    }

    void Finish(EditedRecord& out) const {
        std::size_t count = 0;
        const auto addGap = [&](std::uint32_t line, double seconds) {
            if (!out.gaps.empty() && out.gaps.back().before == count) {
                out.gaps.back().seconds += seconds;
            } else {
                out.gaps.push_back({count, line, seconds});
            }
        };
        for (std::size_t k = 1; k < beats_.size(); ++k) {
            const Beat& b = beats_[k];
            if (b.gapBeforeSeconds > 0) {
                addGap(b.line, b.gapBeforeSeconds);
            }
            if (b.gap) {
                addGap(b.line, (b.timeMs - beats_[k - 1].timeMs) / 1000.0);
                continue;
            }
            out.intervals.push_back(b.value);
            out.lines.push_back(b.line);
            out.state.push_back(b.state);
            out.starts.push_back(beats_[k - 1].timeMs / 1000.0);
            out.ends.push_back(b.timeMs / 1000.0);
            ++count;
        }
        // A gap after the last interval leaves nothing out of the analysis.
        while (!out.gaps.empty() && out.gaps.back().before >= count) {
            out.gaps.pop_back();
        }
        out.applied = applied_;
        out.counts.accepted = static_cast<std::size_t>(std::count(applied_.begin(), applied_.end(), true));
        out.counts.proposals = proposals_.size();
    }

private:
    // The beat within kMatchMs of t; the problem when there is none or more than one.
    std::optional<BeatEditProblem::Kind> Find(double t, std::size_t& k) const {
        const auto it = std::lower_bound(beats_.begin(), beats_.end(), t - kMatchMs,
                                         [](const Beat& b, double v) { return b.timeMs < v; });
        if (it == beats_.end() || it->timeMs > t + kMatchMs) {
            return BeatEditProblem::Kind::NoSuchBeat;
        }
        if (it + 1 != beats_.end() && (it + 1)->timeMs <= t + kMatchMs) {
            return BeatEditProblem::Kind::TwoBeatsNear;
        }
        k = static_cast<std::size_t>(it - beats_.begin());
        return std::nullopt;
    }

    std::optional<BeatEditProblem::Kind> Delete(double t, BeatEditCounts& counts) {
        std::size_t k = 0;
        if (const auto p = Find(t, k)) {
            return p;
        }
        if (k + 1 < beats_.size()) {
            Beat& next = beats_[k + 1];
            if (k == 0) {
                // The first beat goes: the interval after it has no start any more.
                next.gap = false;
                next.value = 0;
                next.gapBeforeSeconds = 0;
            } else {
                const Beat& gone = beats_[k];
                next.gap = next.gap || gone.gap;
                next.value += gone.value;
                next.gapBeforeSeconds += gone.gapBeforeSeconds;
                if (next.line == 0) {
                    next.line = gone.line;
                }
            }
            next.state = kByHand;
        }
        beats_.erase(beats_.begin() + static_cast<std::ptrdiff_t>(k));
        ++counts.deleted;
        return std::nullopt;
    }

    std::optional<BeatEditProblem::Kind> Insert(double t, BeatEditCounts& counts) {
        if (beats_.empty()) {
            return BeatEditProblem::Kind::OutsideRecord;
        }
        const auto it = std::lower_bound(beats_.begin(), beats_.end(), t,
                                         [](const Beat& b, double v) { return b.timeMs < v; });
        const bool nearNext = it != beats_.end() && it->timeMs - t <= kMatchMs;
        const bool nearPrevious = it != beats_.begin() && t - (it - 1)->timeMs <= kMatchMs;
        if (nearNext || nearPrevious) {
            return BeatEditProblem::Kind::OnABeat;
        }
        const std::size_t k = static_cast<std::size_t>(it - beats_.begin());
        Beat added;
        added.timeMs = t;
        added.state = kByHand;
        if (k == 0) {
            // Before the first beat: the first interval begins here.
            Beat& first = beats_[0];
            first.gap = false;
            first.value = EditedValue(first.timeMs - t);
            first.state = kByHand;
        } else if (k == beats_.size()) {
            added.value = EditedValue(t - beats_.back().timeMs);
        } else {
            Beat& next = beats_[k];
            added.gap = next.gap;
            added.line = next.line;
            added.gapBeforeSeconds = next.gapBeforeSeconds;
            added.value = EditedValue(t - beats_[k - 1].timeMs);
            // The two pieces keep the interval's value, whatever a correction made of it.
            next.value = EditedValue(next.value - added.value);
            next.gapBeforeSeconds = 0;
            next.state = kByHand;
        }
        beats_.insert(it, added);
        ++counts.inserted;
        return std::nullopt;
    }

    std::optional<BeatEditProblem::Kind> Move(double t, double to, BeatEditCounts& counts) {
        std::size_t k = 0;
        if (const auto p = Find(t, k)) {
            return p;
        }
        if ((k > 0 && to <= beats_[k - 1].timeMs + kMatchMs) ||
            (k + 1 < beats_.size() && to >= beats_[k + 1].timeMs - kMatchMs)) {
            return BeatEditProblem::Kind::NotBetweenNeighbours;
        }
        const double shift = EditedValue(to - beats_[k].timeMs);
        Beat& b = beats_[k];
        b.timeMs = to;
        if (k > 0) {
            b.value = EditedValue(b.value + shift);
            b.state = kByHand;
        }
        if (k + 1 < beats_.size()) {
            beats_[k + 1].value = EditedValue(beats_[k + 1].value - shift);
            beats_[k + 1].state = kByHand;
        }
        b.origin = kNoOrigin;
        ++counts.moved;
        return std::nullopt;
    }

    std::optional<BeatEditProblem::Kind> Unusable(double from, double to, BeatEditCounts& counts) {
        if (!(to > from)) {
            return BeatEditProblem::Kind::EmptyStretch;
        }
        if (beats_.empty() || to <= beats_.front().timeMs || from >= beats_.back().timeMs) {
            return BeatEditProblem::Kind::OutsideRecord;
        }
        const auto byTime = [](const Beat& b, double v) { return b.timeMs < v; };
        // The beats strictly inside the stretch go; the step over it is a gap.
        auto first = std::upper_bound(beats_.begin(), beats_.end(), from,
                                      [](double v, const Beat& b) { return v < b.timeMs; });
        auto last = std::lower_bound(beats_.begin(), beats_.end(), to, byTime);
        if (first == beats_.begin()) {
            // From before the first beat: the record begins at the stretch's end.
            beats_.erase(beats_.begin(), last);
            if (!beats_.empty()) {
                beats_.front().value = 0;
                beats_.front().gap = false;
            }
        } else if (last == beats_.end()) {
            beats_.erase(first, beats_.end());
        } else {
            Beat& after = *last;
            after.gap = true;
            after.state = kByHand;
            for (auto it = first; it != last; ++it) {
                after.gapBeforeSeconds += it->gapBeforeSeconds;
            }
            beats_.erase(first, last);
        }
        ++counts.unusable;
        return std::nullopt;
    }

    // The beat k whose origin is `origin`, or none.
    std::optional<std::size_t> WithOrigin(std::size_t origin) const {
        const double t = original_[origin].timeMs;
        const auto it = std::lower_bound(beats_.begin(), beats_.end(), t - kMatchMs,
                                         [](const Beat& b, double v) { return b.timeMs < v; });
        for (auto j = it; j != beats_.end() && j->timeMs <= t + kMatchMs; ++j) {
            if (j->origin == origin) {
                return static_cast<std::size_t>(j - beats_.begin());
            }
        }
        return std::nullopt;
    }

    // A review planned on the beats as they are: the beats [from, to) give way to `inner`.
    struct Replacement {
        std::size_t proposal = 0;
        bool accept = false;
        bool none = false;  // the correction is as asked already
        std::size_t from = 0;
        std::size_t to = 0;
        std::vector<Beat> inner;
    };

    std::optional<BeatEditProblem::Kind> Review(double t, bool accept) {
        Replacement r;
        if (const auto problem = PlanReview(t, accept, r)) {
            return problem;
        }
        if (!r.none) {
            beats_.insert(beats_.erase(beats_.begin() + static_cast<std::ptrdiff_t>(r.from),
                                       beats_.begin() + static_cast<std::ptrdiff_t>(r.to)),
                          r.inner.begin(), r.inner.end());
            applied_[r.proposal] = r.accept;
        }
        return std::nullopt;
    }

public:
    // Reviews of different corrections, one after another, in one pass over the beats: each
    // correction's stretch is its own and the reviews before it leave its edges where they were,
    // so each is planned on the beats before the run. `failed` is set to the one that cannot be
    // applied. A run that names one correction twice goes one by one.
    std::optional<BeatEditProblem::Kind> ReviewRun(std::span<const BeatEdit> run, std::size_t& failed) {
        std::vector<Replacement> plans(run.size());
        std::vector<bool> named(proposals_.size(), false);
        for (std::size_t i = 0; i < run.size(); ++i) {
            failed = i;
            if (const auto problem = PlanReview(run[i].time * 1000.0, run[i].op == BeatEditOp::Accept, plans[i])) {
                return problem;
            }
            if (named[plans[i].proposal]) {
                return ReviewOneByOne(run, failed);
            }
            named[plans[i].proposal] = true;
        }
        std::vector<const Replacement*> order;
        for (const Replacement& r : plans) {
            if (!r.none) {
                order.push_back(&r);
            }
        }
        std::sort(order.begin(), order.end(), [](const Replacement* a, const Replacement* b) { return a->from < b->from; });
        std::vector<Beat> beats;
        beats.reserve(beats_.size() + run.size() * 4);
        std::size_t next = 0;
        for (const Replacement* r : order) {
            beats.insert(beats.end(), beats_.begin() + static_cast<std::ptrdiff_t>(next),
                         beats_.begin() + static_cast<std::ptrdiff_t>(r->from));
            beats.insert(beats.end(), r->inner.begin(), r->inner.end());
            next = r->to;
            applied_[r->proposal] = r->accept;
        }
        beats.insert(beats.end(), beats_.begin() + static_cast<std::ptrdiff_t>(next), beats_.end());
        beats_ = std::move(beats);
        return std::nullopt;
    }

private:
    std::optional<BeatEditProblem::Kind> ReviewOneByOne(std::span<const BeatEdit> run, std::size_t& failed) {
        for (std::size_t i = 0; i < run.size(); ++i) {
            failed = i;
            if (const auto problem = Review(run[i].time * 1000.0, run[i].op == BeatEditOp::Accept)) {
                return problem;
            }
        }
        return std::nullopt;
    }

    std::optional<BeatEditProblem::Kind> PlanReview(double t, bool accept, Replacement& out) const {
        std::size_t p = proposals_.size();
        for (std::size_t i = 0; i < proposals_.size(); ++i) {
            if (std::abs(proposals_[i].time * 1000.0 - t) <= kMatchMs) {
                p = i;
                break;
            }
        }
        if (p == proposals_.size()) {
            return BeatEditProblem::Kind::NoCorrection;
        }
        out.proposal = p;
        out.accept = accept;
        if (applied_[p] == accept) {
            out.none = true;
            return std::nullopt;
        }
        const CorrectionProposal& c = proposals_[p];
        // The stretch is the beats c.first .. c.last + 1 of the record as read; its edges must be
        // there, and between them only what the correction (or the record) put there.
        const std::optional<std::size_t> begin = WithOrigin(c.first);
        const std::optional<std::size_t> end = WithOrigin(c.last + 1);
        if (!begin || !end) {
            return BeatEditProblem::Kind::CorrectionEdited;
        }
        const std::uint8_t expected = accept ? kUntouched : kCorrected;
        for (std::size_t k = *begin + 1; k <= *end; ++k) {
            if (beats_[k].state != expected || beats_[k].gap) {
                return BeatEditProblem::Kind::CorrectionEdited;
            }
        }
        std::vector<Beat>& inner = out.inner;
        if (accept && c.intervals.empty()) {
            return BeatEditProblem::Kind::NoCorrection;
        }
        if (accept) {
            const std::vector<double> times =
                CorrectedBeatTimes(beats_[*begin].timeMs, beats_[*end].timeMs, c.intervals);
            for (std::size_t i = 0; i < c.intervals.size(); ++i) {
                Beat b;
                b.timeMs = times[i];
                b.value = c.intervals[i];
                b.state = kCorrected;
                b.line = original_[std::min(c.first + 1 + i, c.last + 1)].line;
                inner.push_back(b);
            }
            // The stretch's last beat keeps its number.
            inner.back().origin = c.last + 1;
            inner.front().gapBeforeSeconds = beats_[*begin + 1].gapBeforeSeconds;
        } else {
            for (std::size_t o = c.first + 1; o <= c.last + 1; ++o) {
                inner.push_back(original_[o]);
            }
        }
        out.from = *begin + 1;
        out.to = *end + 1;
        return std::nullopt;
    }

    std::vector<Beat> beats_;
    const std::vector<Beat> original_;
    std::span<const CorrectionProposal> proposals_;
    std::vector<bool> applied_;
};

}  // namespace

std::vector<CorrectionProposal> SplitCorrection(std::span<const double> rr, const ArtefactCorrection& correction,
                                                std::span<const std::size_t> gaps) {
    std::vector<CorrectionProposal> proposals;
    const std::vector<double> t = BeatTimesMs(rr);
    const std::vector<IntervalOrigin>& origin = correction.origin;
    // Where each gap falls in the corrected series, with the record's interval after it: a run of
    // corrections never reaches across a gap, for the two sides were corrected apart.
    const std::vector<std::size_t> correctedGaps = CorrectedGaps(correction, gaps);
    const auto gapAt = [&](std::size_t c) -> std::optional<std::size_t> {
        const auto it = std::lower_bound(correctedGaps.begin(), correctedGaps.end(), c);
        if (it == correctedGaps.end() || *it != c) {
            return std::nullopt;
        }
        return gaps[static_cast<std::size_t>(it - correctedGaps.begin())];
    };
    // The unchanged intervals are the record's own and anchor the runs of changed ones between them:
    // a run replaces the record's intervals between its two anchors, whatever the method took its
    // values from.
    std::size_t nextOriginal = 0;  // the record's first interval not yet accounted for
    for (std::size_t i = 0; i < origin.size();) {
        if (const std::optional<std::size_t> g = gapAt(i)) {
            nextOriginal = *g;
        }
        if (!origin[i].changed) {
            nextOriginal = origin[i].first + 1;
            ++i;
            continue;
        }
        CorrectionProposal p;
        p.first = nextOriginal;
        std::size_t j = i;
        while (j < origin.size() && origin[j].changed && (j == i || !gapAt(j))) {
            p.intervals.push_back(correction.intervals[j]);
            ++j;
        }
        std::size_t end = rr.size();  // the record's interval after the run
        if (j < origin.size()) {
            const std::optional<std::size_t> g = gapAt(j);
            end = g ? *g : origin[j].first;
        }
        if (end <= p.first) {
            i = j;
            continue;
        }
        p.last = end - 1;
        for (const Artefact& a : correction.artefacts) {
            if (a.interval >= p.first && a.interval <= p.last) {
                p.kind = a.kind;
                p.code = a.code;
                break;
            }
        }
        // Its name: the first beat that is in one of the two stretches and not in the other.
        std::vector<double> before(t.begin() + static_cast<std::ptrdiff_t>(p.first + 1),
                                   t.begin() + static_cast<std::ptrdiff_t>(p.last + 1));
        std::vector<double> after = CorrectedBeatTimes(t[p.first], t[p.last + 1], p.intervals);
        after.pop_back();
        const auto near = [](const std::vector<double>& in, double v) {
            return std::any_of(in.begin(), in.end(), [&](double x) { return std::abs(x - v) <= kMatchMs; });
        };
        double name = t[p.last + 1];  // a changed value alone changes its end beat
        for (double v : before) {
            if (!near(after, v)) {
                name = std::min(name, v);
                break;
            }
        }
        for (double v : after) {
            if (!near(before, v)) {
                name = std::min(name, v);
                break;
            }
        }
        p.time = name / 1000.0;
        proposals.push_back(std::move(p));
        nextOriginal = end;
        i = j;
    }
    return proposals;
}

EditedRecord ApplyBeatEdits(const RRSeries& series, std::span<const CorrectionProposal> proposals,
                            std::span<const BeatEdit> edits) {
    EditedRecord out;
    Editor editor(series, proposals);
    const auto isReview = [](const BeatEdit& e) { return e.op == BeatEditOp::Accept || e.op == BeatEditOp::Reject; };
    for (std::size_t i = 0; i < edits.size();) {
        // A run of reviews goes in one pass over the beats, each edit on its own in order otherwise:
        // an "accept all" of a day's record is a thousand of them.
        std::size_t end = i + 1;
        while (end < edits.size() && isReview(edits[i]) && isReview(edits[end])) {
            ++end;
        }
        std::size_t failedAt = 0;
        const auto problem = end - i > 1 ? editor.ReviewRun(edits.subspan(i, end - i), failedAt)
                                         : editor.Apply(edits[i], out.counts);
        if (problem) {
            EditedRecord failed;
            failed.problem = BeatEditProblem{*problem, i + failedAt};
            return failed;
        }
        i = end;
    }
    editor.Finish(out);
    return out;
}

void BeatEditHistory::Add(BeatEdit edit) {
    edits_.resize(done_);
    edits_.push_back(edit);
    done_ = edits_.size();
}

void BeatEditHistory::Undo() {
    if (done_ > 0) {
        --done_;
    }
}

void BeatEditHistory::Redo() {
    if (done_ < edits_.size()) {
        ++done_;
    }
}

}  // namespace kest
