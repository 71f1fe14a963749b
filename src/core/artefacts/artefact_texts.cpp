#include "core/artefacts/artefact_texts.h"

#include "core/base/extended.h"
#include "core/base/number_format.h"

namespace kest {

const std::array<std::string_view, kArtefactKinds> ArtefactKindNames = {
    "пропущенное сокращение",
    "лишнее сокращение",
    "эктопическое сокращение",
    "длинный или короткий интервал",
};

std::string_view ArtefactKindName(ArtefactKind kind) {
    return ArtefactKindNames[static_cast<std::size_t>(kind)];
}

std::string ShareText(std::size_t part, std::size_t whole, std::string_view sep) {
    const Extended share =
        whole == 0 ? Extended{0} : static_cast<Extended>(part) * 100 / static_cast<Extended>(whole);
    return FormatFixed(share, 1, 1, sep);
}

std::string CorrectedSeriesReportLine(std::size_t corrected, std::size_t total,
                                      std::string_view sep) {
    // Worded so that no noun has to agree with the number.
    std::string line = "Анализ выполнен по исправленному ряду: исправленных интервалов ";
    line += FormatInt(static_cast<std::int64_t>(corrected));
    line += " из ";
    line += FormatInt(static_cast<std::int64_t>(total));
    line += " (";
    line += ShareText(corrected, total, sep);
    line += " %).";
    return line;
}

namespace {

// "найденных артефактов 12 (1,3 % интервалов…": worded so that no noun agrees with the number.
std::string FoundText(std::size_t found, std::size_t recorded, std::string_view sep, std::string_view of) {
    std::string text = "найденных артефактов ";
    text += FormatInt(static_cast<std::int64_t>(found));
    text += " (";
    text += ShareText(found, recorded, sep);
    text += " % ";
    text += of;
    text += ")";
    return text;
}

}  // namespace

std::string KeptArtefactsReportLine(std::size_t found, std::size_t total, std::string_view sep) {
    return "Артефакты оставлены в записи без исправления: " + FoundText(found, total, sep, "интервалов") + ".";
}

std::string CorrectedArtefactsReportLine(std::size_t found, std::size_t recorded, std::size_t changed,
                                         std::size_t total, std::string_view sep) {
    std::string line = "Анализ выполнен по исправленному ряду: " + FoundText(found, recorded, sep, "интервалов записи");
    line += ", исправленных интервалов ";
    line += FormatInt(static_cast<std::int64_t>(changed));
    line += " из ";
    line += FormatInt(static_cast<std::int64_t>(total));
    line += " (";
    line += ShareText(changed, total, sep);
    line += " %).";
    return line;
}

}  // namespace kest
