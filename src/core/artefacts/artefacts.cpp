#include "core/artefacts/artefacts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <utility>

#include "core/artefacts/other_beats.h"
#include "core/artefacts/sliding_order.h"
#include "core/base/extended.h"
#include "core/base/present_pages.h"
#include "core/base/vector_clones.h"

namespace kest {

namespace {

// Reused buffers of the decision series, so that the passes of a correction allocate once.
struct Workspace {
    LipponenSeries s;
    std::vector<double> scratch;
    SlidingScratch sliding;
    // Room for stretches of up to n intervals, taken at once.
    void Reserve(std::size_t n) {
        for (auto* v : {&s.dRR, &s.th1, &s.median, &s.mRR, &s.th2, &scratch}) v->reserve(n);
        sliding.keys.reserve(n);
    }
};

// A stretch of intervals a correction pass copied unchanged and in step: intervals
// [at, at + length) of the new series are intervals [from, from + length) of the one before.
struct CopiedRun {
    std::size_t at;
    std::size_t from;
    std::size_t length;
};

// Reused buffers of the correction passes, allocated once for all passes of a correction. The
// marks per interval or beat are zero between passes: a pass clears what it marked.
struct PassScratch {
    std::vector<std::uint8_t> mark;       // per beat and interval: what the pass does there
    std::vector<std::size_t> movedBeats;  // the beats of the new series to be moved, in order
    std::vector<std::size_t> groups;      // intervals that are not simply copied, in order
    std::vector<CopiedRun> runs;          // what the pass copied, in order
    std::vector<CopiedRun> pieces;        // scratch for the runs
    std::vector<CopiedRun> reuse;         // the stretches whose decisions are kept, in order
};

// alpha * QD of the values over the centred 91-beat window, never below
// alpha * kMinQuartileDeviation.
// Only th[from, to) is asked for.
void Thresholds(std::span<const double> absValues, std::span<double> th, Workspace& ws, std::size_t from,
                std::size_t to) {
    SlidingQuartileDeviations(absValues, kQuartileWindow / 2, th, ws.sliding, from, to);
    for (double& t : th) t = kArtefactAlpha * std::max(t, kMinQuartileDeviation);
}

// Index into a series of n values with its ends mirrored (x[-1] = x[1], x[n] = x[n-2]), clamped
// for the shortest series.
std::size_t Reflect(std::ptrdiff_t i, std::size_t n) {
    const auto last = static_cast<std::ptrdiff_t>(n) - 1;
    if (i < 0) i = -i;
    if (i > last) i = 2 * last - i;
    return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, last));
}

// The subspaces of interval k, with dRR mirrored at the ends.
double S12(std::span<const double> d, std::size_t k) {
    const std::size_t n = d.size();
    const auto i = static_cast<std::ptrdiff_t>(k);
    const double a = d[Reflect(i - 1, n)];
    const double b = d[Reflect(i + 1, n)];
    return d[k] > 0 ? std::max(a, b) : d[k] < 0 ? std::min(a, b) : 0.0;
}

double S22(std::span<const double> d, std::size_t k) {
    const std::size_t n = d.size();
    const auto i = static_cast<std::ptrdiff_t>(k);
    const double a = d[Reflect(i + 1, n)];
    const double b = d[Reflect(i + 2, n)];
    return d[k] >= 0 ? std::min(a, b) : std::max(a, b);
}

// The element-wise steps of the decision series, written so that they vectorise (KEST_VECTOR_CLONES).
// Each value is computed as by the scalar expression.

// d[i] = rr[i] - rr[i-1] and a[i] = |d[i]| for i >= 1; a[0] = |d[0]|.
KEST_VECTOR_CLONES void SuccessiveDifferences(const double* __restrict rr, double* __restrict d,
                                              double* __restrict a, std::size_t n) {
    for (std::size_t i = 1; i < n; ++i) d[i] = rr[i] - rr[i - 1];
    for (std::size_t i = 0; i < n; ++i) a[i] = std::fabs(d[i]);
}

// m[i] = rr[i] - median[i], doubled when negative (m + min(m, 0) is that exactly: m + m is 2m), and
// a[i] = |m[i]|.
KEST_VECTOR_CLONES void DeviationsFromMedians(const double* __restrict rr, const double* __restrict median,
                                              double* __restrict m, double* __restrict a, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const double v = rr[i] - median[i];
        m[i] = v + std::min(v, 0.0);
        a[i] = std::fabs(m[i]);
    }
}

KEST_VECTOR_CLONES void DivideBy(double* __restrict x, const double* __restrict by, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) x[i] /= by[i];
}

