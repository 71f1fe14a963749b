#pragma once

#include <array>
#include <cstdint>

#include "core/base/extended.h"

namespace kest {

/// The three norm levels of a profile, each 1..9 (0: no level).
struct LevelProfile {
    std::uint8_t nMean = 0;
    std::uint8_t nSDNN = 0;
    std::uint8_t nb1 = 0;
    friend bool operator==(const LevelProfile&, const LevelProfile&) = default;
};

/// Reference levels, addressed by the boundary indices 1..3 (element 0 is index 1).
inline constexpr std::array<std::uint8_t, 3> BoundaryLevels = {4, 5, 6};

/// Largest expression score of each functional class; element 0 stands for "no class".
inline constexpr std::array<std::uint8_t, 9> MaxClassScore = {0, 14, 13, 15, 14, 13, 14, 12, 13};

/// Boundary indices (1..3 into BoundaryLevels) of one class, for nMean, nSDNN and nb1.
struct BoundaryIndices {
    std::uint8_t iMean;
    std::uint8_t iSDNN;
    std::uint8_t ib1;
};

/// Boundary indices by class; element 0 (no class) is unused.
inline constexpr std::array<BoundaryIndices, 9> ClassBoundaryIndices = {{
    {0, 0, 0},
    {1, 1, 2},
    {2, 1, 2},
    {1, 1, 3},
    {2, 1, 3},
    {2, 2, 3},
    {1, 2, 3},
    {2, 2, 2},
    {1, 2, 2},
}};

/// Functional class 1..8 from the sides of the three levels; 0 if a level lies outside 1..9.
std::uint8_t DecideClass(std::uint8_t nMean, std::uint8_t nSDNN, std::uint8_t nb1);

/// City-block distance of the levels from the reference levels that the indices (1..3) select.
/// Throws std::out_of_range for an index outside 1..3.
std::uint8_t ClassScore(std::uint8_t nMean, std::uint8_t iMean, std::uint8_t nSDNN,
                        std::uint8_t iSDNN, std::uint8_t nb1, std::uint8_t ib1);

/// Expression score of a profile within its class (the class's boundary indices); 0 for class 0.
std::uint8_t ProfileScore(const LevelProfile& levels, std::uint8_t functionalClass);

/// Expression in per cent: score*100 / MaxClassScore[class] in extended precision; 0 for class 0.
Extended ClassPercent(std::uint8_t functionalClass, std::uint8_t score);

}  // namespace kest
