#include "cli/no_diagnosis_text.h"

#include <cmath>
#include <vector>

#include "core/reading/decimal_value.h"

namespace kest::cli {

namespace {

std::string Count(std::size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + (n == 1 ? one : many);
}

// The gap the windows span: the record's only one, or the longest of several (to the ms).
std::string Gaps(const NoDiagnosis& d) {
    if (d.gaps == 0) return {};
    const std::string seconds = FormatShortest(std::round(d.longestGapSeconds * 1000) / 1000) + " s";
    return d.gaps == 1 ? " (of " + seconds + ")" : " (the longest of " + std::to_string(d.gaps) + " gaps is " + seconds + ")";
}

}  // namespace

std::string NoDiagnosisText(const NoDiagnosis& d) {
    if (d.windows == 0) {
        return "the record is shorter than one window of " + std::to_string(kWindowLength) + " intervals";
    }
    if (d.spanGap == d.windows) {
        return (d.windows == 1 ? "its only window spans a gap" : "all " + std::to_string(d.windows) + " windows span a gap") +
               Gaps(d) + ", so none is averaged";
    }
    std::vector<std::string> why;
    if (d.spanGap != 0) why.push_back(Count(d.spanGap, " spans a gap", " span a gap") + Gaps(d));
    if (d.degenerate != 0) why.push_back(Count(d.degenerate, " has an undefined factor", " have an undefined factor"));
    if (d.fewRuns != 0) {
        const std::string runs = " fewer than " + std::to_string(kMinStationaryRuns) + " runs";
        why.push_back(Count(d.fewRuns, " has" + runs, " have" + runs));
    }
    if (why.empty()) return "no window is stationary";
    if (d.windows == 1) {
        // "1 has an undefined factor" becomes "it has an undefined factor".
        return "its only window is not stationary: it" + why.front().substr(why.front().find(' '));
    }
    std::string s = "none of the " + std::to_string(d.windows) + " windows is stationary: ";
    for (std::size_t i = 0; i < why.size(); ++i) {
        s += (i == 0 ? "" : ", ") + why[i];
    }
    return s;
}

}  // namespace kest::cli
