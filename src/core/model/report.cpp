/*
 * Builds the text of a diagnosis as a list of lines in one of two languages. ReportLines takes the
 * headings from one of two word sets, the numbers from the analysis and its summary, and the class
 * title, description and remark from the class text lookups, passing the same language on. The
 * lines own their text, so they can outlive the analysis they were made from.
 */
#include "core/model/report.h"

#include "core/base/number_format.h"
#include "core/model/class_texts.h"

namespace kest {

namespace {

// The report's own words, in each language.
struct ReportWords {
    // Both word sets fill these members by position, so a member added or moved here must be added
    // or moved in both.
    std::string_view intervals, duration, windows, stationary, averages, levels, diagnosed, expression, additionally;
};

constexpr ReportWords kRussian = {
    "Общее количество RR-интервалов\t = ",
    "Общая длительность записи (сек)\t = ",
    "Количество скользящих выборок\t = ",
    "Количество стационарных выборок\t = ",
    "Средние показатели трехфакторной модели ВСР",
    "Нормированные показатели трехфакторной модели ВСР",
    "Диагностируемый функциональный класс на основе трехфакторной модели ВСР",
    " (Выраженность ",
    "Дополнительно:",
};

constexpr ReportWords kEnglish = {
    "Total number of RR intervals\t = ",
    "Total duration of the record (s)\t = ",
    "Number of sliding windows\t = ",
    "Number of stationary windows\t = ",
    "Mean values of the three-factor HRV model",
    "Normalised values of the three-factor HRV model",
    "Functional class diagnosed by the three-factor HRV model",
    " (expression ",
    "Additionally:",
};

}  // namespace

std::vector<std::string> ReportLines(const Analysis& a, std::string_view sep, Language language) {
    const ReportWords& w = language == Language::English ? kEnglish : kRussian;
    std::vector<std::string> lines;
    // No summary gives an empty list, the same case in which WhyNoDiagnosis returns a reason.
    if (!a.summary) {
        return lines;
    }
    const Summary& s = *a.summary;
    const auto count = static_cast<std::int64_t>(a.windows.size());
    lines.push_back(std::string(w.intervals) + FormatInt(static_cast<std::int64_t>(a.intervals)));
    lines.push_back(std::string(w.duration) + FormatFixed(a.durationSeconds, 2, 0, sep));
    lines.push_back(std::string(w.windows) + FormatInt(count));
    lines.push_back(std::string(w.stationary) + FormatInt(s.stationaryCount));
    lines.emplace_back();
    lines.emplace_back(w.averages);
    lines.push_back("Mean = " + FormatFixed(s.averages.Mean, 3, 0, sep) + (language == Language::English ? " (ms)\t SDNN = " : " (мс)\t SDNN = ") +
                    FormatFixed(s.averages.SDNN, 3, 0, sep) + (language == Language::English ? " (ms)\t b1 = " : " (мс)\t b1 = ") +
                    FormatFixed(s.averages.b1, 4, 3, sep));
    lines.emplace_back(w.levels);
    lines.push_back("nMean = " + FormatInt(s.levels.nMean) + "\t nSDNN = " +
                    FormatInt(s.levels.nSDNN) + "\t nb1 = " + FormatInt(s.levels.nb1));
    lines.emplace_back();
    lines.emplace_back(w.diagnosed);
    // The expression words open a parenthesis that is closed here: a percent of 50 ends the
    // English line with "(expression 50 %)".
    lines.push_back(std::string(ClassName(s.functionalClass, language)) + std::string(w.expression) +
                    FormatInt(s.percent) + " %)");
    lines.emplace_back(ClassDescription(s.functionalClass, language));
    lines.emplace_back();
    lines.emplace_back(w.additionally);
    // The heading above stays even without a remark, so the list has 15 lines without one and 16
    // with it.
    if (s.remark) {
        lines.emplace_back(ClassRemarkText(s.functionalClass, language));
    }
    return lines;
}

}  // namespace kest
