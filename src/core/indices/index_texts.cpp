/*
 * Turns computed indices into display rows and report lines in Russian or English. The texts sit
 * in parallel tables addressed by the number of an IndexId or IndexGroup, one set for each
 * language. IndexRows joins the tables with IndexInfos and the values; IndexReportLines formats
 * those rows and puts a title before each group. Nothing is computed here: a missing value travels
 * on as its reason and ends up as text. The tables are constant, and the functions keep no state
 * between calls.
 */
#include "core/indices/index_texts.h"

#include "core/base/number_format.h"

namespace kest {

const std::string_view kIndicesTitle = "Стандартные показатели ВСР";

// An entry's position is its only link to its IndexId. A list that is too short still compiles,
// with empty names at the end, so a new index needs its entry at the same position in both name
// tables and both unit tables. The limits in the texts, such as 50 ms or 4–16 intervals, are plain
// words: a change of the constants used in the computation doesn't reach them.
const std::array<std::string_view, kIndexCount> IndexNames = {
    "Средний RR-интервал (Mean RR)",
    "Медиана RR-интервалов (Median RR)",
    "Минимальный RR-интервал (Min RR)",
    "Максимальный RR-интервал (Max RR)",
    "Стандартное отклонение RR-интервалов (SDNN)",
    "Среднеквадратичная разность соседних RR-интервалов (RMSSD)",
    "Стандартное отклонение разностей соседних RR-интервалов (SDSD)",
    "Число разностей соседних RR-интервалов более 50 мс (NN50)",
    "Доля разностей соседних RR-интервалов более 50 мс (pNN50)",
    "Число разностей соседних RR-интервалов более 20 мс (NN20)",
    "Доля разностей соседних RR-интервалов более 20 мс (pNN20)",
    "Средняя ЧСС (Mean HR)",
    "Минимальная ЧСС (Min HR)",
    "Максимальная ЧСС (Max HR)",
    "Стандартное отклонение ЧСС (SD HR)",
    "Коэффициент вариации RR-интервалов (CVNN)",
    "Триангулярный индекс ВСР (HRV TI)",
    "Мода (Mo)",
    "Амплитуда моды (AMo)",
    "Вариационный размах (MxDMn)",
    "Индекс напряжения регуляторных систем (SI)",
    "Мощность VLF (Уэлч)",
    "Мощность LF (Уэлч)",
    "Мощность HF (Уэлч)",
    "Общая мощность спектра TP (Уэлч)",
    "Отношение LF/HF (Уэлч)",
    "LF в нормализованных единицах (Уэлч)",
    "HF в нормализованных единицах (Уэлч)",
    "Частота пика VLF (Уэлч)",
    "Частота пика LF (Уэлч)",
    "Частота пика HF (Уэлч)",
    "Мощность VLF (Ломб–Скаргл)",
    "Мощность LF (Ломб–Скаргл)",
    "Мощность HF (Ломб–Скаргл)",
    "Общая мощность спектра TP (Ломб–Скаргл)",
    "Отношение LF/HF (Ломб–Скаргл)",
    "LF в нормализованных единицах (Ломб–Скаргл)",
    "HF в нормализованных единицах (Ломб–Скаргл)",
    "Частота пика VLF (Ломб–Скаргл)",
    "Частота пика LF (Ломб–Скаргл)",
    "Частота пика HF (Ломб–Скаргл)",
    "Поперечный разброс диаграммы Пуанкаре (SD1)",
    "Продольный разброс диаграммы Пуанкаре (SD2)",
    "Отношение SD1/SD2",
    "Площадь эллипса диаграммы Пуанкаре (S)",
    "Выборочная энтропия (SampEn)",
    "Показатель DFA α1 (4–16 интервалов)",
    "Показатель DFA α2 (16–64 интервала)",
};

// Laid out by blocks of the enum: eleven interval statistics, then heart rate with CVNN and the
// triangular index, the stress group, ten Welch values, ten Lomb-Scargle values and the nonlinear
// group. An empty string keeps the place of a number without a unit, so it can't be dropped.
const std::array<std::string_view, kIndexCount> IndexUnits = {
    "мс", "мс", "мс", "мс", "мс", "мс", "мс", "", "%", "", "%",
    "уд/мин", "уд/мин", "уд/мин", "уд/мин", "%", "",
    "с", "%", "с", "у.е.",
    "мс²", "мс²", "мс²", "мс²", "", "н.е.", "н.е.", "Гц", "Гц", "Гц",
    "мс²", "мс²", "мс²", "мс²", "", "н.е.", "н.е.", "Гц", "Гц", "Гц",
    "мс", "мс", "", "мс²", "", "", "",
};

// Follows the order of the IndexGroup enumerators, because IndexReportLines uses the group's
// number as the subscript.
const std::array<std::string_view, kIndexGroupCount> IndexGroupTitles = {
    "Временной анализ",
    "Вариационная пульсометрия (по Р. М. Баевскому)",
    "Спектральный анализ: метод Уэлча",
    "Спектральный анализ: периодограмма Ломба–Скаргла",
    "Нелинейный анализ",
};

// The switch has no default, which lets a compiler warn when a new enumerator has no text.
std::string_view UndefinedText(Undefined reason) {
    switch (reason) {
        case Undefined::TooShort: return "запись слишком коротка";
        case Undefined::ConstantSeries: return "все интервалы равны";
        case Undefined::ZeroPower: return "нулевая мощность";
        case Undefined::BandNotResolved: return "запись слишком коротка для диапазона";
        case Undefined::NoMatches: return "нет совпадающих шаблонов";
        case Undefined::ZeroFluctuation: return "нулевая флуктуация";
    }
    // Reached only by a value that matches no case above, so the function still returns a text
    // then.
    return "не определено";
}

const std::string_view kIndicesTitleEnglish = "Standard HRV indices";

const std::array<std::string_view, kIndexCount> IndexNamesEnglish = {
    "Mean RR interval (Mean RR)",
    "Median RR interval (Median RR)",
    "Shortest RR interval (Min RR)",
    "Longest RR interval (Max RR)",
    "Standard deviation of RR intervals (SDNN)",
    "Root mean square of successive differences (RMSSD)",
    "Standard deviation of successive differences (SDSD)",
    "Successive differences over 50 ms (NN50)",
    "Share of successive differences over 50 ms (pNN50)",
    "Successive differences over 20 ms (NN20)",
    "Share of successive differences over 20 ms (pNN20)",
    "Mean heart rate (Mean HR)",
    "Lowest heart rate (Min HR)",
    "Highest heart rate (Max HR)",
    "Standard deviation of heart rate (SD HR)",
    "Coefficient of variation of RR intervals (CVNN)",
    "HRV triangular index (HRV TI)",
    "Mode (Mo)",
    "Amplitude of the mode (AMo)",
    "Variation range (MxDMn)",
    "Stress index of the regulatory systems (SI)",
    "VLF power (Welch)",
    "LF power (Welch)",
    "HF power (Welch)",
    "Total power TP (Welch)",
    "LF/HF ratio (Welch)",
    "LF in normalised units (Welch)",
    "HF in normalised units (Welch)",
    "VLF peak frequency (Welch)",
    "LF peak frequency (Welch)",
    "HF peak frequency (Welch)",
    "VLF power (Lomb–Scargle)",
    "LF power (Lomb–Scargle)",
    "HF power (Lomb–Scargle)",
    "Total power TP (Lomb–Scargle)",
    "LF/HF ratio (Lomb–Scargle)",
    "LF in normalised units (Lomb–Scargle)",
    "HF in normalised units (Lomb–Scargle)",
    "VLF peak frequency (Lomb–Scargle)",
    "LF peak frequency (Lomb–Scargle)",
    "HF peak frequency (Lomb–Scargle)",
    "Poincaré plot, short-term variability (SD1)",
    "Poincaré plot, long-term variability (SD2)",
    "SD1/SD2 ratio",
    "Area of the Poincaré ellipse (S)",
    "Sample entropy (SampEn)",
    "DFA exponent α1 (4–16 intervals)",
    "DFA exponent α2 (16–64 intervals)",
};

// Must have its empty strings where IndexUnits has them; otherwise a number would gain or lose its
// unit with the language.
const std::array<std::string_view, kIndexCount> IndexUnitsEnglish = {
    "ms", "ms", "ms", "ms", "ms", "ms", "ms", "", "%", "", "%",
    "bpm", "bpm", "bpm", "bpm", "%", "",
    "s", "%", "s", "a.u.",
    "ms²", "ms²", "ms²", "ms²", "", "n.u.", "n.u.", "Hz", "Hz", "Hz",
    "ms²", "ms²", "ms²", "ms²", "", "n.u.", "n.u.", "Hz", "Hz", "Hz",
    "ms", "ms", "", "ms²", "", "", "",
};

const std::array<std::string_view, kIndexGroupCount> IndexGroupTitlesEnglish = {
    "Time domain",
    "Variation pulsometry (after R. M. Baevsky)",
    "Spectral analysis: Welch's method",
    "Spectral analysis: Lomb–Scargle periodogram",
    "Nonlinear analysis",
};

// Every language but Russian gets the English text here, while IndexRows and IndexReportLines use
// Russian for every language but English. The two tests agree for these two languages; adding a
// third means revisiting both.
std::string_view UndefinedText(Undefined reason, Language language) {
    if (language == Language::Russian) return UndefinedText(reason);
    switch (reason) {
        case Undefined::TooShort: return "the record is too short";
        case Undefined::ConstantSeries: return "all intervals are equal";
        case Undefined::ZeroPower: return "zero power";
        case Undefined::BandNotResolved: return "the record is too short for the band";
        case Undefined::NoMatches: return "no matching templates";
        case Undefined::ZeroFluctuation: return "zero fluctuation";
    }
    return "undefined";
}

// The names, keys and units in the rows are views of string literals, and the values are copied,
// so the rows stay valid after `indices` is gone.
std::vector<IndexRow> IndexRows(const HrvIndices& indices, Language language) {
    const bool english = language == Language::English;
    std::vector<IndexRow> rows;
    rows.reserve(kIndexCount);
    for (std::size_t i = 0; i < kIndexCount; ++i) {
        const IndexInfo& info = IndexInfos[i];
        const IndexValue& v = indices.values[i];
        // The reason is passed on only when there is no value, since IndexValue::Of fills in
        // TooShort as a placeholder that must not be shown. The explicit optional type is needed
        // because nullopt and a bare Undefined have no common type for the conditional.
        rows.push_back({info.id, info.key, english ? IndexNamesEnglish[i] : IndexNames[i], v.value,
                        english ? IndexUnitsEnglish[i] : IndexUnits[i],
                        v.defined() ? std::nullopt : std::optional<Undefined>(v.reason), info.decimals});
    }
    return rows;
}

std::vector<std::string> IndexReportLines(const HrvIndices& indices, std::string_view sep, Language language) {
    const bool english = language == Language::English;
    std::vector<std::string> lines;
    lines.emplace_back(english ? kIndicesTitleEnglish : kIndicesTitle);
    // Starts empty, and an empty optional differs from every group, so the first row gets its
    // title even though its group is enumerator 0.
    std::optional<IndexGroup> group;
    for (const IndexRow& row : IndexRows(indices, language)) {
        const IndexGroup g = IndexInfos[static_cast<std::size_t>(row.id)].group;
        // A title is written whenever the group changes from one row to the next. Each title
        // therefore appears once only while IndexInfos keeps the indices of a group together.
        if (group != g) {
            group = g;
            lines.emplace_back((english ? IndexGroupTitlesEnglish : IndexGroupTitles)[static_cast<std::size_t>(g)]);
        }
        std::string line(row.name);
        line += "\t = ";
        if (row.value) {
            AppendFixed(line, *row.value, 1, row.decimals, sep);
            // Without this test a number without a unit, such as NN50, would end in a stray space.
            if (!row.unit.empty()) {
                line += ' ';
                line += row.unit;
            }
        } else {
            // Sample entropy without matches, for example, gives "Sample entropy (SampEn)\t = n/a
            // (no matching templates)" in English.
            line += english ? kUndefinedValueEnglish : kUndefinedValue;
            line += " (";
            // Dereferencing is valid because IndexRows sets the reason for every row that has no
            // value.
            line += UndefinedText(*row.reason, language);
            line += ')';
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace kest