// The decision series of `rr`; the subspaces only when asked for (the decision computes the few it
// needs itself).
//
// Only the decisions on intervals [from, to) are asked for: their thresholds, and those of the
// neighbours their subspaces read, are computed; the quartile windows of the others, cut by the
// ends of `rr`, are not (the thresholds and ratios there may hold any value).
void ComputeSeries(std::span<const double> rr, Workspace& ws, bool withSubspaces = false, std::size_t from = 0,
                   std::size_t to = static_cast<std::size_t>(-1)) {
    LipponenSeries& s = ws.s;
    std::vector<double>& scratch = ws.scratch;
    const std::size_t n = rr.size();
    for (auto* v : {&s.dRR, &s.th1, &s.median, &s.mRR, &s.th2}) v->resize(n);
    if (withSubspaces) {
        s.s12.resize(n);
        s.s22.resize(n);
    }
    scratch.resize(n);
    if (n < 2) {
        std::fill(s.dRR.begin(), s.dRR.end(), 0.0);
        std::fill(s.mRR.begin(), s.mRR.end(), 0.0);
        if (withSubspaces) {
            std::fill(s.s12.begin(), s.s12.end(), 0.0);
            std::fill(s.s22.begin(), s.s22.end(), 0.0);
        }
        std::fill(s.th1.begin(), s.th1.end(), kArtefactAlpha * kMinQuartileDeviation);
        std::fill(s.th2.begin(), s.th2.end(), kArtefactAlpha * kMinQuartileDeviation);
        if (n == 1) s.median[0] = rr[0];
        return;
    }
    // Successive differences; the first interval has no predecessor and counts as no change.
    s.dRR[0] = 0;
    SuccessiveDifferences(rr.data(), s.dRR.data(), scratch.data(), n);
    // The subspaces read D two intervals either side (mirrored at the ends).
    const std::size_t thFrom = from >= 2 ? from - 2 : 0;
    const std::size_t thTo = to <= n - 2 ? to + 2 : n;
    Thresholds(scratch, s.th1, ws, thFrom, thTo);
    DivideBy(s.dRR.data(), s.th1.data(), n);

    SlidingMedians11(rr, s.median);
    DeviationsFromMedians(rr.data(), s.median.data(), s.mRR.data(), scratch.data(), n);
    Thresholds(scratch, s.th2, ws, thFrom, thTo);
    DivideBy(s.mRR.data(), s.th2.data(), n);

    if (withSubspaces) {
        for (std::size_t k = 0; k < n; ++k) {
            s.s12[k] = S12(s.dRR, k);
            s.s22[k] = S22(s.dRR, k);
        }
    }
}

// What a correction pass needs to know of a flagged interval besides its kind.
struct FlagFacts {
    double median;  ///< of its 11-beat window, ms
    double th2;     ///< ms
};

// Artefacts found in a series, with their facts, in interval order.
struct Found {
    std::vector<Artefact> artefacts;
    std::vector<FlagFacts> facts;
    void Clear() {
        artefacts.clear();
        facts.clear();
    }
    std::size_t Size() const { return artefacts.size(); }
};

#if defined(__x86_64__)
// The first i in [from, to) with |d[i]| > 1 or not |m[i]| <= 3 (to if none), four at a time while
// four are left; the rest to the caller's test, which is the same.
__attribute__((target("avx2"))) std::size_t NextCandidate(const double* d, const double* m, std::size_t from,
                                                          std::size_t to) {
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m256d one = _mm256_set1_pd(1);
    const __m256d three = _mm256_set1_pd(3);
    std::size_t i = from;
    for (; i + 4 <= to; i += 4) {
        const __m256d ad = _mm256_and_pd(_mm256_loadu_pd(d + i), magnitude);
        const __m256d am = _mm256_and_pd(_mm256_loadu_pd(m + i), magnitude);
        const int hit = _mm256_movemask_pd(
            _mm256_or_pd(_mm256_cmp_pd(ad, one, _CMP_GT_OQ), _mm256_cmp_pd(am, three, _CMP_NLE_UQ)));
        if (hit != 0) return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(hit)));
    }
    return i;
}
#endif

