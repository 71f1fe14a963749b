/*
 * Follows beats with a code other than a normal one from the code string to a corrected record.
 * OtherBeatArtefacts turns codes into artefacts, CorrectArtefacts corrects the intervals around
 * them together with what the method itself flags, and JoinOtherBeats is the merge of those two
 * lists. SplitCorrection then cuts the correction into proposals that ApplyBeatEdits accepts or
 * rejects one by one. An other beat's index is that of the interval it ends, so the beat at j lies
 * between intervals j and j + 1.
 */
#include "core/artefacts/other_beats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "artefact_records.h"
#include "core/artefacts/beat_edits.h"

namespace kest {
namespace {

using Kind = ArtefactKind;

TEST(OtherBeats, AreTheBeatsWhoseCodeIsNotANormalBeat) {
    // Indices count from 0 along the string. N, j, L and R pass as normal beats, which leaves V at
    // 1, A at 3, / at 6 and E at 8.
    const std::vector<Artefact> want = {
        {1, Kind::OtherBeat, 'V'}, {3, Kind::OtherBeat, 'A'}, {6, Kind::OtherBeat, '/'}, {8, Kind::OtherBeat, 'E'}};
    EXPECT_EQ(OtherBeatArtefacts("NVNAjL/RE", 9), want);
    // Codes that do not go one for one with the intervals (a record without kinds) give none.
    EXPECT_TRUE(OtherBeatArtefacts("NVNAjL/RE", 10).empty());
    EXPECT_TRUE(OtherBeatArtefacts("", 9).empty());
    // This overload takes both the codes and the interval count from the series. Without beatCodes
    // it finds none; with nine codes for nine intervals it does.
    RRSeries file;
    file.intervals.assign(9, 800.0);
    EXPECT_TRUE(OtherBeatArtefacts(file).empty());
    file.beatCodes = "NNNNNNNNV";
    EXPECT_EQ(OtherBeatArtefacts(file), (std::vector<Artefact>{{8, Kind::OtherBeat, 'V'}}));
}

struct JoinCase {
    const char* what;
    ArtefactMethod method;
    std::vector<Artefact> found;
    // Index of the first interval after each gap: 6 means the gap lies between intervals 5 and 6,
    // so the beat that ends 5 has no following interval in its stretch.
    std::vector<std::size_t> gaps;
    std::vector<Artefact> want;
};

// One other beat, a V ending interval 5 of 20.
TEST(OtherBeats, JoinKeepsOneEntryWhereTheMethodFlagsTheSameBeat) {
    const Artefact v{5, Kind::OtherBeat, 'V'};
    // Which flags give way depends on what they name. Under Lipponen a long/short flag names the
    // beat ending its interval and an ectopic flag the beat before it, so LongShort at 5 and
    // Ectopic at 6 are both this V, while Ectopic at 5 is the beat ending 4. Under Threshold a
    // flag on interval 5 or 6 is absorbed, since both touch the V, and 4 and 7 stay.
    const std::vector<JoinCase> cases = {
        {"ectopic flag on the interval after it", ArtefactMethod::Lipponen, {{6, Kind::Ectopic}}, {}, {v}},
        {"long/short flag on the interval it ends", ArtefactMethod::Lipponen, {{5, Kind::LongShort}}, {}, {v}},
        {"ectopic flag naming the beat before it", ArtefactMethod::Lipponen, {{5, Kind::Ectopic}}, {},
         {{5, Kind::Ectopic}, v}},
        {"missed beat in its interval", ArtefactMethod::Lipponen, {{5, Kind::Missed}}, {}, {{5, Kind::Missed}, v}},
        {"long/short flag on the next beat", ArtefactMethod::Lipponen, {{6, Kind::LongShort}, {2, Kind::Extra}}, {},
         {{2, Kind::Extra}, v, {6, Kind::LongShort}}},
        {"ectopic flag after a gap moves the beat after it", ArtefactMethod::Lipponen, {{6, Kind::Ectopic}}, {6},
         {v, {6, Kind::Ectopic}}},
        {"threshold flags on both its intervals", ArtefactMethod::Threshold,
         {{4, Kind::LongShort}, {5, Kind::LongShort}, {6, Kind::LongShort}, {7, Kind::LongShort}}, {},
         {{4, Kind::LongShort}, v, {7, Kind::LongShort}}},
        {"threshold flag across a gap", ArtefactMethod::Threshold, {{6, Kind::LongShort}}, {6},
         {v, {6, Kind::LongShort}}},
    };
    for (const JoinCase& c : cases) {
        std::vector<Artefact> found = c.found;
        // One case lists interval 6 before 2; sorting hands the flags over in rising interval
        // order, the order the wanted lists have.
        std::sort(found.begin(), found.end(), [](const Artefact& a, const Artefact& b) { return a.interval < b.interval; });
        EXPECT_EQ(JoinOtherBeats(found, std::vector<Artefact>{v}, c.method, 20, c.gaps), c.want) << c.what;
    }
}

// A resting rhythm with a premature V (full compensatory pause) ending interval 100 and a slightly
// early A ending interval 200, and an N-coded series of them.
struct Annotated {
    std::vector<double> rr;
    std::vector<Artefact> other;
};

Annotated WithVAndA() {
    Annotated a;
    a.rr = bench::CleanRhythm(bench::Condition::Rest, 400, 7);
    // What interval 100 loses, 101 gains, so beats after the pair keep their times: 1000 and 1000
    // would become 600 and 1400.
    const double early = a.rr[100] * 0.4;
    a.rr[100] -= early;
    a.rr[101] += early;
    // Here nothing is given back, so each later beat comes 60 ms sooner. Detection alone does not
    // flag this beat, as the test below shows; it is corrected only because of its code.
    a.rr[200] -= 60;
    std::string codes(a.rr.size(), 'N');
    codes[100] = 'V';
    codes[200] = 'A';
    a.other = OtherBeatArtefacts(codes, a.rr.size());
    return a;
}

TEST(OtherBeats, AreCorrectedAsTheMethodCorrectsAnEctopicBeat) {
    const Annotated a = WithVAndA();
    // Lipponen: the beat moved to the midpoint of its neighbours.
    const ArtefactCorrection lip = CorrectArtefacts(a.rr, {}, {}, a.other);
    ASSERT_EQ(lip.intervals.size(), a.rr.size());
    for (const std::size_t j : {100, 200}) {
        // Both intervals take their mean, so their sum and the times of later beats hold: 600 and
        // 1400 give 1000 twice.
        const double mid = static_cast<double>((static_cast<long double>(a.rr[j]) + a.rr[j + 1]) / 2);
        EXPECT_EQ(lip.intervals[j], mid) << j;
        EXPECT_EQ(lip.intervals[j + 1], mid) << j;
        EXPECT_TRUE(lip.origin[j].changed && lip.origin[j + 1].changed);
    }
    // The V is one entry, with its code, though the method flags the same beat twice.
    EXPECT_EQ(DetectArtefacts(a.rr), (std::vector<Artefact>{{100, Kind::LongShort}, {101, Kind::Ectopic}}));
    // LongShort at 100 and Ectopic at 101 both name the beat ending interval 100, so the join
    // drops both in favour of the V.
    EXPECT_EQ(lip.artefacts, a.other);
    EXPECT_EQ(lip.counts[Kind::OtherBeat], 2u);
    EXPECT_EQ(lip.passes, 1u);

    // Threshold: both intervals next to it interpolated between the unflagged ones.
    ArtefactOptions threshold;
    threshold.method = ArtefactMethod::Threshold;
    const ArtefactCorrection th = CorrectArtefacts(a.rr, threshold, {}, a.other);
    for (const std::size_t j : {100, 200}) {
        // The nearest intervals that do not touch the beat. With 900 on the left and 1200 on the
        // right, the two between become 1000 and 1100, whatever they were before.
        const long double left = a.rr[j - 1], right = a.rr[j + 2];
        EXPECT_EQ(th.intervals[j], static_cast<double>(left + (right - left) / 3)) << j;
        EXPECT_EQ(th.intervals[j + 1], static_cast<double>(left + (right - left) * 2 / 3)) << j;
    }
    EXPECT_EQ(th.artefacts, a.other);

    // An other beat that ends its stretch (the last interval, or the one before a gap) stays.
    std::vector<Artefact> atEnds = {{199, Kind::OtherBeat, 'V'}, {a.rr.size() - 1, Kind::OtherBeat, 'V'}};
    const std::vector<std::size_t> gaps = {200};
    // Neither beat has a following interval in its stretch to trade time with, so there is no
    // midpoint to move it to.
    const ArtefactCorrection ends = CorrectArtefacts(a.rr, {}, gaps, atEnds);
    for (const std::size_t j : {std::size_t{199}, a.rr.size() - 1}) EXPECT_EQ(ends.intervals[j], a.rr[j]) << j;
}

TEST(OtherBeats, ACorrectionIsReviewedByTheBeatItMoves) {
    const Annotated a = WithVAndA();
    RRSeries series;
    series.intervals = a.rr;
    for (std::size_t i = 0; i < a.rr.size(); ++i) series.lines.push_back(static_cast<std::uint32_t>(i + 1));
    const ArtefactCorrection c = CorrectArtefacts(a.rr, {}, {}, a.other);
    const std::vector<CorrectionProposal> proposals = SplitCorrection(a.rr, c);
    // Sum of intervals 0 to j inclusive, in seconds: for 800 and 900 ms, beat 1 falls at 1.7.
    const auto beatTime = [&](std::size_t j) { return std::accumulate(a.rr.begin(), a.rr.begin() + j + 1, 0.0) / 1000; };
    const auto named = [&](char code) {
        return std::find_if(proposals.begin(), proposals.end(),
                            [&](const CorrectionProposal& p) { return p.kind == Kind::OtherBeat && p.code == code; });
    };
    ASSERT_NE(named('V'), proposals.end());
    ASSERT_NE(named('A'), proposals.end());
    EXPECT_NEAR(named('V')->time, beatTime(100), 1e-9);
    EXPECT_NEAR(named('A')->time, beatTime(200), 1e-9);
    // Both accepted, then the A rejected: the V's intervals corrected, the A's as read.
    const std::vector<BeatEdit> edits = {{BeatEditOp::Accept, named('V')->time},
                                         {BeatEditOp::Accept, named('A')->time},
                                         {BeatEditOp::Reject, named('A')->time}};
    // Edits find their proposal by time, so they carry the proposals' own times, not the sums from
    // beatTime, which are compared only to within 1e-9.
    const EditedRecord e = ApplyBeatEdits(series, proposals, edits);
    ASSERT_FALSE(e.problem.has_value());
    EXPECT_EQ(e.intervals[100], c.intervals[100]);
    EXPECT_EQ(e.intervals[101], c.intervals[101]);
    EXPECT_EQ(e.intervals[200], a.rr[200]);
    EXPECT_EQ(e.intervals[201], a.rr[201]);
    // The later Reject overrides the Accept at the same time, so one acceptance is counted, not
    // two.
    EXPECT_EQ(e.counts.accepted, 1u);
}

}  // namespace
}  // namespace kest
