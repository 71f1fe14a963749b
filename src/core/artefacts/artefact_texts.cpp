/*
 * Turns artefact kinds, beat-edit counts and correction counts into Russian or English text for a
 * report. Each report function builds one complete sentence from the values passed in and returns
 * it by value, so there is no shared state beyond the constant name table and calls may come in
 * any order. Percentages go through ShareText, which is where the caller's decimal separator is
 * applied, and the two artefact sentences also share a helper per language for their "found"
 * phrase. The report functions test for English and treat any other language as Russian.
 */
#include "core/artefacts/artefact_texts.h"

#include "core/base/extended.h"
#include "core/base/number_format.h"
#include "core/base/russian_plural.h"

#include <vector>

namespace kest {

// Indexed by the numeric value of ArtefactKind, so the rows must stay in the order of the
// enumerators. A row too few would still compile and leave an empty name at the end.
const std::array<std::string_view, kArtefactKinds> ArtefactKindNames = {
    "пропущенное сокращение",
    "лишнее сокращение",
    "эктопическое сокращение",
    "длинный или короткий интервал",
    "иное сокращение по разметке",
};

std::string_view ArtefactKindName(ArtefactKind kind) {
    // The index is not range-checked: kind must be a value below kArtefactKinds.
    return ArtefactKindNames[static_cast<std::size_t>(kind)];
}

std::string_view ArtefactKindName(ArtefactKind kind, Language language) {
    // Here Russian is the tested case and English the fallback, the reverse of the report
    // functions below.
    if (language == Language::Russian) {
        return ArtefactKindName(kind);
    }
    // A switch, so that a new kind without its English does not build.
    switch (kind) {
        case ArtefactKind::Missed: return "missed beat";
        case ArtefactKind::Extra: return "extra beat";
        case ArtefactKind::Ectopic: return "ectopic beat";
        case ArtefactKind::LongShort: return "long or short interval";
        case ArtefactKind::OtherBeat: return "non-normal beat by annotation";
    }
    // Reached only when kind holds a value that is none of the enumerators; the caller then gets
    // an empty view.
    return {};
}

std::string ShareText(std::size_t part, std::size_t whole, std::string_view sep) {
    // Converting before multiplying keeps the fraction and avoids integer overflow in part * 100:
    // 3 of 200 gives 300 / 200 = 1.5. An empty whole counts as a share of 0 instead of dividing by
    // zero.
    const Extended share =
        whole == 0 ? Extended{0} : static_cast<Extended>(part) * 100 / static_cast<Extended>(whole);
    return FormatFixed(share, 1, 1, sep);
}

// The same total serves as the "of" number and as the base of the percentage: 3 and 200 read "3 of
// 200 intervals corrected (1.5 %)".
std::string CorrectedSeriesReportLine(std::size_t corrected, std::size_t total,
                                      std::string_view sep, Language language) {
    if (language == Language::English) {
        return "Analysed on the corrected series: " + FormatInt(static_cast<std::int64_t>(corrected)) + " of " +
               FormatInt(static_cast<std::int64_t>(total)) + " intervals corrected (" + ShareText(corrected, total, sep) +
               " %).";
    }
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

std::string EditsReportLine(const BeatEditCounts& c, Language language) {
    const auto count = [](std::size_t n) { return FormatInt(static_cast<std::int64_t>(n)); };
    if (language == Language::English) {
        std::string line = "Hand edits: " + count(c.deleted) + " deleted, " + count(c.inserted) + " inserted, " +
                           count(c.moved) + (c.moved == 1 ? " beat moved" : " beats moved");
        // Left-out stretches are mentioned only when there are some, while the other counts are
        // printed even at zero.
        if (c.unusable != 0) line += ", " + count(c.unusable) + (c.unusable == 1 ? " stretch" : " stretches") + " left out";
        line += "; " + count(c.accepted) + " of " + count(c.proposals) + " automatic corrections accepted.";
        return line;
    }
    std::string line = "Ручная правка: удалено ";
    line += count(c.deleted);
    line += ", добавлено ";
    line += count(c.inserted);
    line += ", сдвинуто ";
    line += count(c.moved);
    line += " ";
    // The noun agrees with the last number before it, as a Russian sentence has it.
    line += RussianPlural(c.moved, "удар", "удара", "ударов");
    if (c.unusable != 0) {
        // The noun stands before its number in a fixed form, so this clause needs no
        // RussianPlural.
        line += ", исключено участков ";
        line += count(c.unusable);
    }
    line += "; принято ";
    line += count(c.accepted);
    line += " из ";
    line += count(c.proposals);
    line += " ";
    // The noun follows "из" and agrees with proposals, not with accepted. That preposition takes
    // the genitive, which is why the second and third forms are the same.
    line += RussianPlural(c.proposals, "автоматического исправления", "автоматических исправлений",
                          "автоматических исправлений");
    line += ".";
    return line;
}

// Returns an empty string when no artefact is of kind OtherBeat, so a caller can tell that there
// is nothing to report.
std::string OtherBeatsReportLine(std::span<const Artefact> artefacts, Language language) {
    // Counts by code, in the order of the codes' first appearance.
    std::string codes;
    // Runs parallel to codes: counts[i] belongs to the character codes[i], so both must grow
    // together. Codes V, A, V leave codes as "VA" and counts as {2, 1}, which prints as "V 2, A 1"
    // with a total of 3.
    std::vector<std::size_t> counts;
    std::size_t total = 0;
    for (const Artefact& a : artefacts) {
        if (a.kind != ArtefactKind::OtherBeat) continue;
        ++total;
        // The position found in the string doubles as the index into counts, which holds because
        // each code adds exactly one character.
        const std::size_t at = codes.find(a.code);
        if (at == std::string::npos) {
            codes += a.code;
            counts.push_back(1);
        } else {
            ++counts[at];
        }
    }
    if (total == 0) return {};
    std::string byCode;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        // The code is wrapped in a std::string because adding a bare char to the separator literal
        // would move a pointer instead of joining text.
        byCode += (k == 0 ? "" : ", ") + std::string(1, codes[k]) + " " + FormatInt(static_cast<std::int64_t>(counts[k]));
    }
    const std::string n = FormatInt(static_cast<std::int64_t>(total));
    if (language == Language::English) {
        return "Beats the record's annotation calls not normal: " + n + " (" + byCode +
               "); analysed as read, not corrected.";
    }
    // Worded so that no noun has to agree with the number.
    return "Сокращений, не нормальных по разметке записи: " + n + " (" + byCode +
           "); анализ выполнен без их исправления.";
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

// "12 artefacts found (1.3 % of the intervals)".
std::string FoundTextEnglish(std::size_t found, std::size_t recorded, std::string_view sep, std::string_view of) {
    // The view in of is copied to a std::string so that + can join it; the Russian helper appends
    // with +=, which takes a view as it is.
    return FormatInt(static_cast<std::int64_t>(found)) + (found == 1 ? " artefact" : " artefacts") + " found (" +
           ShareText(found, recorded, sep) + " % of " + std::string(of) + ")";
}

}  // namespace

std::string KeptArtefactsReportLine(std::size_t found, std::size_t total, std::string_view sep, Language language) {
    if (language == Language::English) {
        return "Artefacts left uncorrected in the record: " + FoundTextEnglish(found, total, sep, "the intervals") + ".";
    }
    return "Артефакты оставлены в записи без исправления: " + FoundText(found, total, sep, "интервалов") + ".";
}

// The two percentages have different bases: found is a share of recorded, changed a share of
// total. With found 3, recorded 200, changed 4 and total 160 they are 1.5 % and 2.5 %, so swapping
// the two bases would still give plausible but wrong figures.
std::string CorrectedArtefactsReportLine(std::size_t found, std::size_t recorded, std::size_t changed,
                                         std::size_t total, std::string_view sep, Language language) {
    if (language == Language::English) {
        return "Analysed on the corrected series: " + FoundTextEnglish(found, recorded, sep, "the recorded intervals") +
               ", " + FormatInt(static_cast<std::int64_t>(changed)) + " of " + FormatInt(static_cast<std::int64_t>(total)) +
               " intervals corrected (" + ShareText(changed, total, sep) + " %).";
    }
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