// The decision of the method for intervals [from, to) of `rr` (the series `s` was computed on),
// in this order: ectopic, then (for a long or short interval) extra, missed, otherwise long/short.
// The flags are appended with `offset` added to their index.
void Decide(std::span<const double> rr, const LipponenSeries& s, std::size_t from, std::size_t to,
            std::size_t offset, Found& out) {
    const std::size_t n = rr.size();
    const auto flag = [&](std::size_t i, ArtefactKind kind) {
        out.artefacts.push_back({i + offset, kind});
        out.facts.push_back({s.median[i], s.th2[i]});
    };
    for (std::size_t i = from; i < to; ++i) {
#if defined(__x86_64__)
        if (HasAvx2()) {
            i = NextCandidate(s.dRR.data(), s.mRR.data(), i, to);
            if (i == to) break;
        }
#endif
        const double d = s.dRR[i];
        const bool big = std::fabs(d) > 1;
        if (!big && std::fabs(s.mRR[i]) <= 3) continue;  // most intervals
        double s22 = 0;
        if (big) {
            const double s12 = S12(s.dRR, i);
            const bool ectopic = (d > 1 && s12 < -kEctopicC1 * d - kEctopicC2) ||
                                 (d < -1 && s12 > -kEctopicC1 * d + kEctopicC2);
            if (ectopic) {
                flag(i, ArtefactKind::Ectopic);
                continue;
            }
            s22 = S22(s.dRR, i);
        }
        const bool isLong = (d > 1 && s22 < -1) || s.mRR[i] > 3;
        const bool isShort = (d < -1 && s22 > 1) || s.mRR[i] < -3;
        if (!isLong && !isShort) continue;
        const double med = s.median[i];
        if (isShort && i + 1 < n && std::fabs(rr[i] + rr[i + 1] - med) <= s.th2[i]) {
            flag(i, ArtefactKind::Extra);
        } else if (isLong && std::fabs(rr[i] / 2.0 - med) <= s.th2[i]) {
            flag(i, ArtefactKind::Missed);
        } else {
            flag(i, ArtefactKind::LongShort);
        }
    }
}

// How far (in intervals) the decision on one interval reaches: the 91-beat QD windows of dRR
// (one interval back) and of mRR (whose 11-beat median reaches 5 further), and the subspaces.
constexpr std::size_t kDecisionReach = kQuartileWindow / 2 + kMedianWindow / 2 + 2;

// The decisions on intervals [a, b) of `rr`, appended to `out`: computed on a stretch reaching
// kDecisionReach + 1 beyond them (or to the series' ends), they are those of the whole series.
void DecideRange(std::span<const double> rr, std::size_t a, std::size_t b, Workspace& ws, Found& out) {
    constexpr std::size_t R = kDecisionReach + 1;
    const std::size_t lo = a >= R ? a - R : 0;
    const std::size_t hi = std::min(rr.size(), b + R);
    const std::span<const double> part = rr.subspan(lo, hi - lo);
    ComputeSeries(part, ws, false, a - lo, b - lo);
    Decide(part, ws.s, a - lo, b - lo, lo, out);
}

void DetectLipponen(std::span<const double> rr, Workspace& ws, Found& out, std::size_t block = kDetectionBlock) {
    out.Clear();
    const std::size_t n = rr.size();
    for (std::size_t a = 0;; a += block) {
        // The last block takes the rest when it is short, so no stretch is mostly margin.
        const std::size_t b = n - a < block + block / 2 ? n : a + block;
        DecideRange(rr, a, b, ws, out);
        if (b == n) break;
    }
}

// The detection on `rr` after a correction pass, given the detection `before` on the previous
// series and the runs of intervals the pass copied from it unchanged and in step. Where every
// interval within reach lies in one such run, the decision is the previous one; only the stretches
// around the corrections are computed again (on a stretch wide enough that its cut ends reach no
// decision kept from it). Gives what DetectLipponen gives.
void DetectAfterPass(std::span<const double> rr, std::span<const CopiedRun> runs, std::size_t previousSize,
                     const Found& before, Workspace& ws, PassScratch& pass, Found& out) {
    const std::size_t n = rr.size();
    constexpr std::size_t R = kDecisionReach + 1;
    std::vector<CopiedRun>& reuse = pass.reuse;
    reuse.clear();
    std::size_t reused = 0;
    for (const CopiedRun& run : runs) {
        const std::size_t b = run.at;
        const std::size_t e = run.at + run.length;
        // A run that reaches an end of both series keeps the same cut window there.
        const bool atStart = b == 0 && run.from == 0;
        const bool atEnd = e == n && run.from + run.length == previousSize;
        const std::size_t from = atStart ? b : b + R;
        const std::size_t to = atEnd ? e : (e >= R ? e - R : 0);
        if (to > from) {
            reuse.push_back({from, run.from + (from - b), to - from});
            reused += to - from;
        }
    }
    if (reused * 2 < n) {
        DetectLipponen(rr, ws, out);
        return;
    }
    out.Clear();
    std::size_t k = 0;  // next flag of `before`
    std::size_t a = 0;
    for (const CopiedRun& r : reuse) {
        if (r.at > a) DecideRange(rr, a, r.at, ws, out);
        // Copy the previous flags of the run, shifted to this series.
        const std::size_t lo = r.from;
        const std::size_t hi = r.from + r.length;
        while (k < before.Size() && before.artefacts[k].interval < lo) ++k;
        for (; k < before.Size() && before.artefacts[k].interval < hi; ++k) {
            out.artefacts.push_back({before.artefacts[k].interval - lo + r.at, before.artefacts[k].kind});
            out.facts.push_back(before.facts[k]);
        }
        a = r.at + r.length;
    }
    if (a < n) DecideRange(rr, a, n, ws, out);
}

