/*
 * Sorts a profile of three norm levels into one of eight classes and measures how far it lies
 * inside that class. DecideClass picks the class from the side of each split; ProfileScore then
 * sums the distances to that class's reference levels through ClassScore, and ClassPercent relates
 * the sum to the class's largest score. Class 0 passes through as a score and a percentage of 0.
 */
#include "core/model/classes.h"

#include <cstdlib>
#include <stdexcept>

namespace kest {

namespace {

bool InRange(std::uint8_t level) { return level >= 1 && level <= 9; }

std::uint8_t ReferenceLevel(std::uint8_t index) {
    if (index < 1 || index > BoundaryLevels.size()) {
        throw std::out_of_range("ClassScore: boundary index must be 1, 2 or 3");
    }
    return BoundaryLevels[index - 1];
}

}  // namespace

std::uint8_t DecideClass(std::uint8_t nMean, std::uint8_t nSDNN, std::uint8_t nb1) {
    if (!InRange(nMean) || !InRange(nSDNN) || !InRange(nb1)) {
        return 0;
    }
    // nb1 splits one level higher than the other two factors.
    const bool mean = nMean >= 5;
    const bool sdnn = nSDNN >= 5;
    const bool b1 = nb1 >= 6;
    if (sdnn) {
        if (b1) return mean ? 1 : 2;
        return mean ? 3 : 4;
    }
    if (b1) return mean ? 8 : 7;
    return mean ? 6 : 5;
}

std::uint8_t ClassScore(std::uint8_t nMean, std::uint8_t iMean, std::uint8_t nSDNN,
                        std::uint8_t iSDNN, std::uint8_t nb1, std::uint8_t ib1) {
    const int score = std::abs(int{nMean} - int{ReferenceLevel(iMean)}) +
                      std::abs(int{nSDNN} - int{ReferenceLevel(iSDNN)}) +
                      std::abs(int{nb1} - int{ReferenceLevel(ib1)});
    return static_cast<std::uint8_t>(score);
}

std::uint8_t ProfileScore(const LevelProfile& levels, std::uint8_t functionalClass) {
    if (functionalClass < 1 || functionalClass > 8) {
        return 0;
    }
    // Levels 9, 9 and 9 in class 1 are measured from 4, 4 and 5, which gives 5 + 5 + 4 = 14, the
    // class maximum.
    const BoundaryIndices& idx = ClassBoundaryIndices[functionalClass];
    return ClassScore(levels.nMean, idx.iMean, levels.nSDNN, idx.iSDNN, levels.nb1, idx.ib1);
}

Extended ClassPercent(std::uint8_t functionalClass, std::uint8_t score) {
    if (functionalClass < 1 || functionalClass > 8) {
        return 0;
    }
    // The cast comes before the division, so a score of 7 in class 2 gives about 53.85, not 53.
    return static_cast<Extended>(std::int32_t{score} * 100) / MaxClassScore[functionalClass];
}

}  // namespace kest
