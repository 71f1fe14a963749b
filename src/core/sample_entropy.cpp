#include "sample_entropy.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "time_domain.h"

namespace kest {

namespace {

// Most distinct values for the count table of rank pairs (2048^2 counts, 16 MiB); whole-ms
// intervals of 250-2300 ms stay below it.
constexpr std::size_t kMaxTableValues = 2048;

class Fenwick {
public:
    explicit Fenwick(std::size_t n) : t_(n + 1, 0) {}
    void Add(std::size_t i, std::int64_t v) {
        for (++i; i < t_.size(); i += i & (~i + 1)) t_[i] += v;
    }
    /// Sum of the counts at 0..i-1.
    std::int64_t Prefix(std::size_t i) const {
        std::int64_t s = 0;
        for (; i > 0; i -= i & (~i + 1)) s += t_[i];
        return s;
    }

private:
    std::vector<std::int64_t> t_;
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

    // The length-3 count table: a Fenwick tree over the second value's rank whose nodes are rows
    // of counts by the third value's rank, so a rectangle of ranks is a few row sums.
    const bool table = distinct <= kMaxTableValues;
    std::vector<std::int32_t> rows(table ? (distinct + 1) * distinct : 0, 0);
    const auto tableAdd = [&](std::size_t y, std::size_t z, std::int32_t v) {
        for (++y; y <= distinct; y += y & (~y + 1)) rows[y * distinct + z] += v;
    };
    // Counts at second ranks 0..y-1 and third ranks zFrom..zTo.
    const auto tablePrefix = [&](std::size_t y, std::size_t zFrom, std::size_t zTo) {
        std::int64_t sum = 0;
        for (; y > 0; y -= y & (~y + 1)) {
            const std::int32_t* row = rows.data() + y * distinct;
            std::int32_t rowSum = 0;
            for (std::size_t z = zFrom; z <= zTo; ++z) rowSum += row[z];
            sum += rowSum;
        }
        return sum;
    };
    std::size_t levels = 1;
    while ((std::size_t{1} << levels) <= distinct) ++levels;

    Fenwick second(distinct);
    std::size_t front = 0;
    for (std::size_t q = 0; q < count; ++q) {
        const std::uint32_t i = order[q];
        const std::uint32_t r0 = rank[i], r1 = rank[i + 1], r2 = rank[i + 2];
        // The candidates: the templates before this one in the sweep whose first value is within r.
        for (; rank[order[front]] < lo[r0]; ++front) {
            const std::uint32_t j = order[front];
            second.Add(rank[j + 1], -1);
            if (table) tableAdd(rank[j + 1], rank[j + 2], -1);
        }
        result.m += static_cast<std::uint64_t>(second.Prefix(hi[r1] + std::size_t{1}) - second.Prefix(lo[r1]));
        // Length 3: row sums of the table, or a scan of the candidates, whichever is less work;
        // both count the same pairs.
        const std::size_t cols = hi[r2] - lo[r2] + std::size_t{1};
        if (table && levels * cols <= 2 * (q - front)) {
            const std::int64_t within = tablePrefix(hi[r1] + std::size_t{1}, lo[r2], hi[r2]) -
                                        tablePrefix(lo[r1], lo[r2], hi[r2]);
            result.mPlus1 += static_cast<std::uint64_t>(within);
        } else {
            for (std::size_t p = front; p < q; ++p) {
                const std::uint32_t j = order[p];
                result.mPlus1 += std::fabs(x[j + 1] - x[i + 1]) < r && std::fabs(x[j + 2] - x[i + 2]) < r;
            }
        }
        second.Add(r1, 1);
        if (table) tableAdd(r1, r2, 1);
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