void DetectThreshold(std::span<const double> rr, double thresholdMs, std::vector<Artefact>& out) {
    out.clear();
    std::vector<double> median(rr.size());
    NeighbourMedians10(rr, median);
    for (std::size_t i = 0; i < rr.size(); ++i) {
        if (std::fabs(rr[i] - median[i]) > thresholdMs) out.push_back({i, ArtefactKind::LongShort});
    }
}

IntervalOrigin Union(const IntervalOrigin& a, const IntervalOrigin& b) {
    return {std::min(a.first, b.first), std::max(a.last, b.last), true};
}

// A long/short interval is corrected as a missed beat when its halves, or as an extra beat when
// its merge with the next interval, would be normal by the long/short rule (|mRR| <= 3): an extra
// detection in a rhythm with little variability often misses the narrow extra rule by a few ms,
// and moving its beat would leave two half intervals in the record.
void ReclassifyForCorrection(std::span<const double> rr, Found& found) {
    const std::size_t n = rr.size();
    const auto normal = [&](double value, const FlagFacts& f) {
        double m = value - f.median;
        if (m < 0) m *= 2;
        return std::fabs(m) <= 3 * f.th2;
    };
    // `found` is in interval order: an Extra flag just before marks the second piece of that extra
    // beat, which the merge of the first piece mends.
    bool afterExtra = false;
    std::size_t previous = 0;
    for (std::size_t k = 0; k < found.Size(); ++k) {
        Artefact& a = found.artefacts[k];
        const FlagFacts& f = found.facts[k];
        const std::size_t j = a.interval;
        const bool secondPiece = afterExtra && previous + 1 == j;
        previous = j;
        afterExtra = a.kind == ArtefactKind::Extra;
        if (a.kind != ArtefactKind::LongShort || secondPiece) continue;
        if (rr[j] < f.median) {
            if (j + 1 < n && normal(rr[j] + rr[j + 1], f)) a.kind = ArtefactKind::Extra;
        } else if (normal(rr[j] / 2.0, f)) {
            a.kind = ArtefactKind::Missed;
        }
        afterExtra = a.kind == ArtefactKind::Extra;
    }
}

// The series of a correction, in place: intervals [base, base + size) of `rr` with their origins
// in `org` at the same places. A pass writes the new series from base - (intervals it splits) on,
// so that it never writes over an interval it has still to read.
struct Series {
    std::vector<double> rr;
    std::vector<IntervalOrigin> org;
    std::size_t base = 0;
    std::size_t size = 0;
    std::span<const double> Intervals() const { return {rr.data() + base, size}; }
};

