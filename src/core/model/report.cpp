#include "core/model/report.h"

#include "core/base/number_format.h"
#include "core/model/class_texts.h"

namespace kest {

std::vector<std::string> ReportLines(const Analysis& a, std::string_view sep) {
    std::vector<std::string> lines;
    if (!a.summary) {
        return lines;
    }
    const Summary& s = *a.summary;
    const auto count = static_cast<std::int64_t>(a.windows.size());
    lines.push_back("Общее количество RR-интервалов\t = " +
                    FormatInt(static_cast<std::int64_t>(a.intervals)));
    lines.push_back("Общая длительность записи (сек)\t = " + FormatFixed(a.durationSeconds, 2, 0, sep));
    lines.push_back("Количество скользящих выборок\t = " + FormatInt(count));
    lines.push_back("Количество стационарных выборок\t = " + FormatInt(s.stationaryCount));
    lines.emplace_back();
    lines.emplace_back("Средние показатели трехфакторной модели ВСР");
    lines.push_back("Mean = " + FormatFixed(s.averages.Mean, 3, 0, sep) + " (мс)\t SDNN = " +
                    FormatFixed(s.averages.SDNN, 3, 0, sep) + " (мс)\t b1 = " +
                    FormatFixed(s.averages.b1, 4, 3, sep));
    lines.emplace_back("Нормированные показатели трехфакторной модели ВСР");
    lines.push_back("nMean = " + FormatInt(s.levels.nMean) + "\t nSDNN = " +
                    FormatInt(s.levels.nSDNN) + "\t nb1 = " + FormatInt(s.levels.nb1));
    lines.emplace_back();
    lines.emplace_back("Диагностируемый функциональный класс на основе трехфакторной модели ВСР");
    lines.push_back(std::string(ClassNames[s.functionalClass]) + " (Выраженность " +
                    FormatInt(s.percent) + " %)");
    lines.emplace_back(ClassDescriptions[s.functionalClass]);
    lines.emplace_back();
    lines.emplace_back("Дополнительно:");
    if (s.remark) {
        lines.emplace_back(*s.remark);
    }
    return lines;
}

}  // namespace kest
