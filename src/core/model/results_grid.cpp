/*
 * Builds the text of one window's row in the results grid. GridRowCells starts from empty strings
 * and calls AppendGridCell for each column index, which selects the matching value of the window
 * and appends its text. The case numbers therefore have to stay in step with the order of
 * GridHeaders.
 */
#include "core/model/results_grid.h"

#include <charconv>
#include <cmath>

#include "core/base/number_format.h"

namespace kest {

namespace {

// A 64-bit integer takes at most 20 characters with its sign, so the buffer always suffices and
// the error code needs no check.
void AppendInt(std::string& out, std::int64_t v) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// NaN and both infinities become the marker, which is not padded to the width.
void AppendFactor(std::string& out, Extended value, int width, int precision, std::string_view sep) {
    if (!std::isfinite(value)) {
        out += kNoValue;
        return;
    }
    AppendFixed(out, value, width, precision, sep);
}

}  // namespace

void AppendGridCell(std::string& out, const WindowResult& w, std::size_t column, std::string_view sep) {
    switch (column) {
        case 0:
            AppendInt(out, w.number);
            return;
        case 1:
            AppendInt(out, w.functionalClass);
            return;
        case 2:
            AppendInt(out, w.score);
            return;
        case 3:
            AppendFixed(out, w.percent, 3, 1, sep);
            return;
        case 4:
        case 5:
        case 6:
            // A window without a class has no levels: the cells stay empty.
            if (w.functionalClass != 0) {
                AppendInt(out, column == 4 ? w.levels.nSDNN : column == 5 ? w.levels.nb1 : w.levels.nMean);
            }
            return;
        case 7:
            AppendFactor(out, w.factors.SDNN, 4, 0, sep);
            return;
        case 8:
            AppendFactor(out, w.factors.b1, 4, 3, sep);
            return;
        case 9:
            AppendFactor(out, w.factors.Mean, 4, 0, sep);
            return;
        case 10:
            AppendInt(out, w.runs);
            // The stationary mark takes precedence: a window with both flags set shows no gap
            // mark.
            if (w.stationary) {
                out += kStationaryMark;
            } else if (w.spansGap) {
                out += kGapMark;
            }
            return;
        // A column past 10 appends nothing.
        default:
            return;
    }
}

std::array<std::string, kGridColumns> GridRowCells(const WindowResult& w, std::string_view sep) {
    std::array<std::string, kGridColumns> c;
    for (std::size_t i = 0; i < c.size(); ++i) {
        AppendGridCell(c[i], w, i, sep);
    }
    return c;
}

}  // namespace kest