// One correction pass of the Lipponen-Tarvainen method over the series, by the artefacts found in
// it. Beat k is the one between intervals k-1 and k (beats 0 and n are the record's ends and never
// move). Extra beats are deleted first, then missed beats inserted, then the misplaced beats moved,
// each step on the series the one before left. `pass.runs` gets the runs of intervals copied
// unchanged and in step.
void CorrectPass(Series& series, std::span<const Artefact> found, PassScratch& pass) {
    const std::size_t n = series.size;
    enum : std::uint8_t { kDelete = 1, kMove = 2, kSplit = 4, kExtra = 8 };
    // Per beat k: kDelete, kMove; per interval k: kSplit (a missed beat's interval, to be halved),
    // kExtra (the first piece of an extra beat).
    std::vector<std::uint8_t>& mark = pass.mark;
    std::vector<std::size_t>& groups = pass.groups;
    if (mark.size() < n + 1) mark.resize(n + 1, 0);
    for (const Artefact& a : found) {
        if (a.kind == ArtefactKind::Extra) mark[a.interval] |= kExtra;
    }
    // The intervals a pass does not simply copy: those split and those whose end beat is deleted
    // or moved.
    groups.clear();
    std::size_t splits = 0;
    for (const Artefact& a : found) {
        const std::size_t j = a.interval;
        switch (a.kind) {
            case ArtefactKind::Extra:
                if (j + 1 < n) {
                    mark[j + 1] |= kDelete;
                    groups.push_back(j);
                }
                break;
            case ArtefactKind::Missed:
                mark[j] |= kSplit;
                groups.push_back(j);
                ++splits;
                break;
            case ArtefactKind::Ectopic:
                // The beat before the flagged interval; for the first interval, the one after it.
                if (n >= 2) {
                    const std::size_t b = j >= 1 ? j : 1;
                    mark[b] |= kMove;
                    groups.push_back(b - 1);
                }
                break;
            case ArtefactKind::LongShort:
                // The beat that ends the flagged interval; for the last interval, the one before it.
                // The second piece of an extra beat is long or short too, but merging it mends it.
                if (n >= 2 && !(j >= 1 && (mark[j - 1] & kExtra))) {
                    const std::size_t b = j + 1 < n ? j + 1 : n - 1;
                    mark[b] |= kMove;
                    groups.push_back(b - 1);
                }
                break;
            case ArtefactKind::OtherBeat:
                // The annotated beat, which ends the flagged interval, as an ectopic beat is
                // moved; the last beat of the series is its end and stays.
                if (j + 1 < n) {
                    mark[j + 1] |= kMove;
                    groups.push_back(j);
                }
                break;
        }
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());

    // Room below the series for the intervals the splits add.
    if (splits > series.base) {
        const std::size_t base = splits + n / 64;
        series.rr.resize(base + n);
        series.org.resize(base + n);
        std::memmove(series.rr.data() + base, series.rr.data() + series.base, n * sizeof(double));
        std::memmove(series.org.data() + base, series.org.data() + series.base, n * sizeof(IntervalOrigin));
        series.base = base;
    }
    const double* rr = series.rr.data() + series.base;
    const IntervalOrigin* org = series.org.data() + series.base;
    double* nextRR = series.rr.data() + series.base - splits;
    IntervalOrigin* nextOrg = series.org.data() + series.base - splits;

    // Merges and splits: each new interval, and for each beat kept its place in the new series.
    // New interval m lies at or below old interval i + splits - (splits so far): below what is
    // still to be read.
    std::vector<std::size_t>& movedBeats = pass.movedBeats;
    std::vector<CopiedRun>& runs = pass.runs;
    movedBeats.clear();
    runs.clear();
    const auto copied = [&](std::size_t at, std::size_t from, std::size_t length) {
        if (!runs.empty() && runs.back().at + runs.back().length == at &&
            runs.back().from + runs.back().length == from) {
            runs.back().length += length;
        } else {
            runs.push_back({at, from, length});
        }
    };
    std::size_t m = 0;  // new intervals so far
    std::size_t i = 0;  // next interval of the series before the pass
    // Most intervals: kept, their end beat staying where it is.
    const auto copyTo = [&](std::size_t end) {
        if (end <= i) return;
        if (nextRR + m != rr + i) {
            std::memmove(nextRR + m, rr + i, (end - i) * sizeof(double));
            std::memmove(nextOrg + m, org + i, (end - i) * sizeof(IntervalOrigin));
        }
        copied(m, i, end - i);
        m += end - i;
        i = end;
    };
    for (const std::size_t g : groups) {
        if (g < i) continue;  // merged into the interval before it
        copyTo(g);
        const double first = rr[i];
        Extended sum = first;
        IntervalOrigin o = org[i];
        bool splitIt = (mark[i] & kSplit) != 0;
        std::size_t e = i + 1;
        while (e < n && (mark[e] & kDelete)) {
            sum += rr[e];
            o = Union(o, org[e]);
            splitIt = splitIt || (mark[e] & kSplit) != 0;
            ++e;
        }
        const bool merged = e > i + 1;
        const bool moveEnd = e < n && (mark[e] & kMove);
        if (splitIt) {
            const auto half = static_cast<double>(sum / 2);
            IntervalOrigin h = o;
            h.changed = true;
            for (int piece = 0; piece < 2; ++piece) {
                nextRR[m] = half;
                nextOrg[m] = h;
                ++m;
            }
        } else {
            nextRR[m] = merged ? static_cast<double>(sum) : first;
            if (!merged) copied(m, i, 1);
            if (merged) o.changed = true;
            nextOrg[m] = o;
            ++m;
        }
        if (moveEnd) movedBeats.push_back(m);
        i = e;
    }
    copyTo(n);
    for (const std::size_t g : groups) {
        mark[g] = 0;
        mark[g + 1] = 0;
    }
    for (const Artefact& a : found) mark[a.interval] = 0;
    series.base -= splits;
    series.size = m;

    // Moves: each moved beat goes to the midpoint of its neighbours' places after the merges and
    // splits (not their moved places), so the order of the moves does not matter.
    if (movedBeats.empty()) return;
    // The intervals on either side of a moved beat, each once, in order; their new values from
    // the values before any move.
    struct NewValue {
        std::size_t interval;
        double value;
        IntervalOrigin origin;
    };
    std::vector<NewValue> changed;
    changed.reserve(2 * movedBeats.size());
    for (std::size_t t = 0; t < movedBeats.size(); ++t) {
        const std::size_t beatIndex = movedBeats[t];
        const bool beforeMoves = t > 0 && movedBeats[t - 1] + 1 == beatIndex;  // beat beatIndex - 1
        const bool afterMoves = t + 1 < movedBeats.size() && movedBeats[t + 1] == beatIndex + 1;
        // Interval beatIndex - 1 (between beats beatIndex - 1 and beatIndex), unless the beat
        // before, which moves too, took it already; then interval beatIndex, if there is one.
        for (std::size_t k = beatIndex - 1; k <= beatIndex && k < m; ++k) {
            if (k + 1 == beatIndex && beforeMoves) continue;
            const bool startMoves = k + 1 == beatIndex ? beforeMoves : true;  // beat k
            const bool endMoves = k + 1 == beatIndex ? true : afterMoves;     // beat k+1
            const double x = nextRR[k];
            Extended v;
            IntervalOrigin o = nextOrg[k];
            if (startMoves && endMoves) {
                v = (static_cast<Extended>(nextRR[k - 1]) + nextRR[k + 1]) / 2;
                o = Union(Union(o, nextOrg[k - 1]), nextOrg[k + 1]);
            } else if (startMoves) {
                v = (static_cast<Extended>(nextRR[k - 1]) + x) / 2;
                o = Union(o, nextOrg[k - 1]);
            } else {
                v = (static_cast<Extended>(x) + nextRR[k + 1]) / 2;
                o = Union(o, nextOrg[k + 1]);
            }
            const auto value = static_cast<double>(v);
            // A beat moved to where it was (equal neighbours) leaves the interval as it was.
            if (value != x) changed.push_back({k, value, o});
        }
    }
    // The changed intervals leave the runs of copies.
    std::vector<CopiedRun>& pieces = pass.pieces;
    pieces.clear();
    std::size_t c = 0;
    for (const CopiedRun& run : runs) {
        const std::size_t end = run.at + run.length;
        while (c < changed.size() && changed[c].interval < run.at) ++c;
        std::size_t at = run.at;
        for (; c < changed.size() && changed[c].interval < end; ++c) {
            const std::size_t k = changed[c].interval;
            if (k > at) pieces.push_back({at, run.from + (at - run.at), k - at});
            at = k + 1;
        }
        if (end > at) pieces.push_back({at, run.from + (at - run.at), end - at});
    }
    runs.swap(pieces);
    for (const NewValue& v : changed) {
        nextRR[v.interval] = v.value;
        nextOrg[v.interval] = v.origin;
    }
}

