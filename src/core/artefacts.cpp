#include "artefacts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "extended.h"

namespace kest {

namespace {

// A sorted copy of the values in a sliding window. The windows are short (11 or 91 values), so a
// sorted array whose step moves only the values between the one leaving and the one arriving beats
// any tree; no value is ever sorted again.
class SortedWindow {
public:
    explicit SortedWindow(std::size_t capacity) { v_.reserve(capacity); }

    void Insert(double x) { v_.insert(std::upper_bound(v_.begin(), v_.end(), x), x); }
    void Erase(double x) { v_.erase(std::lower_bound(v_.begin(), v_.end(), x)); }

    // Erase(out) then Insert(in), moving only the values ranked between them.
    void Replace(double out, double in) {
        double* b = v_.data();
        const std::size_t m = v_.size();
        std::size_t p = static_cast<std::size_t>(std::lower_bound(b, b + m, out) - b);
        if (in > out) {
            while (p + 1 < m && b[p + 1] < in) {
                b[p] = b[p + 1];
                ++p;
            }
        } else {
            while (p > 0 && b[p - 1] > in) {
                b[p] = b[p - 1];
                --p;
            }
        }
        b[p] = in;
    }

    // Linear interpolation between the order statistics around (m - 1) * q/4, q = 1 or 3; the
    // position's fraction is a multiple of 1/4, so it is exact.
    double Quartile(std::size_t q) const {
        const std::size_t scaled = (v_.size() - 1) * q;
        const std::size_t lo = scaled / 4;
        const double frac = static_cast<double>(scaled % 4) / 4.0;
        return frac == 0 ? v_[lo] : v_[lo] + frac * (v_[lo + 1] - v_[lo]);
    }

    // Middle value; the mean of the middle two for an even count (a window cut by the record's end).
    double Median() const {
        const std::size_t m = v_.size();
        return m % 2 == 1 ? v_[m / 2] : (v_[m / 2 - 1] + v_[m / 2]) / 2.0;
    }

    // Median of the window without one of its values `x` (which must be in it).
    double MedianWithout(double x) const {
        const std::size_t m = v_.size();
        if (m == 1) return std::numeric_limits<double>::quiet_NaN();
        // Of the m-1 others, the middle ranks k1 <= k2; skipping x's rank p shifts ranks >= p by 1.
        const std::size_t p =
            static_cast<std::size_t>(std::lower_bound(v_.begin(), v_.end(), x) - v_.begin());
        const std::size_t others = m - 1;
        const std::size_t k1 = (others - 1) / 2;
        const std::size_t k2 = others / 2;
        const double a = v_[k1 >= p ? k1 + 1 : k1];
        const double b = v_[k2 >= p ? k2 + 1 : k2];
        return k1 == k2 ? a : (a + b) / 2.0;
    }

private:
    std::vector<double> v_;
};

// Calls f(i, window) for i = 0..n-1 with `window` holding x[i-h .. i+h] cut to the record.
template <typename F>
void SlideCentred(std::span<const double> x, std::size_t h, F&& f) {
    const std::size_t n = x.size();
    SortedWindow w(2 * h + 1);
    for (std::size_t j = 0; j <= h && j < n; ++j) w.Insert(x[j]);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            const bool in = i + h < n;
            const bool out = i > h;
            if (in && out) {
                w.Replace(x[i - h - 1], x[i + h]);
            } else if (in) {
                w.Insert(x[i + h]);
            } else if (out) {
                w.Erase(x[i - h - 1]);
            }
        }
        f(i, w);
    }
}

double ThresholdOf(double q1, double q3) {
    return kArtefactAlpha * std::max((q3 - q1) / 2.0, kMinQuartileDeviation);
}

// Largest key of the counting path: values up to 32767.5 ms in steps of 0.5 ms.
constexpr double kMaxCountedKey = 65535;

// The order statistic of one rank in a window held as counts per key: the key of that rank and
// how many values lie below it. Each window step moves the rank by at most one, so the cursor
// moves by a few keys.
struct RankCursor {
    std::uint32_t key = 0;
    std::size_t below = 0;

