/*
 * Checks how hand edits and reviews of proposed corrections turn an RR record into an edited one,
 * and how a list of edits is undone and redone. The tests hand ApplyBeatEdits a series of
 * intervals in milliseconds, the proposals and a list of edits whose times are in seconds, then
 * compare the returned record or the problem it names. For the reviews, a synthetic rhythm with
 * injected artefacts goes through CorrectArtefacts and then SplitCorrection, and the resulting
 * proposals are accepted or rejected by their time. The order of the list matters: an edit meets
 * the record as the edits before it left it, so a second delete of the same beat fails.
 */
#include "core/artefacts/beat_edits.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <vector>

#include "artefact_records.h"

namespace kest {
namespace {

using Op = BeatEditOp;

// Builds a record without a file: interval i gets line number i + 1, so a test can tell from the
// lines which source interval a result came from.
RRSeries Series(std::vector<double> rr, std::vector<RecordGap> gaps = {}) {
    RRSeries s;
    s.intervals = std::move(rr);
    for (std::size_t i = 0; i < s.intervals.size(); ++i) {
        s.lines.push_back(static_cast<std::uint32_t>(i + 1));
    }
    s.gaps = std::move(gaps);
    return s;
}

// Beats at 0, 1, 2, ... 8 s.
RRSeries EightSeconds() { return Series(std::vector<double>(8, 1000.0)); }

// One row of the table below: the edits are applied to eight intervals of 1000 ms, that is nine
// beats at 0 to 8 s. An insert at 2.25 therefore splits the third interval into 250 and 750, and
// moving beat 4 to 4.1 gives 1100 and 900 around it.
struct EditCase {
    const char* what;
    std::vector<BeatEdit> edits;
    std::vector<double> intervals;
    // An unusable stretch from 2.5 to 5.5 takes out the beats at 3, 4 and 5 and with them the four
    // intervals that touch them; two intervals remain in front, so the gap stands before interval
    // 2. A stretch that reaches back past the first beat leaves nothing in front of it and so
    // makes no gap.
    std::vector<std::size_t> gapsBefore;  // RecordGap::before of each gap
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name, not a
// dump of its bytes, when a test fails.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

class AppliesEdits : public ::testing::TestWithParam<EditCase> {};

// Runs once per row with no proposals, so hand edits alone are at work. The intervals are compared
// exactly: an edit may change only the intervals next to the beats it touches.
TEST_P(AppliesEdits, KeepingEveryOtherBeatInPlace) {
    const EditCase& c = GetParam();
    const EditedRecord r = ApplyBeatEdits(EightSeconds(), {}, c.edits);
    ASSERT_FALSE(r.problem.has_value()) << c.what;
    EXPECT_EQ(r.intervals, c.intervals) << c.what;
    std::vector<std::size_t> gaps;
    for (const RecordGap& g : r.gaps) {
        gaps.push_back(g.before);
    }
    EXPECT_EQ(gaps, c.gapsBefore) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    BeatEdits, AppliesEdits,
    ::testing::Values(
        EditCase{"delete", {{Op::Delete, 3}}, {1000, 1000, 2000, 1000, 1000, 1000, 1000}, {}},
        EditCase{"delete the first beat", {{Op::Delete, 0}}, {1000, 1000, 1000, 1000, 1000, 1000, 1000}, {}},
        EditCase{"delete the last beat", {{Op::Delete, 8}}, {1000, 1000, 1000, 1000, 1000, 1000, 1000}, {}},
        EditCase{"insert", {{Op::Insert, 2.25}}, {1000, 1000, 250, 750, 1000, 1000, 1000, 1000, 1000}, {}},
        EditCase{"insert before the first beat", {{Op::Insert, -0.5}},
                 {500, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}, {}},
        EditCase{"insert after the last beat", {{Op::Insert, 8.4}},
                 {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 400}, {}},
        EditCase{"move", {{Op::Move, 4, 4.1}}, {1000, 1000, 1000, 1100, 900, 1000, 1000, 1000}, {}},
        EditCase{"unusable", {{Op::Unusable, 2.5, 5.5}}, {1000, 1000, 1000, 1000}, {2}},
        EditCase{"unusable from before the start", {{Op::Unusable, -1, 1.5}},
                 {1000, 1000, 1000, 1000, 1000, 1000}, {}},
        // Every order of one delete, one insert and one move gives the same record.
        EditCase{"delete, insert, move", {{Op::Delete, 3}, {Op::Insert, 6.5}, {Op::Move, 1, 1.2}},
                 {1200, 800, 2000, 1000, 1000, 500, 500, 1000}, {}},
        EditCase{"move, insert, delete", {{Op::Move, 1, 1.2}, {Op::Insert, 6.5}, {Op::Delete, 3}},
                 {1200, 800, 2000, 1000, 1000, 500, 500, 1000}, {}},
        EditCase{"insert, delete, move", {{Op::Insert, 6.5}, {Op::Delete, 3}, {Op::Move, 1, 1.2}},
                 {1200, 800, 2000, 1000, 1000, 500, 500, 1000}, {}},
        // A beat deleted beside an unusable stretch goes into the gap.
        EditCase{"delete next to a gap", {{Op::Unusable, 2.5, 4.5}, {Op::Delete, 5}},
                 {1000, 1000, 1000, 1000}, {2}}),
    // Named after the case: "delete the first beat" runs as DeleteTheFirstBeat.
    [](const ::testing::TestParamInfo<EditCase>& c) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name and wants
        // each name unique in the suite. Spaces and commas are dropped and the next letter is
        // raised, so "delete, insert, move" becomes DeleteInsertMove; two cases that differ only
        // in punctuation would collide.
        std::string name;
        bool upper = true;
        for (const char* p = c.param.what; *p != 0; ++p) {
            // The cast is needed because isalnum and toupper are undefined for negative values,
            // which a plain char can hold.
            if (std::isalnum(static_cast<unsigned char>(*p))) {
                name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
                upper = false;
            } else {
                upper = true;
            }
        }
        return name;
    });

TEST(BeatEdits, ARecordGapStaysBeforeItsInterval) {
    // A gap of 30 s before interval 4: a delete before it and an insert after it leave it there.
    const RRSeries s = Series(std::vector<double>(8, 1000.0), {{4, 5, 30.0}});
    const std::vector<BeatEdit> edits = {{Op::Delete, 2}, {Op::Insert, 6.5}};
    const EditedRecord r = ApplyBeatEdits(s, {}, edits);
    ASSERT_FALSE(r.problem.has_value());
    ASSERT_EQ(r.gaps.size(), 1u);
    // The delete at 2 s joins intervals 1 and 2 into one, so what was interval 4 is now interval 3
    // and the gap's index has to follow it. The insert comes later in the record and must not
    // shift it.
    EXPECT_EQ(r.gaps[0].before, 3u);
    EXPECT_DOUBLE_EQ(r.gaps[0].seconds, 30.0);
    EXPECT_EQ(r.lines[0], 1u);
    EXPECT_EQ(r.state[1], 2u);  // the merged interval is marked as edited by hand
}

TEST(BeatEdits, TheFirstEditThatCannotApplyIsNamedAndNothingIsApplied) {
    const struct {
        std::vector<BeatEdit> edits;
        BeatEditProblem::Kind kind;
        std::size_t edit;
    } cases[] = {
        {{{Op::Delete, 2}, {Op::Delete, 2}}, BeatEditProblem::Kind::NoSuchBeat, 1},
        {{{Op::Delete, 2.0006}}, BeatEditProblem::Kind::NoSuchBeat, 0},
        {{{Op::Insert, 2.0003}}, BeatEditProblem::Kind::OnABeat, 0},
        {{{Op::Move, 2, 3}}, BeatEditProblem::Kind::NotBetweenNeighbours, 0},
        {{{Op::Unusable, 5, 5}}, BeatEditProblem::Kind::EmptyStretch, 0},
        {{{Op::Unusable, 9, 12}}, BeatEditProblem::Kind::OutsideRecord, 0},
        {{{Op::Accept, 3}}, BeatEditProblem::Kind::NoCorrection, 0},
    };
    for (const auto& c : cases) {
        const EditedRecord r = ApplyBeatEdits(EightSeconds(), {}, c.edits);
        // Has to be an ASSERT, since the next lines dereference the optional.
        ASSERT_TRUE(r.problem.has_value());
        EXPECT_EQ(r.problem->kind, c.kind) << c.edit;
        EXPECT_EQ(r.problem->edit, c.edit);
        EXPECT_TRUE(r.intervals.empty());
    }
}

// The beats here lie at 1.0 and 1.0004 s, so 1.0002 is 0.2 ms from both. The edit must be refused,
// as picking either beat would be arbitrary.
TEST(BeatEdits, ATimeNearTwoBeatsNamesNeither) {
    const RRSeries s = Series({1000, 0.4, 1000, 1000});
    const std::vector<BeatEdit> edits = {{Op::Delete, 1.0002}};
    const EditedRecord r = ApplyBeatEdits(s, {}, edits);
    ASSERT_TRUE(r.problem.has_value());
    EXPECT_EQ(r.problem->kind, BeatEditProblem::Kind::TwoBeatsNear);
}

// A record with artefacts of every kind, and its correction offered one by one.
struct Corrected {
    RRSeries series;
    ArtefactCorrection correction;
    std::vector<CorrectionProposal> proposals;
};

// Puts the same gap, before interval 1000, in three places: the series, the correction and the
// split into proposals. They have to agree, or the proposals would not match the stretches that
// ApplyBeatEdits sees.
Corrected WithArtefacts(ArtefactMethod method = ArtefactMethod::Lipponen) {
    const std::vector<double> clean = bench::CleanRhythm(bench::Condition::Rest, 2000, 5);
    Corrected c;
    c.series = Series(bench::InjectArtefacts(clean, 0.02, 9).corrupted);
    // A gap in the middle: the corrections on its two sides are offered apart.
    const std::vector<std::size_t> gaps = {1000};
    c.series.gaps.push_back({1000, 1001, 20.0});
    ArtefactOptions options;
    options.method = method;
    c.correction = CorrectArtefacts(c.series.intervals, options, gaps);
    c.proposals = SplitCorrection(c.series.intervals, c.correction, gaps);
    return c;
}

// Carries no fixture state; it only lets the test run for both methods, whose corrections differ
// in kind: the threshold filter interpolates values, while Lipponen also splits and merges
// intervals.
class CorrectionReviewByMethod : public ::testing::TestWithParam<ArtefactMethod> {};

INSTANTIATE_TEST_SUITE_P(CorrectionReview, CorrectionReviewByMethod,
                         ::testing::Values(ArtefactMethod::Lipponen, ArtefactMethod::Threshold),
                         [](const ::testing::TestParamInfo<ArtefactMethod>& m) {
                             return std::string(m.param == ArtefactMethod::Lipponen ? "Lipponen" : "Threshold");
                         });

TEST_P(CorrectionReviewByMethod, AcceptingAllGivesTheCorrectedSeriesAndRejectingAllTheRecord) {
    const Corrected c = WithArtefacts(GetParam());
    // Keeps the test from passing emptily: with no proposals, both comparisons would say little.
    ASSERT_GT(c.proposals.size(), 10u);
    std::vector<BeatEdit> accept, acceptThenReject;
    for (const CorrectionProposal& p : c.proposals) {
        accept.push_back({Op::Accept, p.time});
    }
    // All the accepts come first and all the rejects after them, so each rejection has to take
    // back a correction already applied.
    acceptThenReject = accept;
    for (const CorrectionProposal& p : c.proposals) {
        acceptThenReject.push_back({Op::Reject, p.time});
    }
    const EditedRecord all = ApplyBeatEdits(c.series, c.proposals, accept);
    ASSERT_FALSE(all.problem.has_value());
    EXPECT_EQ(all.intervals, c.correction.intervals);  // bit for bit
    EXPECT_EQ(all.counts.accepted, c.proposals.size());
    const EditedRecord none = ApplyBeatEdits(c.series, c.proposals, acceptThenReject);
    ASSERT_FALSE(none.problem.has_value());
    EXPECT_EQ(none.intervals, c.series.intervals);
    // The count describes the final state, not the number of accept edits in the list, which is
    // still one per proposal.
    EXPECT_EQ(none.counts.accepted, 0u);
}

TEST(CorrectionReview, ARunOfReviewsGivesWhatTheyGiveOneByOne) {
    const Corrected c = WithArtefacts();
    ASSERT_GT(c.proposals.size(), 10u);
    // Every third rejected, the rest accepted, after a hand edit; a run that names one correction
    // twice is applied one review at a time, which the one run must equal.
    std::vector<BeatEdit> run = {{Op::Insert, 0.5}};
    for (std::size_t i = 0; i < c.proposals.size(); ++i) {
        run.push_back({i % 3 == 0 ? Op::Reject : Op::Accept, c.proposals[i].time});
    }
    std::vector<BeatEdit> oneByOne = run;
    // Proposal 0 was already rejected in the loop, since 0 % 3 is 0, so naming it again leaves the
    // expected record unchanged and only forces the one-by-one route.
    oneByOne.push_back({Op::Reject, c.proposals[0].time});
    const EditedRecord a = ApplyBeatEdits(c.series, c.proposals, run);
    const EditedRecord b = ApplyBeatEdits(c.series, c.proposals, oneByOne);
    ASSERT_FALSE(a.problem.has_value());
    ASSERT_FALSE(b.problem.has_value());
    EXPECT_EQ(a.intervals, b.intervals);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.applied, b.applied);
    EXPECT_EQ(a.starts, b.starts);
    EXPECT_EQ(a.ends, b.ends);
    // The sizes are asserted first so that the loop below cannot index past the end of b.gaps.
    ASSERT_EQ(a.gaps.size(), b.gaps.size());
    for (std::size_t i = 0; i < a.gaps.size(); ++i) {
        EXPECT_EQ(a.gaps[i].before, b.gaps[i].before);
        EXPECT_EQ(a.gaps[i].seconds, b.gaps[i].seconds);
    }
    // A review in the run that cannot apply is named by its place in the whole list.
    std::vector<BeatEdit> bad = run;
    // The index counts the hand edit at the front too: the bad accept is the fifth review but
    // stands at place 5 of the whole list, and that is the number expected.
    bad.insert(bad.begin() + 5, {Op::Accept, 0.123});
    const EditedRecord r = ApplyBeatEdits(c.series, c.proposals, bad);
    ASSERT_TRUE(r.problem.has_value());
    EXPECT_EQ(r.problem->kind, BeatEditProblem::Kind::NoCorrection);
    EXPECT_EQ(r.problem->edit, 5u);
}

TEST(CorrectionReview, MixedWithHandEditsAtTheSameBeat) {
    const Corrected c = WithArtefacts();
    const CorrectionProposal& p = c.proposals[3];
    // A beat of the stretch deleted by hand: the correction no longer fits it.
    const double inside = [&] {
        double t = 0;
        for (std::size_t i = 0; i <= p.first; ++i) {
            t += c.series.intervals[i];
        }
        return t / 1000.0;  // the beat after the stretch's first interval
    }();
    const std::vector<BeatEdit> handFirst = {{Op::Delete, inside}, {Op::Accept, p.time}};
    const EditedRecord r = ApplyBeatEdits(c.series, c.proposals, handFirst);
    // The deleted beat ends the stretch's first interval, so it lies inside the stretch only when
    // the stretch has at least two intervals. With a single interval it is the stretch's outer
    // edge, and nothing is asserted.
    if (p.last > p.first) {
        ASSERT_TRUE(r.problem.has_value());
        EXPECT_EQ(r.problem->kind, BeatEditProblem::Kind::CorrectionEdited);
        EXPECT_EQ(r.problem->edit, 1u);
    }
    // Accepted, then a beat it made deleted by hand: that correction can no longer be taken back.
    const std::vector<BeatEdit> acceptFirst = {{Op::Accept, p.time}, {Op::Insert, p.time + 0.01},
                                               {Op::Reject, p.time}};
    // The hand edit between the two reviews adds a beat 10 ms after the proposal's time. The
    // accept still applies, and the rejection at index 2 is the one refused.
    const EditedRecord q = ApplyBeatEdits(c.series, c.proposals, acceptFirst);
    ASSERT_TRUE(q.problem.has_value());
    EXPECT_EQ(q.problem->kind, BeatEditProblem::Kind::CorrectionEdited);
    EXPECT_EQ(q.problem->edit, 2u);
}

// Tries every depth from no undo to all four. After each, Done() must give the same intervals as
// the plain prefix of the list, and after as many redos the same as the full list.
TEST(BeatEditHistory, UndoAndRedoToAnyDepthGiveWhatTheEditsInForceGive) {
    const std::vector<BeatEdit> edits = {{Op::Delete, 3}, {Op::Insert, 6.5}, {Op::Move, 1, 1.2}, {Op::Unusable, 4.5, 5.5}};
    const RRSeries s = EightSeconds();
    for (std::size_t undo = 0; undo <= edits.size(); ++undo) {
        BeatEditHistory h;
        for (const BeatEdit& e : edits) {
            h.Add(e);
        }
        for (std::size_t i = 0; i < undo; ++i) {
            h.Undo();
        }
        const std::vector<BeatEdit> prefix(edits.begin(), edits.end() - static_cast<std::ptrdiff_t>(undo));
        EXPECT_EQ(ApplyBeatEdits(s, {}, h.Done()).intervals, ApplyBeatEdits(s, {}, prefix).intervals) << undo;
        for (std::size_t i = 0; i < undo; ++i) {
            h.Redo();
        }
        EXPECT_EQ(ApplyBeatEdits(s, {}, h.Done()).intervals, ApplyBeatEdits(s, {}, edits).intervals) << undo;
        EXPECT_FALSE(h.CanRedo());
    }
    // A new edit after an undo drops the undone one.
    BeatEditHistory h;
    h.Add(edits[0]);
    h.Add(edits[1]);
    h.Undo();
    // Adding after an undo clears what could be redone: Done() then holds edits 0 and 2, and edit
    // 1 cannot come back.
    h.Add(edits[2]);
    ASSERT_EQ(h.Done().size(), 2u);
    EXPECT_EQ(h.Done()[1], edits[2]);
    EXPECT_FALSE(h.CanRedo());
}

}  // namespace
}  // namespace kest