// Threshold filter: each flagged interval becomes the linear interpolation, by interval number,
// of the nearest unflagged intervals on either side (the nearest one alone at the record's ends).
void CorrectByInterpolation(std::span<const double> rr, std::span<const Artefact> found,
                            ArtefactCorrection& c) {
    const std::size_t n = rr.size();
    c.intervals.assign(rr.begin(), rr.end());
    c.origin.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        c.origin[i] = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i), false};
    }
    std::vector<std::uint8_t> bad(n, 0);
    for (const Artefact& a : found) {
        bad[a.interval] = 1;
        // An other beat's two intervals, as the filter flags both of an ectopic beat.
        if (a.kind == ArtefactKind::OtherBeat && a.interval + 1 < n) bad[a.interval + 1] = 1;
    }
    if (std::find(bad.begin(), bad.end(), 0) == bad.end()) return;  // nothing to interpolate from
    for (std::size_t i = 0; i < n;) {
        if (!bad[i]) {
            ++i;
            continue;
        }
        std::size_t e = i;
        while (e < n && bad[e]) ++e;
        // Run [i, e) of flagged intervals between the clean intervals i-1 and e (if any).
        const bool hasLeft = i > 0;
        const bool hasRight = e < n;
        for (std::size_t k = i; k < e; ++k) {
            Extended v;
            if (hasLeft && hasRight) {
                const Extended a = rr[i - 1];
                const Extended b = rr[e];
                v = a + (b - a) * static_cast<Extended>(k - (i - 1)) / static_cast<Extended>(e - (i - 1));
            } else {
                v = hasLeft ? rr[i - 1] : rr[e];
            }
            c.intervals[k] = static_cast<double>(v);
            c.origin[k] = {static_cast<std::uint32_t>(hasLeft ? i - 1 : k),
                           static_cast<std::uint32_t>(hasRight ? e : k), true};
        }
        i = e;
    }
}

}  // namespace