    void Added(std::uint32_t k) { below += k < key ? 1 : 0; }
    void Removed(std::uint32_t k) { below -= k < key ? 1 : 0; }
    void Seek(std::size_t rank, const std::uint32_t* count) {
        while (rank < below) below -= count[--key];
        while (rank >= below + count[key]) below += count[key++];
    }
    // Key of rank + 1, given that the cursor sits on `rank`.
    std::uint32_t NextKey(std::size_t rank, const std::uint32_t* count) const {
        if (rank + 1 < below + count[key]) return key;
        std::uint32_t k = key + 1;
        while (count[k] == 0) ++k;
        return k;
    }
};

// The quartile deviations over the centred windows by counting, for values that are multiples of
// 0.5 ms (whole-ms records, and their half-ms medians): the same order statistics, and so the
// same thresholds to the bit, as SortedWindow gives, without moving any values. False (and `th`
// untouched) when some value is not such a multiple.
bool CountedThresholds(std::span<const double> x, std::span<double> th,
                       std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& count) {
    const std::size_t n = x.size();
    keys.resize(n);
    std::uint32_t maxKey = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double k = x[i] * 2.0;
        if (!(k >= 0 && k <= kMaxCountedKey) || k != std::floor(k)) return false;
        keys[i] = static_cast<std::uint32_t>(k);
        maxKey = std::max(maxKey, keys[i]);
    }
    // One empty key above the largest stops NextKey's scan.
    count.assign(static_cast<std::size_t>(maxKey) + 2, 0);
    const std::uint32_t* c = count.data();
    const std::size_t h = kQuartileWindow / 2;
    RankCursor q1, q3;
    std::size_t m = 0;
    const auto add = [&](std::uint32_t k) {
        ++count[k];
        ++m;
        q1.Added(k);
        q3.Added(k);
    };
    const auto remove = [&](std::uint32_t k) {
        --count[k];
        --m;
        q1.Removed(k);
        q3.Removed(k);
    };
    for (std::size_t j = 0; j <= h && j < n; ++j) add(keys[j]);
    const auto quartile = [&](RankCursor& q, std::size_t quarter) {
        const std::size_t scaled = (m - 1) * quarter;
        const std::size_t rank = scaled / 4;
        q.Seek(rank, c);
        const double lo = q.key / 2.0;
        const std::size_t rest = scaled % 4;
        if (rest == 0) return lo;
        const double hi = q.NextKey(rank, c) / 2.0;
        return lo + static_cast<double>(rest) / 4.0 * (hi - lo);
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            if (i + h < n) add(keys[i + h]);
            if (i > h) remove(keys[i - h - 1]);
        }
        const double a = quartile(q1, 1);
        const double b = quartile(q3, 3);
        th[i] = ThresholdOf(a, b);
    }
    return true;
}

// alpha * QD of x over the centred 91-beat window, never below alpha * kMinQuartileDeviation.
void Thresholds(std::span<const double> absValues, std::span<double> th,
                std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& count) {
    if (CountedThresholds(absValues, th, keys, count)) return;
    SlideCentred(absValues, kQuartileWindow / 2, [&](std::size_t i, const SortedWindow& w) {
        th[i] = ThresholdOf(w.Quartile(1), w.Quartile(3));
    });
}

// Index into a series of n values with its ends mirrored (x[-1] = x[1], x[n] = x[n-2]), clamped
// for the shortest series.
std::size_t Reflect(std::ptrdiff_t i, std::size_t n) {
    const auto last = static_cast<std::ptrdiff_t>(n) - 1;
    if (i < 0) i = -i;
    if (i > last) i = 2 * last - i;
    return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, last));
}

