#include "app/no_diagnosis_ru.h"

#include <cmath>
#include <vector>

#include "core/reading/decimal_value.h"

namespace kest::app {

namespace {

std::string N(std::size_t n) { return std::to_string(n); }

// The gap the windows span, to the ms: the record's only one, or the longest of several.
std::string Gaps(const NoDiagnosis& d, const std::string& decimalSeparator) {
    if (d.gaps == 0) return {};
    std::string seconds = FormatShortest(std::round(d.longestGapSeconds * 1000) / 1000);
    if (const std::size_t point = seconds.find('.'); point != std::string::npos) {
        seconds.replace(point, 1, decimalSeparator);
    }
    return (d.gaps == 1 ? "; разрыв — " : "; самый длинный разрыв — ") + seconds + " с";
}

std::string GapsEnglish(const NoDiagnosis& d, const std::string& decimalSeparator) {
    if (d.gaps == 0) return {};
    std::string seconds = FormatShortest(std::round(d.longestGapSeconds * 1000) / 1000);
    if (const std::size_t point = seconds.find('.'); point != std::string::npos) {
        seconds.replace(point, 1, decimalSeparator);
    }
    return (d.gaps == 1 ? "; the gap is " : "; the longest gap is ") + seconds + " s";
}

std::string NoDiagnosisTextEnglish(const NoDiagnosis& d, const std::string& decimalSeparator) {
    const std::string head = "No diagnosis: ";
    if (d.windows == 0) {
        return head + "the record is shorter than one window (" + N(kWindowLength) + " intervals)";
    }
    if (d.spanGap == d.windows) {
        return head + (d.windows == 1 ? "the only window spans" : "all " + N(d.windows) + " windows span") +
               " a gap in the record" + GapsEnglish(d, decimalSeparator);
    }
    std::vector<std::string> why;
    if (d.spanGap != 0) why.push_back(N(d.spanGap) + " with a gap in the record");
    if (d.degenerate != 0) why.push_back(N(d.degenerate) + " with an undefined factor");
    if (d.fewRuns != 0) why.push_back(N(d.fewRuns) + " with fewer than " + std::to_string(kMinStationaryRuns) + " runs");
    std::string s = head + (d.windows == 1 ? "the only window is not stationary" : "no window is stationary");
    if (!why.empty()) {
        s += " (of " + N(d.windows) + ": ";
        for (std::size_t i = 0; i < why.size(); ++i) {
            s += (i == 0 ? "" : ", ") + why[i];
        }
        s += ')';
    }
    return s + (d.spanGap != 0 ? GapsEnglish(d, decimalSeparator) : std::string());
}

}  // namespace

std::string NoDiagnosisTextRu(const NoDiagnosis& d, const std::string& decimalSeparator) {
    const std::string head = "Заключения нет: ";
    if (d.windows == 0) {
        return head + "запись короче одной выборки (" + N(kWindowLength) + " интервалов)";
    }
    // The counts stand in parentheses, so that no word has to agree with a number.
    if (d.spanGap == d.windows) {
        return head + (d.windows == 1 ? "единственная выборка содержит" : "все выборки (" + N(d.windows) + ") содержат") +
               " разрыв записи" + Gaps(d, decimalSeparator);
    }
    std::vector<std::string> why;
    if (d.spanGap != 0) why.push_back("с разрывом записи — " + N(d.spanGap));
    if (d.degenerate != 0) why.push_back("с неопределённым показателем — " + N(d.degenerate));
    if (d.fewRuns != 0) why.push_back("меньше " + std::to_string(kMinStationaryRuns) + " серий — " + N(d.fewRuns));
    std::string s = head + (d.windows == 1 ? "единственная выборка не стационарна" : "ни одна выборка не стационарна");
    if (!why.empty()) {
        s += " (из " + N(d.windows) + ": ";
        for (std::size_t i = 0; i < why.size(); ++i) {
            s += (i == 0 ? "" : ", ") + why[i];
        }
        s += ')';
    }
    return s + (d.spanGap != 0 ? Gaps(d, decimalSeparator) : std::string());
}

std::string NoDiagnosisText(const NoDiagnosis& d, const std::string& decimalSeparator, Language language) {
    return language == Language::English ? NoDiagnosisTextEnglish(d, decimalSeparator)
                                         : NoDiagnosisTextRu(d, decimalSeparator);
}

}  // namespace kest::app
