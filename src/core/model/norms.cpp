/*
 * Turns a measured value into a norm level by walking up one row of thresholds.
 */
#include "core/model/norms.h"

#include <cmath>
#include <stdexcept>

namespace kest {

std::uint8_t NormLevel(std::uint16_t row, double value) {
    if (row >= NormThresholds.size()) {
        throw std::out_of_range("NormLevel: norm row must be 0, 1 or 2");
    }
    // Without this exit a NaN would end the loop at once with level 1, since NaN > x is false.
    if (std::isnan(value)) {
        return 0;
    }
    const auto& thresholds = NormThresholds[row];
    for (std::uint8_t k = 1; k <= thresholds.size(); ++k) {
        // float -> double widening is exact, so this compares the two real numbers.
        if (!(value > static_cast<double>(thresholds[k - 1]))) {
            return k;
        }
    }
    return 9;
}

std::uint8_t NormLevelReversed(std::uint16_t row, double value) {
    const std::uint8_t level = NormLevel(row, value);
    // SDNN 60 has level 6, so it becomes 4.
    return level == 0 ? 0 : static_cast<std::uint8_t>(10 - level);
}

}  // namespace kest