// The median of the centred 11 beats of each interval. Inside the record the window always holds
// 11 values: a fixed sorted array, whose step finds both ranks by counting (no branches) and moves
// only the values between them; the windows cut by the record's ends go through SortedWindow.
void SlidingMedian11(std::span<const double> rr, std::span<double> median) {
    constexpr std::size_t h = kMedianWindow / 2;
    const std::size_t n = rr.size();
    if (n < kMedianWindow + 1) {
        SlideCentred(rr, h, [&](std::size_t i, const SortedWindow& w) { median[i] = w.Median(); });
        return;
    }
    {
        SortedWindow w(kMedianWindow);
        for (std::size_t j = 0; j < h; ++j) w.Insert(rr[j]);
        for (std::size_t i = 0; i < h; ++i) {
            w.Insert(rr[i + h]);
            median[i] = w.Median();
        }
        SortedWindow e(kMedianWindow);
        for (std::size_t j = n - h; j < n; ++j) e.Insert(rr[j]);
        for (std::size_t i = n; i-- > n - h;) {
            e.Insert(rr[i - h]);
            median[i] = e.Median();
        }
    }
    std::array<double, kMedianWindow> w;
    std::copy(rr.begin(), rr.begin() + kMedianWindow, w.begin());
    std::sort(w.begin(), w.end());
    median[h] = w[h];
    for (std::size_t i = h + 1; i + h < n; ++i) {
        const double out = rr[i - h - 1];
        const double in = rr[i + h];
        std::size_t p = 0;  // first place of `out`
        std::size_t q = 0;  // values below `in`
        for (std::size_t k = 0; k < kMedianWindow; ++k) {
            p += w[k] < out ? 1 : 0;
            q += w[k] < in ? 1 : 0;
        }
        if (q > p) {
            for (std::size_t k = p; k + 1 < q; ++k) w[k] = w[k + 1];
            w[q - 1] = in;
        } else {
            for (std::size_t k = p; k > q; --k) w[k] = w[k - 1];
            w[q] = in;
        }
        median[i] = w[h];
    }
}

// Reused buffers of the decision series, so that the passes of a correction allocate once.
struct Workspace {
    LipponenSeries s;
    std::vector<double> scratch;
    std::vector<std::uint32_t> keys;
    std::vector<std::uint32_t> count;
};

void ComputeSeries(std::span<const double> rr, Workspace& ws) {
    LipponenSeries& s = ws.s;
    std::vector<double>& scratch = ws.scratch;
    const std::size_t n = rr.size();
    for (auto* v : {&s.dRR, &s.th1, &s.median, &s.mRR, &s.th2, &s.s12, &s.s22}) v->resize(n);
    scratch.resize(n);
    if (n < 2) {
        std::fill(s.dRR.begin(), s.dRR.end(), 0.0);
        std::fill(s.mRR.begin(), s.mRR.end(), 0.0);
        std::fill(s.s12.begin(), s.s12.end(), 0.0);
        std::fill(s.s22.begin(), s.s22.end(), 0.0);
        std::fill(s.th1.begin(), s.th1.end(), kArtefactAlpha * kMinQuartileDeviation);
        std::fill(s.th2.begin(), s.th2.end(), kArtefactAlpha * kMinQuartileDeviation);
        if (n == 1) s.median[0] = rr[0];
        return;
    }
    // Successive differences; the first interval has no predecessor and counts as no change.
    s.dRR[0] = 0;
    for (std::size_t i = 1; i < n; ++i) s.dRR[i] = rr[i] - rr[i - 1];
    for (std::size_t i = 0; i < n; ++i) scratch[i] = std::fabs(s.dRR[i]);
    Thresholds(scratch, s.th1, ws.keys, ws.count);
    for (std::size_t i = 0; i < n; ++i) s.dRR[i] /= s.th1[i];

    SlidingMedian11(rr, s.median);
    for (std::size_t i = 0; i < n; ++i) {
        const double m = rr[i] - s.median[i];
        s.mRR[i] = m < 0 ? 2.0 * m : m;
        scratch[i] = std::fabs(s.mRR[i]);
    }
    Thresholds(scratch, s.th2, ws.keys, ws.count);
    for (std::size_t i = 0; i < n; ++i) s.mRR[i] /= s.th2[i];

    // Subspaces, with dRR mirrored at the ends.
    const auto d = [&](std::ptrdiff_t i) { return s.dRR[Reflect(i, n)]; };
    for (std::size_t k = 0; k < n; ++k) {
        const auto i = static_cast<std::ptrdiff_t>(k);
        const double x = s.dRR[k];
        s.s12[k] = x > 0 ? std::max(d(i - 1), d(i + 1)) : x < 0 ? std::min(d(i - 1), d(i + 1)) : 0.0;
        s.s22[k] = x >= 0 ? std::min(d(i + 1), d(i + 2)) : std::max(d(i + 1), d(i + 2));
    }
}

