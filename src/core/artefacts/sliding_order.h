#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kest {

/// Buffers the sliding order statistics reuse from one call to the next.
struct SlidingScratch {
    std::vector<std::uint32_t> keys;
    std::vector<std::uint32_t> counts;
    std::vector<std::uint64_t> bits;
    /// Whether small keys may be kept in vector registers where the processor has AVX2; off, they
    /// are counted as on a processor without it (the same numbers: tests compare the two).
    bool vectorLanes = true;
};

/// Quartile deviation (Q3 - Q1) / 2 of the values x[i-half .. i+half] (cut to the series) for each
/// i, into `qd`; quartiles interpolated linearly between the order statistics around (m-1)/4 and
/// 3(m-1)/4 of the m values. Values that are multiples of a power of two fraction of a unit (whole
/// or half ms, say) are keyed as whole numbers: small keys kept in order in vector registers where
/// the processor has AVX2, others counted per key; other values are kept in a sorted window. All
/// give the same numbers to the bit. The values must be finite and non-negative.
/// Only qd[from, to) is asked for: the others may be left with any value (the windows are still
/// slid over the whole series).
void SlidingQuartileDeviations(std::span<const double> x, std::size_t half, std::span<double> qd,
                               SlidingScratch& scratch, std::size_t from = 0,
                               std::size_t to = static_cast<std::size_t>(-1));

/// Median of x[i-5 .. i+5] (cut to the series; an even count takes the mean of the middle pair)
/// for each i, into `median`.
void SlidingMedians11(std::span<const double> x, std::span<double> median);

/// Median of the neighbours x[i-5 .. i+5] of each x[i], x[i] itself left out (cut to the series;
/// an even count takes the mean of the middle pair; NaN for a series of one value).
void NeighbourMedians10(std::span<const double> x, std::span<double> median);

}  // namespace kest