LipponenSeries ComputeLipponenSeries(std::span<const double> rr) {
    Workspace ws;
    ComputeSeries(rr, ws, true);
    return std::move(ws.s);
}

namespace {

// The stretches [begin, end) between the gaps.
template <typename F>
void ForEachStretch(std::size_t n, std::span<const std::size_t> gaps, F&& f) {
    std::size_t begin = 0;
    for (const std::size_t g : gaps) {
        if (g <= begin || g >= n) continue;
        f(begin, g);
        begin = g;
    }
    if (begin < n || n == 0) f(begin, n);
}

std::vector<Artefact> DetectStretch(std::span<const double> rr, const ArtefactOptions& options,
                                   std::size_t block, Workspace& ws, Found& found);
ArtefactCorrection CorrectStretch(std::span<const double> rr, const ArtefactOptions& options,
                                  std::span<const Artefact> otherBeats);

// The longest stretch a search `block` intervals at a time decides at once: a block, the rest when
// it is short, and their margins.
std::size_t LongestStretch(std::size_t block) { return block + block / 2 + 2 * (kDecisionReach + 1); }

}  // namespace

struct ArtefactWorkspace::Buffers {
    Workspace ws;
    Found found;
};

ArtefactWorkspace::ArtefactWorkspace() : buffers_(std::make_unique<Buffers>()) {}
ArtefactWorkspace::~ArtefactWorkspace() = default;
ArtefactWorkspace::ArtefactWorkspace(ArtefactWorkspace&&) noexcept = default;
ArtefactWorkspace& ArtefactWorkspace::operator=(ArtefactWorkspace&&) noexcept = default;

void ArtefactWorkspace::Reserve(std::size_t block) { buffers_->ws.Reserve(LongestStretch(block)); }

std::vector<Artefact> DetectArtefacts(std::span<const double> rr, const ArtefactOptions& options,
                                      std::span<const std::size_t> gaps) {
    return DetectArtefactsInBlocks(rr, options, gaps, kDetectionBlock);
}

std::vector<Artefact> DetectArtefactsInBlocks(std::span<const double> rr, const ArtefactOptions& options,
                                              std::span<const std::size_t> gaps, std::size_t block,
                                              ArtefactWorkspace* workspace) {
    block = std::max<std::size_t>(block, 1);
    std::optional<ArtefactWorkspace> own;
    ArtefactWorkspace::Buffers& buffers = workspace != nullptr ? *workspace->buffers_ : *own.emplace().buffers_;
    if (gaps.empty()) return DetectStretch(rr, options, block, buffers.ws, buffers.found);
    std::vector<Artefact> out;
    ForEachStretch(rr.size(), gaps, [&](std::size_t b, std::size_t e) {
        for (Artefact a : DetectStretch(rr.subspan(b, e - b), options, block, buffers.ws, buffers.found)) {
            a.interval += b;
            out.push_back(a);
        }
    });
    return out;
}

ArtefactCorrection CorrectArtefacts(std::span<const double> rr, const ArtefactOptions& options,
                                    std::span<const std::size_t> gaps, std::span<const Artefact> otherBeats) {
    if (gaps.empty()) return CorrectStretch(rr, options, otherBeats);
    ArtefactCorrection all;
    std::vector<Artefact> others;
    ForEachStretch(rr.size(), gaps, [&](std::size_t b, std::size_t e) {
        others.clear();
        for (Artefact a : otherBeats) {
            if (a.interval < b || a.interval >= e) continue;
            a.interval -= b;
            others.push_back(a);
        }
        ArtefactCorrection c = CorrectStretch(rr.subspan(b, e - b), options, others);
        const auto offset = static_cast<std::uint32_t>(b);
        all.intervals.insert(all.intervals.end(), c.intervals.begin(), c.intervals.end());
        for (IntervalOrigin o : c.origin) {
            o.first += offset;
            o.last += offset;
            all.origin.push_back(o);
        }
        for (Artefact a : c.artefacts) {
            a.interval += b;
            all.artefacts.push_back(a);
        }
        all.changedIntervals += c.changedIntervals;
        all.passes = std::max(all.passes, c.passes);
        all.remaining += c.remaining;
    });
    all.counts = CountArtefacts(all.artefacts);
    return all;
}

std::vector<std::size_t> CorrectedGaps(const ArtefactCorrection& c, std::span<const std::size_t> gaps) {
    std::vector<std::size_t> out;
    std::size_t i = 0;
    for (const std::size_t g : gaps) {
        while (i < c.origin.size() && c.origin[i].first < g) ++i;
        out.push_back(i);
    }
    return out;
}