// The decision of the method for each interval, in this order: ectopic, then (for a long or short
// interval) extra, missed, otherwise long/short.
void Decide(std::span<const double> rr, const LipponenSeries& s, std::vector<Artefact>& out) {
    out.clear();
    const std::size_t n = rr.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double d = s.dRR[i];
        if (std::fabs(d) > 1) {
            const bool ectopic = (d > 1 && s.s12[i] < -kEctopicC1 * d - kEctopicC2) ||
                                 (d < -1 && s.s12[i] > -kEctopicC1 * d + kEctopicC2);
            if (ectopic) {
                out.push_back({i, ArtefactKind::Ectopic});
                continue;
            }
        }
        const bool isLong = (d > 1 && s.s22[i] < -1) || s.mRR[i] > 3;
        const bool isShort = (d < -1 && s.s22[i] > 1) || s.mRR[i] < -3;
        if (!isLong && !isShort) continue;
        const double med = s.median[i];
        if (isShort && i + 1 < n && std::fabs(rr[i] + rr[i + 1] - med) <= s.th2[i]) {
            out.push_back({i, ArtefactKind::Extra});
        } else if (isLong && std::fabs(rr[i] / 2.0 - med) <= s.th2[i]) {
            out.push_back({i, ArtefactKind::Missed});
        } else {
            out.push_back({i, ArtefactKind::LongShort});
        }
    }
}

void DetectLipponen(std::span<const double> rr, Workspace& ws, std::vector<Artefact>& out) {
    ComputeSeries(rr, ws);
    Decide(rr, ws.s, out);
}

void DetectThreshold(std::span<const double> rr, double thresholdMs, std::vector<Artefact>& out) {
    out.clear();
    SlideCentred(rr, kThresholdNeighbours, [&](std::size_t i, const SortedWindow& w) {
        const double med = w.MedianWithout(rr[i]);
        if (std::fabs(rr[i] - med) > thresholdMs) out.push_back({i, ArtefactKind::LongShort});
    });
}

IntervalOrigin Union(const IntervalOrigin& a, const IntervalOrigin& b) {
    return {std::min(a.first, b.first), std::max(a.last, b.last), true};
}

// One correction pass of the Lipponen-Tarvainen method over `rr` with origins `org`, by the
// artefacts found in it. Beat k is the one between intervals k-1 and k (beats 0 and n are the
// record's ends and never move). Extra beats are deleted first, then missed beats inserted, then
// the misplaced beats moved, each step on the series the one before left.
// A long/short interval is corrected as a missed beat when its halves, or as an extra beat when
// its merge with the next interval, would be normal by the long/short rule (|mRR| <= 3): an extra
// detection in a rhythm with little variability often misses the narrow extra rule by a few ms,
// and moving its beat would leave two half intervals in the record.
void ReclassifyForCorrection(std::span<const double> rr, const LipponenSeries& s,
                             std::vector<Artefact>& found) {
    const std::size_t n = rr.size();
    const auto normal = [&](double value, std::size_t i) {
        double m = value - s.median[i];
        if (m < 0) m *= 2;
        return std::fabs(m) <= 3 * s.th2[i];
    };
    // `found` is in interval order: an Extra flag just before marks the second piece of that extra
    // beat, which the merge of the first piece mends.
    bool afterExtra = false;
    std::size_t previous = 0;
    for (Artefact& a : found) {
        const std::size_t j = a.interval;
        const bool secondPiece = afterExtra && previous + 1 == j;
        previous = j;
        afterExtra = a.kind == ArtefactKind::Extra;
        if (a.kind != ArtefactKind::LongShort || secondPiece) continue;
        if (rr[j] < s.median[j]) {
            if (j + 1 < n && normal(rr[j] + rr[j + 1], j)) a.kind = ArtefactKind::Extra;
        } else if (normal(rr[j] / 2.0, j)) {
            a.kind = ArtefactKind::Missed;
        }
        afterExtra = a.kind == ArtefactKind::Extra;
    }
}

