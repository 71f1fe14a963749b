#pragma once

#include <cstdint>
#include <span>

#include "core/indices/index_value.h"

namespace kest {

/// Template length of the sample entropy.
inline constexpr std::size_t kSampleEntropyM = 2;
/// Tolerance of the sample entropy as a fraction of SDNN.
inline constexpr double kSampleEntropyTolerance = 0.2;

/// Matching pairs of templates: the N-2 templates x[i..i+1] and x[i..i+2], i = 0..N-3, each pair
/// counted once, no template with itself; two templates match when every coordinate differs by
/// strictly less than r (the Chebyshev distance).
struct TemplateMatches {
    std::uint64_t m = 0;      ///< B: pairs of length-2 templates that match
    std::uint64_t mPlus1 = 0; ///< A: pairs of length-3 templates that match
};

/// Counts the matching pairs exactly, without comparing every pair: the templates are swept in the
/// order of their first value, so the candidates are those whose first value lies within r, and
/// running counts over the ranks of the other values answer each query: a Fenwick tree for length
/// 2; for length 3 a Fenwick tree over the second value's rank with counts by the third value's
/// rank in each node (dense rows for at most 2048 distinct values, as records in whole ms or on a
/// device clock have; sorted sparse ones beyond), or a scan of the candidates where that is less
/// work.
TemplateMatches CountTemplateMatches(std::span<const double> x, double r);

/// Sample entropy -ln(A/B) with m = 2 and r = 0.2 SDNN (J. S. Richman, J. R. Moorman, Am. J.
/// Physiol. Heart Circ. Physiol. 278:H2039-H2049, 2000) of RR intervals (ms). Undefined below four
/// intervals, for a constant series, and when A or B is zero.
IndexValue SampleEntropy(std::span<const double> rr);

}  // namespace kest
