#include "cli/orthostatic_output.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/base/number_format.h"

namespace kest::cli {

namespace {

using json = nlohmann::ordered_json;

// What the test compares between the phases.
struct PhaseFigures {
    std::optional<int> functionalClass;
    std::optional<std::int64_t> percent;
    std::optional<double> mean, sdnn, b1;
    std::optional<double> hr, rmssd, lfhf, phaseSdnn;
};

std::optional<double> Value(const HrvIndices& indices, IndexId id) { return indices[id].value; }

PhaseFigures FiguresOf(const OrthostaticPhaseResult& p, double hr) {
    PhaseFigures f;
    if (p.analysis && p.analysis->summary) {
        const Summary& s = *p.analysis->summary;
        f.functionalClass = s.functionalClass;
        f.percent = s.percent;
        f.mean = static_cast<double>(s.averages.Mean);
        f.sdnn = static_cast<double>(s.averages.SDNN);
        f.b1 = static_cast<double>(s.averages.b1);
    }
    f.hr = hr;
    f.phaseSdnn = Value(p.indices, IndexId::SDNN);
    f.rmssd = Value(p.indices, IndexId::RMSSD);
    if (p.withSpectra) f.lfhf = Value(p.indices, IndexId::WelchLFHF);
    return f;
}

std::optional<double> Change(std::optional<double> a, std::optional<double> b) {
    if (!a || !b) return std::nullopt;
    return *b - *a;
}

json Number(std::optional<double> v) { return v ? json(*v) : json(nullptr); }

std::string Fixed(std::optional<double> v, int decimals, std::string_view sep) {
    return v ? FormatFixed(*v, 0, decimals, sep) : "—";
}

std::string Signed(std::optional<double> v, int decimals, std::string_view sep) {
    if (!v) return "—";
    // A change that rounds to nothing is no change, and has no sign.
    if (std::abs(*v) < 0.5 * std::pow(10.0, -decimals)) return FormatFixed(0.0, 0, decimals, sep);
    // Appended in turn: "+" + a temporary is an insert at its front, which GCC 12 at -O3 takes
    // for an overlapping copy (https://gcc.gnu.org/bugzilla/show_bug.cgi?id=105329).
    std::string s = *v > 0 ? "+" : "";
    s += FormatFixed(*v, 0, decimals, sep);
    return s;
}

std::string_view ReadingKey(Ratio3015Reading r) {
    switch (r) {
        case Ratio3015Reading::Normal:
            return "normal";
        case Ratio3015Reading::Borderline:
            return "borderline";
        case Ratio3015Reading::Abnormal:
            return "abnormal";
    }
    return {};
}


// The block's words in each language.
struct OrthostaticWords {
    const char *title, *stand, *found, *given, *lying, *standing, *intervals, *header;
    const char *cls, *percent, *mean, *sdnn, *b1, *hr, *phaseSdnn, *rmssd, *lfhf;
    const char *lyingShort, *standingShort, *noAnalysis, *needed;
    const char *maxHr, *after, *seconds, *rise, *ratio, *normal, *borderline, *lowered, *fewBeats, *last30, *sustained;
    const char *yes, *no, *information;
    std::string_view readings[3];
};

constexpr OrthostaticWords kRussianWords = {
    "Активная ортостатическая проба", "Момент вставания (с)", " (найден по подъёму ЧСС)", " (задан)", "Лёжа (с)",
    "Стоя (с)", ", RR-интервалов: ", "Показатель\tЛёжа\tСтоя\tИзменение\n",
    "Функциональный класс", "Выраженность (%)", "Mean (мс)", "SDNN (мс)", "b1", "ЧСС (уд/мин)", "SDNN фазы (мс)",
    "RMSSD (мс)", "LF/HF",
    "Лёжа", "Стоя", ": трёхфакторный анализ не выполнен, RR-интервалов ", ", нужно не менее 256\n",
    "Максимальная ЧСС за 30 с после вставания (уд/мин)", " (через ", " с)\n", "Прирост ЧСС (уд/мин)",
    "Коэффициент 30:15", " норма, ", " пограничное, ≤ ", " снижено; Ewing et al., 1978)\n",
    "Коэффициент 30:15\t = — (после вставания меньше 40 ударов)\n", "ЧСС за последние 30 с стоя (уд/мин)",
    "Устойчивый прирост ЧСС ≥ 30 уд/мин за 10 мин стоя", "да", "нет", " (справочно; Freeman et al., 2011)\n",
    {"норма", "пограничное значение", "снижено"},
};

constexpr OrthostaticWords kEnglishWords = {
    "Active orthostatic test", "Moment of standing (s)", " (found from the rise of heart rate)", " (given)",
    "Lying (s)", "Standing (s)", ", RR intervals: ", "Measure\tLying\tStanding\tChange\n",
    "Functional class", "Expression (%)", "Mean (ms)", "SDNN (ms)", "b1", "Heart rate (bpm)", "SDNN of the phase (ms)",
    "RMSSD (ms)", "LF/HF",
    "Lying", "Standing", ": no three-factor analysis, RR intervals ", ", at least 256 are needed\n",
    "Maximal heart rate in the first 30 s standing (bpm)", " (after ", " s)\n", "Rise of heart rate (bpm)",
    "30:15 ratio", " normal, ", " borderline, ≤ ", " abnormal; Ewing et al., 1978)\n",
    "30:15 ratio\t = — (fewer than 40 beats after standing)\n", "Heart rate in the last 30 s standing (bpm)",
    "Sustained rise of heart rate ≥ 30 bpm within 10 min standing", "yes", "no",
    " (for information; Freeman et al., 2011)\n",
    {"normal", "borderline", "abnormal"},
};

}  // namespace

void AppendOrthostaticText(std::string& out, const OrthostaticTest& t, const OrthostaticPhaseResult& lying,
                           const OrthostaticPhaseResult& standing, std::string_view sep, Language language) {
    const OrthostaticWords& w = language == Language::English ? kEnglishWords : kRussianWords;
    const PhaseFigures a = FiguresOf(lying, t.lyingHrBpm);
    const PhaseFigures b = FiguresOf(standing, t.standingHrBpm);
    const auto one = [&](double v) { return FormatFixed(v, 0, 1, sep); };
    const auto count = [](std::size_t n) { return FormatInt(static_cast<std::int64_t>(n)); };
    out += std::string(w.title) + "\n";
    out += std::string(w.stand) + "\t = " + one(t.standSeconds) + (t.standFound ? w.found : w.given) + "\n";
    out += std::string(w.lying) + "\t = " + one(lying.fromSeconds) + "–" + one(lying.toSeconds) + w.intervals +
           count(lying.intervals) + "\n";
    out += std::string(w.standing) + "\t = " + one(standing.fromSeconds) + "–" + one(standing.toSeconds) + w.intervals +
           count(standing.intervals) + "\n";
    out += w.header;
    const auto cls = [](const PhaseFigures& f) {
        return f.functionalClass ? std::optional<double>(*f.functionalClass) : std::nullopt;
    };
    const auto pct = [](const PhaseFigures& f) {
        return f.percent ? std::optional<double>(static_cast<double>(*f.percent)) : std::nullopt;
    };
    const auto row = [&](const char* label, std::optional<double> x, std::optional<double> y, int decimals) {
        out += std::string(label) + "\t" + Fixed(x, decimals, sep) + "\t" + Fixed(y, decimals, sep) + "\t" +
               Signed(Change(x, y), decimals, sep) + "\n";
    };
    row(w.cls, cls(a), cls(b), 0);
    row(w.percent, pct(a), pct(b), 0);
    row(w.mean, a.mean, b.mean, 1);
    row(w.sdnn, a.sdnn, b.sdnn, 1);
    row(w.b1, a.b1, b.b1, 3);
    row(w.hr, a.hr, b.hr, 1);
    row(w.phaseSdnn, a.phaseSdnn, b.phaseSdnn, 1);
    row(w.rmssd, a.rmssd, b.rmssd, 1);
    if (lying.withSpectra) row(w.lfhf, a.lfhf, b.lfhf, 2);
    for (const auto* p : {&lying, &standing}) {
        if (!p->analysis) out += std::string(p == &lying ? w.lyingShort : w.standingShort) + w.noAnalysis + count(p->intervals) + w.needed;
    }
    out += std::string(w.maxHr) + "\t = " + one(t.maxHrBpm) + w.after + one(t.maxHrAfterSeconds) + w.seconds;
    out += std::string(w.rise) + "\t = " + one(t.hrRiseBpm) + "\n";
    if (t.ratio3015) {
        const auto two = [&](double v) { return FormatFixed(v, 0, 2, sep); };
        out += std::string(w.ratio) + "\t = " + two(*t.ratio3015) + " (" +
               std::string(w.readings[static_cast<std::size_t>(*t.ratio3015Reading)]) + "; ≥ " + two(1.04) + w.normal +
               two(1.01) + "–" + two(1.03) + w.borderline + two(1.00) + w.lowered;
    } else {
        out += w.fewBeats;
    }
    if (t.hrLast30sBpm) out += std::string(w.last30) + "\t = " + one(*t.hrLast30sBpm) + "\n";
    out += std::string(w.sustained) + "\t = " + (t.sustainedRise30Bpm ? w.yes : w.no) + w.information;
}


std::string OrthostaticJson(const OrthostaticTest& t, const OrthostaticPhaseResult& lying,
                            const OrthostaticPhaseResult& standing) {
    const PhaseFigures a = FiguresOf(lying, t.lyingHrBpm);
    const PhaseFigures b = FiguresOf(standing, t.standingHrBpm);
    const auto dump = [](const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
    json changes = {{"hr_bpm", Number(Change(a.hr, b.hr))},
                    {"mean_ms", Number(Change(a.mean, b.mean))},
                    {"sdnn_ms", Number(Change(a.sdnn, b.sdnn))},
                    {"b1", Number(Change(a.b1, b.b1))},
                    {"rmssd_ms", Number(Change(a.rmssd, b.rmssd))},
                    {"lf_hf", Number(Change(a.lfhf, b.lfhf))},
                    {"class_from", a.functionalClass ? json(*a.functionalClass) : json(nullptr)},
                    {"class_to", b.functionalClass ? json(*b.functionalClass) : json(nullptr)}};
    std::string s = "{\n    \"stand_s\": " + dump(json(t.standSeconds)) +
                    ", \"stand_found\": " + (t.standFound ? "true" : "false") + ",\n    \"lying\": " + lying.json +
                    ",\n    \"standing\": " + standing.json + ",\n    ";
    json rest = {{"lying_hr_bpm", t.lyingHrBpm},
                 {"standing_hr_bpm", t.standingHrBpm},
                 {"max_hr_bpm", t.maxHrBpm},
                 {"max_hr_after_s", t.maxHrAfterSeconds},
                 {"ratio_30_15", t.ratio3015 ? json(*t.ratio3015) : json(nullptr)},
                 {"ratio_30_15_reading", t.ratio3015Reading ? json(ReadingKey(*t.ratio3015Reading)) : json(nullptr)},
                 {"hr_rise_bpm", t.hrRiseBpm},
                 {"hr_last_30s_bpm", t.hrLast30sBpm ? json(*t.hrLast30sBpm) : json(nullptr)},
                 {"sustained_rise_30bpm", t.sustainedRise30Bpm},
                 {"changes", changes}};
    std::string r = dump(rest);
    // The members of `rest` after the phases, in the same object.
    s += r.substr(1, r.size() - 2) + "\n  }";
    return s;
}

}  // namespace kest::cli