void CorrectPass(std::vector<double>& rr, std::vector<IntervalOrigin>& org,
                 std::span<const Artefact> found, std::vector<double>& nextRR,
                 std::vector<IntervalOrigin>& nextOrg) {
    const std::size_t n = rr.size();
    enum : std::uint8_t { kDelete = 1, kMove = 2 };
    std::vector<std::uint8_t> beat(n + 1, 0);
    std::vector<std::uint8_t> split(n, 0);
    std::vector<std::uint8_t> extra(n, 0);
    for (const Artefact& a : found) {
        if (a.kind == ArtefactKind::Extra) extra[a.interval] = 1;
    }
    for (const Artefact& a : found) {
        const std::size_t j = a.interval;
        switch (a.kind) {
            case ArtefactKind::Extra:
                if (j + 1 < n) beat[j + 1] |= kDelete;
                break;
            case ArtefactKind::Missed:
                split[j] = 1;
                break;
            case ArtefactKind::Ectopic:
                // The beat before the flagged interval; for the first interval, the one after it.
                if (n >= 2) beat[j >= 1 ? j : 1] |= kMove;
                break;
            case ArtefactKind::LongShort:
                // The beat that ends the flagged interval; for the last interval, the one before it.
                // The second piece of an extra beat is long or short too, but merging it mends it.
                if (n >= 2 && !(j >= 1 && extra[j - 1])) beat[j + 1 < n ? j + 1 : n - 1] |= kMove;
                break;
        }
    }

    // Merges and splits: each new interval, and for each beat kept its place in the new series.
    nextRR.clear();
    nextOrg.clear();
    std::vector<std::uint8_t> moveAfter;  // per new beat: to be moved
    moveAfter.reserve(n + n / 8 + 2);
    moveAfter.push_back(0);  // the record's start
    for (std::size_t i = 0; i < n;) {
        Extended sum = rr[i];
        IntervalOrigin o = org[i];
        bool splitIt = split[i] != 0;
        std::size_t e = i + 1;
        while (e < n && (beat[e] & kDelete)) {
            sum += rr[e];
            o = Union(o, org[e]);
            splitIt = splitIt || split[e] != 0;
            ++e;
        }
        const bool merged = e > i + 1;
        const bool moveEnd = e < n && (beat[e] & kMove);
        if (splitIt) {
            const auto half = static_cast<double>(sum / 2);
            IntervalOrigin h = o;
            h.changed = true;
            nextRR.push_back(half);
            nextOrg.push_back(h);
            moveAfter.push_back(0);
            nextRR.push_back(half);
            nextOrg.push_back(h);
        } else {
            nextRR.push_back(merged ? static_cast<double>(sum) : rr[i]);
            if (merged) o.changed = true;
            nextOrg.push_back(o);
        }
        moveAfter.push_back(moveEnd ? 1 : 0);
        i = e;
    }
    moveAfter.back() = 0;  // the record's end

    // Moves: each moved beat goes to the midpoint of its neighbours' places after the merges and
    // splits (not their moved places), so the order of the moves does not matter.
    const std::size_t m = nextRR.size();
    bool anyMove = false;
    for (std::size_t k = 1; k < m; ++k) anyMove = anyMove || moveAfter[k] != 0;
    if (!anyMove) return;
    std::vector<double> moved(m);
    std::vector<IntervalOrigin> movedOrg(m);
    for (std::size_t i = 0; i < m; ++i) {
        const bool startMoves = moveAfter[i] != 0;      // beat i
        const bool endMoves = moveAfter[i + 1] != 0;    // beat i+1
        const Extended x = nextRR[i];
        IntervalOrigin o = nextOrg[i];
        Extended v = x;
        if (startMoves && endMoves) {
            v = (static_cast<Extended>(nextRR[i - 1]) + nextRR[i + 1]) / 2;
            o = Union(Union(o, nextOrg[i - 1]), nextOrg[i + 1]);
        } else if (startMoves) {
            v = (static_cast<Extended>(nextRR[i - 1]) + x) / 2;
            o = Union(o, nextOrg[i - 1]);
        } else if (endMoves) {
            v = (x + nextRR[i + 1]) / 2;
            o = Union(o, nextOrg[i + 1]);
        }
        moved[i] = static_cast<double>(v);
        // A beat moved to where it was (equal neighbours) leaves the interval as it was.
        movedOrg[i] = moved[i] == nextRR[i] ? nextOrg[i] : o;
    }
    nextRR.swap(moved);
    nextOrg.swap(movedOrg);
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
    if (found.size() == n) return;  // nothing to interpolate from
    std::vector<std::uint8_t> bad(n, 0);
    for (const Artefact& a : found) bad[a.interval] = 1;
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
    ComputeSeries(rr, ws);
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

std::vector<Artefact> DetectStretch(std::span<const double> rr, const ArtefactOptions& options);
ArtefactCorrection CorrectStretch(std::span<const double> rr, const ArtefactOptions& options);

}  // namespace

