#include "results_grid.h"

#include <cmath>

#include "number_format.h"

namespace kest {

namespace {

std::string Factor(Extended value, int width, int precision, std::string_view sep) {
    if (!std::isfinite(value)) {
        return std::string(kNoValue);
    }
    return FormatFixed(value, width, precision, sep);
}

}  // namespace

std::array<std::string, kGridColumns> GridRowCells(const WindowResult& w, std::string_view sep) {
    std::array<std::string, kGridColumns> c;
    c[0] = FormatInt(w.number);
    c[1] = FormatInt(w.functionalClass);
    c[2] = FormatInt(w.score);
    c[3] = FormatFixed(w.percent, 3, 1, sep);
    if (w.functionalClass != 0) {
        c[4] = FormatInt(w.levels.nSDNN);
        c[5] = FormatInt(w.levels.nb1);
        c[6] = FormatInt(w.levels.nMean);
    }
    c[7] = Factor(w.factors.SDNN, 4, 0, sep);
    c[8] = Factor(w.factors.b1, 4, 3, sep);
    c[9] = Factor(w.factors.Mean, 4, 0, sep);
    c[10] = FormatInt(w.runs);
    if (w.stationary) {
        c[10] += kStationaryMark;
    } else if (w.spansGap) {
        c[10] += kGapMark;
    }
    return c;
}

}  // namespace kest