namespace {

std::vector<Artefact> DetectStretch(std::span<const double> rr, const ArtefactOptions& options,
                                   std::size_t block, Workspace& ws, Found& found) {
    std::vector<Artefact> out;
    if (options.method == ArtefactMethod::Threshold) {
        DetectThreshold(rr, options.thresholdMs, out);
    } else {
        DetectLipponen(rr, ws, found, block);
        out.assign(found.artefacts.begin(), found.artefacts.end());
    }
    return out;
}

}  // namespace

std::size_t ArtefactCounts::Total() const {
    std::size_t t = 0;
    for (const std::size_t c : byKind) t += c;
    return t;
}

ArtefactCounts CountArtefacts(std::span<const Artefact> artefacts) {
    ArtefactCounts c;
    for (const Artefact& a : artefacts) ++c.byKind[static_cast<std::size_t>(a.kind)];
    return c;
}

namespace {

ArtefactCorrection CorrectStretch(std::span<const double> rr, const ArtefactOptions& options,
                                  std::span<const Artefact> otherBeats) {
    ArtefactCorrection c;
    if (options.method == ArtefactMethod::Threshold) {
        DetectThreshold(rr, options.thresholdMs, c.artefacts);
        if (!otherBeats.empty()) {
            c.artefacts = JoinOtherBeats(c.artefacts, otherBeats, ArtefactMethod::Threshold, rr.size());
        }
        CorrectByInterpolation(rr, c.artefacts, c);
        c.passes = c.artefacts.empty() ? 0 : 1;
        std::vector<Artefact> left;
        DetectThreshold(c.intervals, options.thresholdMs, left);
        c.remaining = left.size();
    } else {
        Workspace ws;
        Found found;
        Found next;
        PassScratch pass;
        DetectLipponen(rr, ws, found);
        // The series with room below it for the splits of the first pass at least (each flag
        // splits one interval at most), its pages made present at once.
        Series series;
        const std::size_t n = rr.size();
        series.base = found.Size() == 0 ? 0 : found.Size() + n / 64;
        series.size = n;
        series.rr.reserve(series.base + n);
        MakePresent(series.rr.data(), series.base + n);
        series.rr.resize(series.base);
        series.rr.insert(series.rr.end(), rr.begin(), rr.end());
        series.org.reserve(series.base + n);
        MakePresent(series.org.data(), series.base + n);
        series.org.resize(series.base);
        for (std::size_t i = 0; i < n; ++i) {
            series.org.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i), false});
        }
        std::size_t previous = std::numeric_limits<std::size_t>::max();
        // Each pass corrects what it found, as long as it found fewer artefacts than the pass
        // before; the count strictly falls, so the passes end. The other beats go with the first
        // pass (they are beats of the record as read) and count for none: the passes after it
        // are the method's alone.
        while ((found.Size() != 0 || (c.passes == 0 && !otherBeats.empty())) && found.Size() < previous &&
               c.passes < kMaxCorrectionPasses) {
            previous = found.Size();
            // Detection of the next pass reuses this one's decisions where nothing changed: with
            // the facts of the flags as they were found.
            const Found detected = found;
            ReclassifyForCorrection(series.Intervals(), found);
            if (c.passes == 0 && !otherBeats.empty()) {
                // CorrectPass reads no facts: the joined list alone is what it corrects.
                found.artefacts = JoinOtherBeats(found.artefacts, otherBeats, ArtefactMethod::Lipponen, n);
            }
            for (const Artefact& a : found.artefacts) {
                Artefact named = a;
                named.interval = series.org[series.base + a.interval].first;
                c.artefacts.push_back(named);
            }
            const std::size_t before = series.size;
            CorrectPass(series, found.artefacts, pass);
            ++c.passes;
            DetectAfterPass(series.Intervals(), pass.runs, before, detected, ws, pass, next);
            std::swap(found, next);
        }
        // The series to the front of its buffers (an empty series may have none: memmove is not
        // given a null pointer even for no bytes).
        if (series.size != 0) {
            std::memmove(series.rr.data(), series.rr.data() + series.base, series.size * sizeof(double));
            std::memmove(series.org.data(), series.org.data() + series.base,
                         series.size * sizeof(IntervalOrigin));
        }
        series.rr.resize(series.size);
        series.org.resize(series.size);
        c.intervals = std::move(series.rr);
        c.origin = std::move(series.org);
        c.remaining = found.Size();
        std::stable_sort(c.artefacts.begin(), c.artefacts.end(),
                         [](const Artefact& a, const Artefact& b) { return a.interval < b.interval; });
    }
    c.counts = CountArtefacts(c.artefacts);
    for (const IntervalOrigin& o : c.origin) c.changedIntervals += o.changed ? 1 : 0;
    return c;
}

}  // namespace

}  // namespace kest