std::vector<Artefact> DetectArtefacts(std::span<const double> rr, const ArtefactOptions& options,
                                      std::span<const std::size_t> gaps) {
    if (gaps.empty()) return DetectStretch(rr, options);
    std::vector<Artefact> out;
    ForEachStretch(rr.size(), gaps, [&](std::size_t b, std::size_t e) {
        for (Artefact a : DetectStretch(rr.subspan(b, e - b), options)) {
            a.interval += b;
            out.push_back(a);
        }
    });
    return out;
}

ArtefactCorrection CorrectArtefacts(std::span<const double> rr, const ArtefactOptions& options,
                                    std::span<const std::size_t> gaps) {
    if (gaps.empty()) return CorrectStretch(rr, options);
    ArtefactCorrection all;
    ForEachStretch(rr.size(), gaps, [&](std::size_t b, std::size_t e) {
        ArtefactCorrection c = CorrectStretch(rr.subspan(b, e - b), options);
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

std::vector<Artefact> DetectStretch(std::span<const double> rr, const ArtefactOptions& options) {
    std::vector<Artefact> out;
    if (options.method == ArtefactMethod::Threshold) {
        DetectThreshold(rr, options.thresholdMs, out);
    } else {
        Workspace ws;
        DetectLipponen(rr, ws, out);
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

ArtefactCorrection CorrectStretch(std::span<const double> rr, const ArtefactOptions& options) {
    ArtefactCorrection c;
    if (options.method == ArtefactMethod::Threshold) {
        DetectThreshold(rr, options.thresholdMs, c.artefacts);
        CorrectByInterpolation(rr, c.artefacts, c);
        c.passes = c.artefacts.empty() ? 0 : 1;
    } else {
        Workspace ws;
        std::vector<Artefact> found;
        DetectLipponen(rr, ws, found);
        c.intervals.assign(rr.begin(), rr.end());
        c.origin.resize(rr.size());
        for (std::size_t i = 0; i < rr.size(); ++i) {
            c.origin[i] = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i), false};
        }
        std::vector<double> nextRR;
        std::vector<IntervalOrigin> nextOrg;
        std::size_t previous = std::numeric_limits<std::size_t>::max();
        // Each pass corrects what it found, as long as it found fewer artefacts than the pass
        // before; the count strictly falls, so the passes end.
        while (!found.empty() && found.size() < previous && c.passes < kMaxCorrectionPasses) {
            previous = found.size();
            ReclassifyForCorrection(c.intervals, ws.s, found);
            for (const Artefact& a : found) c.artefacts.push_back({c.origin[a.interval].first, a.kind});
            CorrectPass(c.intervals, c.origin, found, nextRR, nextOrg);
            c.intervals.swap(nextRR);
            c.origin.swap(nextOrg);
            ++c.passes;
            DetectLipponen(c.intervals, ws, found);
        }
        std::stable_sort(c.artefacts.begin(), c.artefacts.end(),
                         [](const Artefact& a, const Artefact& b) { return a.interval < b.interval; });
    }
    c.counts = CountArtefacts(c.artefacts);
    for (const IntervalOrigin& o : c.origin) c.changedIntervals += o.changed ? 1 : 0;
    return c;
}

}  // namespace

}  // namespace kest
