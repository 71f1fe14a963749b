#pragma once

#include <array>
#include <cstdint>

namespace kest {

/// Rows of the norm table.
enum NormRow : std::uint16_t { kRowMean = 0, kRowSDNN = 1, kRowB1 = 2 };

/// Norm thresholds as 32-bit floats: row 0 Mean (ms), row 1 SDNN (ms), row 2 b1; each row rises.
inline constexpr std::array<std::array<float, 8>, 3> NormThresholds = {{
    {508.1406f, 579.7188f, 679.0937f, 739.9375f, 860.0937f, 931.8594f, 1095.1562f, 1376.1719f},
    {10.6318f, 18.1796f, 29.8266f, 36.7118f, 54.5742f, 66.5294f, 96.3117f, 149.9248f},
    {0.0416f, 0.3504f, 0.6181f, 0.7166f, 0.8457f, 0.888f, 0.9404f, 0.9722f},
}};

/// Level 1..9 on a rising scale: 1 + the number of thresholds of `row` that `value` exceeds.
/// A NaN gets 0 (no level); a row outside 0..2 throws std::out_of_range.
std::uint8_t NormLevel(std::uint16_t row, double value);

/// Level 1..9 on a falling scale: 10 - NormLevel(row, value); a NaN gets 0.
std::uint8_t NormLevelReversed(std::uint16_t row, double value);

}  // namespace kest
