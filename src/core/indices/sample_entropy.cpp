#include "core/indices/sample_entropy.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <vector>

#include "core/indices/time_domain.h"

namespace kest {

namespace {

// Most distinct values for the count table of rank pairs (2048^2 counts, 16 MiB); whole-ms
// intervals of 250-2300 ms stay below it.
constexpr std::size_t kMaxTableValues = 2048;

constexpr std::size_t LowBit(std::size_t i) { return i & (~i + 1); }

class Fenwick {
public:
    explicit Fenwick(std::size_t n) : t_(n + 1, 0) {}
    void Add(std::size_t i, std::int64_t v) {
        for (++i; i < t_.size(); i += LowBit(i)) t_[i] += v;
    }
    /// Sum of the counts at 0..i-1.
    std::int64_t Prefix(std::size_t i) const {
        std::int64_t s = 0;
        for (; i > 0; i -= LowBit(i)) s += t_[i];
        return s;
    }

private:
    std::vector<std::int64_t> t_;
};

// Counts of (y, z) rank pairs, 0 <= y, z < distinct, as pairs are added and removed, summed over
// rectangles of ranks. A Fenwick tree over y whose nodes hold counts by z: dense rows when the
// ranks are few (a rectangle is a few contiguous row sums), else for each node only the z that
// will ever reach it, sorted, under a Fenwick tree of their own (the pairs are known in advance).
class RankPairCounts {
public:
    RankPairCounts(std::size_t distinct, std::span<const std::uint32_t> ys, std::span<const std::uint32_t> zs)
        : distinct_(distinct), dense_(distinct <= kMaxTableValues) {
        while ((std::size_t{1} << levels_) <= distinct) ++levels_;
        if (dense_) {
            rows_.assign((distinct + 1) * distinct, 0);
            return;
        }
        begin_.assign(distinct + 2, 0);
        for (const std::uint32_t y : ys) {
            for (std::size_t node = y + std::size_t{1}; node <= distinct; node += LowBit(node)) ++begin_[node + 1];
        }
        for (std::size_t node = 0; node <= distinct; ++node) begin_[node + 1] += begin_[node];
        keys_.resize(begin_[distinct + 1]);
        std::vector<std::size_t> fill(begin_.begin(), begin_.end() - 1);
        for (std::size_t k = 0; k < ys.size(); ++k) {
            for (std::size_t node = ys[k] + std::size_t{1}; node <= distinct; node += LowBit(node)) {
                keys_[fill[node]++] = zs[k];
            }
        }
        length_.assign(distinct + 1, 0);
        for (std::size_t node = 1; node <= distinct; ++node) {
            const auto first = keys_.begin() + static_cast<std::ptrdiff_t>(begin_[node]);
            const auto last = keys_.begin() + static_cast<std::ptrdiff_t>(begin_[node + 1]);
            std::sort(first, last);
            length_[node] = static_cast<std::size_t>(std::unique(first, last) - first);
        }
        // Node `node`'s tree at counts_[begin_[node] + node + 1 ..]: one slot more per node than
        // its keys, for the 1-based indexing.
        counts_.assign(keys_.size() + distinct + 1, 0);
    }

    void Add(std::size_t y, std::size_t z, std::int32_t v) {
        for (std::size_t node = y + 1; node <= distinct_; node += LowBit(node)) {
            if (dense_) {
                rows_[node * distinct_ + z] += v;
                continue;
            }
            const std::uint32_t* keys = keys_.data() + begin_[node];
            std::int32_t* bit = counts_.data() + begin_[node] + node;
            const std::size_t n = length_[node];
            for (std::size_t k = static_cast<std::size_t>(std::lower_bound(keys, keys + n, z) - keys) + 1; k <= n;
                 k += LowBit(k)) {
                bit[k] += v;
            }
        }
    }

    /// Pairs with y in yFrom..yTo and z in zFrom..zTo.
    std::int64_t Count(std::size_t yFrom, std::size_t yTo, std::size_t zFrom, std::size_t zTo) const {
        return Prefix(yTo + 1, zFrom, zTo) - Prefix(yFrom, zFrom, zTo);
    }

    /// A measure of the work of Count over `cols` z ranks, in candidate comparisons.
    std::size_t QueryCost(std::size_t cols) const {
        return dense_ ? levels_ * cols / 2 : levels_ * levels_ * 4;
    }

private:
    // Pairs with y in 0..y-1 and z in zFrom..zTo.
    std::int64_t Prefix(std::size_t y, std::size_t zFrom, std::size_t zTo) const {
        std::int64_t sum = 0;
        for (std::size_t node = y; node > 0; node -= LowBit(node)) {
            if (dense_) {
                const std::int32_t* row = rows_.data() + node * distinct_;
                std::int32_t rowSum = 0;
                for (std::size_t z = zFrom; z <= zTo; ++z) rowSum += row[z];
                sum += rowSum;
                continue;
            }
            const std::uint32_t* keys = keys_.data() + begin_[node];
            const std::int32_t* bit = counts_.data() + begin_[node] + node;
            const std::size_t n = length_[node];
            const auto below = [&](std::size_t k) {
                std::int64_t s = 0;
                for (; k > 0; k -= LowBit(k)) s += bit[k];
                return s;
            };
            const auto from = static_cast<std::size_t>(std::lower_bound(keys, keys + n, zFrom) - keys);
            const auto to = static_cast<std::size_t>(std::upper_bound(keys, keys + n, zTo) - keys);
            sum += below(to) - below(from);
        }
        return sum;
    }

    std::size_t distinct_;
    bool dense_;
    std::size_t levels_ = 1;
    std::vector<std::int32_t> rows_;     // dense: row per node, a count per z
    std::vector<std::size_t> begin_;     // sparse: where each node's keys start
    std::vector<std::size_t> length_;    // sparse: each node's distinct keys
    std::vector<std::uint32_t> keys_;    // sparse: each node's z, sorted
    std::vector<std::int32_t> counts_;   // sparse: each node's Fenwick tree over its keys
};

}  // namespace

TemplateMatches CountTemplateMatches(std::span<const double> x, double r) {
    TemplateMatches result;
    if (x.size() < kSampleEntropyM + 2 || !(r > 0)) return result;
    const std::size_t count = x.size() - kSampleEntropyM;  // templates

    // Ranks of the values among the distinct values, from one sort of the positions.
    std::vector<std::uint32_t> byValue(x.size());
    std::iota(byValue.begin(), byValue.end(), 0u);
    std::sort(byValue.begin(), byValue.end(), [&](std::uint32_t a, std::uint32_t b) { return x[a] < x[b]; });
    std::vector<double> values;
    std::vector<std::uint32_t> rank(x.size());
    for (const std::uint32_t i : byValue) {
        if (values.empty() || x[i] != values.back()) values.push_back(x[i]);
        rank[i] = static_cast<std::uint32_t>(values.size() - 1);
    }
    const std::size_t distinct = values.size();
    // For each value, the ranks of the values within r of it: |v - u| < r, evaluated as the
    // definition states, holds on a run of ranks [lo, hi] that moves up with the value.
    std::vector<std::uint32_t> lo(distinct), hi(distinct);
    for (std::size_t v = 0, a = 0, b = 0; v < distinct; ++v) {
        while (!(std::fabs(values[a] - values[v]) < r)) ++a;
        if (b < v) b = v;
        while (b + 1 < distinct && std::fabs(values[b + 1] - values[v]) < r) ++b;
        lo[v] = static_cast<std::uint32_t>(a);
        hi[v] = static_cast<std::uint32_t>(b);
    }

    // Templates in the order of their first value's rank (a counting sort).
    std::vector<std::uint32_t> start(distinct + 1, 0);
    for (std::size_t i = 0; i < count; ++i) ++start[rank[i] + 1];
    for (std::size_t v = 0; v < distinct; ++v) start[v + 1] += start[v];
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[start[rank[i]]++] = static_cast<std::uint32_t>(i);

    // The length-3 counts: (second, third) rank pairs of the candidates.
    std::vector<std::uint32_t> seconds(count), thirds(count);
    for (std::size_t i = 0; i < count; ++i) {
        seconds[i] = rank[i + 1];
        thirds[i] = rank[i + 2];
    }
    RankPairCounts pairs(distinct, seconds, thirds);

    Fenwick second(distinct);
    std::size_t front = 0;
    for (std::size_t q = 0; q < count; ++q) {
        const std::uint32_t i = order[q];
        const std::uint32_t r0 = rank[i], r1 = rank[i + 1], r2 = rank[i + 2];
        // The candidates: the templates before this one in the sweep whose first value is within r.
        for (; rank[order[front]] < lo[r0]; ++front) {
            const std::uint32_t j = order[front];
            second.Add(rank[j + 1], -1);
            pairs.Add(rank[j + 1], rank[j + 2], -1);
        }
        result.m += static_cast<std::uint64_t>(second.Prefix(hi[r1] + std::size_t{1}) - second.Prefix(lo[r1]));
        // Length 3: the rectangle of the counts, or a scan of the candidates, whichever is less
        // work; both count the same pairs.
        if (pairs.QueryCost(hi[r2] - lo[r2] + std::size_t{1}) <= q - front) {
            result.mPlus1 += static_cast<std::uint64_t>(pairs.Count(lo[r1], hi[r1], lo[r2], hi[r2]));
        } else {
            for (std::size_t p = front; p < q; ++p) {
                const std::uint32_t j = order[p];
                result.mPlus1 += std::fabs(x[j + 1] - x[i + 1]) < r && std::fabs(x[j + 2] - x[i + 2]) < r;
            }
        }
        second.Add(r1, 1);
        pairs.Add(r1, r2, 1);
    }
    return result;
}

IndexValue SampleEntropy(std::span<const double> rr) {
    if (rr.size() < kSampleEntropyM + 2) return IndexValue::None(Undefined::TooShort);
    const double sdnn = SampleSD(rr);
    if (sdnn == 0) return IndexValue::None(Undefined::ConstantSeries);
    const TemplateMatches matches = CountTemplateMatches(rr, kSampleEntropyTolerance * sdnn);
    if (matches.m == 0 || matches.mPlus1 == 0) return IndexValue::None(Undefined::NoMatches);
    return IndexValue::Of(-std::log(static_cast<double>(matches.mPlus1) / static_cast<double>(matches.m)));
}

}  // namespace kest
