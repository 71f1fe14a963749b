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
    // Appended in turn: "+" + a temporary is an insert at its front, which GCC 12 at -O3 takes
    // for an overlapping copy (https://gcc.gnu.org/bugzilla/show_bug.cgi?id=105329).
    std::string s = *v > 0 ? "+" : "";
    s += FormatFixed(*v, 0, decimals, sep);
    return s;
}

std::string_view ReadingText(Ratio3015Reading r) {
    switch (r) {
        case Ratio3015Reading::Normal:
            return "норма";
        case Ratio3015Reading::Borderline:
            return "пограничное значение";
        case Ratio3015Reading::Abnormal:
            return "снижено";
    }
    return {};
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

}  // namespace

void AppendOrthostaticText(std::string& out, const OrthostaticTest& t, const OrthostaticPhaseResult& lying,
                           const OrthostaticPhaseResult& standing, std::string_view sep) {
    const PhaseFigures a = FiguresOf(lying, t.lyingHrBpm);
    const PhaseFigures b = FiguresOf(standing, t.standingHrBpm);
    out += "Активная ортостатическая проба\n";
    out += "Момент вставания (с)\t = " + FormatFixed(t.standSeconds, 0, 1, sep) +
           (t.standFound ? " (найден по подъёму ЧСС)" : " (задан)") + "\n";
    out += "Лёжа (с)\t = " + FormatFixed(lying.fromSeconds, 0, 1, sep) + "–" + FormatFixed(lying.toSeconds, 0, 1, sep) +
           ", RR-интервалов: " + FormatInt(static_cast<std::int64_t>(lying.intervals)) + "\n";
    out += "Стоя (с)\t = " + FormatFixed(standing.fromSeconds, 0, 1, sep) + "–" +
           FormatFixed(standing.toSeconds, 0, 1, sep) + ", RR-интервалов: " +
           FormatInt(static_cast<std::int64_t>(standing.intervals)) + "\n";
    out += "Показатель\tЛёжа\tСтоя\tИзменение\n";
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
    row("Функциональный класс", cls(a), cls(b), 0);
    row("Выраженность (%)", pct(a), pct(b), 0);
    row("Mean (мс)", a.mean, b.mean, 1);
    row("SDNN (мс)", a.sdnn, b.sdnn, 1);
    row("b1", a.b1, b.b1, 3);
    row("ЧСС (уд/мин)", a.hr, b.hr, 1);
    row("SDNN фазы (мс)", a.phaseSdnn, b.phaseSdnn, 1);
    row("RMSSD (мс)", a.rmssd, b.rmssd, 1);
    if (lying.withSpectra) row("LF/HF", a.lfhf, b.lfhf, 2);
    for (const auto* p : {&lying, &standing}) {
        if (!p->analysis) {
            out += std::string(p == &lying ? "Лёжа" : "Стоя") + ": трёхфакторный анализ не выполнен, RR-интервалов " +
                   FormatInt(static_cast<std::int64_t>(p->intervals)) + ", нужно не менее 256\n";
        }
    }
    out += "Максимальная ЧСС за 30 с после вставания (уд/мин)\t = " + FormatFixed(t.maxHrBpm, 0, 1, sep) + " (через " +
           FormatFixed(t.maxHrAfterSeconds, 0, 1, sep) + " с)\n";
    out += "Прирост ЧСС (уд/мин)\t = " + FormatFixed(t.hrRiseBpm, 0, 1, sep) + "\n";
    if (t.ratio3015) {
        const auto two = [&](double v) { return FormatFixed(v, 0, 2, sep); };
        out += "Коэффициент 30:15\t = " + two(*t.ratio3015) + " (" + std::string(ReadingText(*t.ratio3015Reading)) +
               "; ≥ " + two(1.04) + " норма, " + two(1.01) + "–" + two(1.03) + " пограничное, ≤ " + two(1.00) +
               " снижено; Ewing et al., 1978)\n";
    } else {
        out += "Коэффициент 30:15\t = — (после вставания меньше 40 ударов)\n";
    }
    if (t.hrLast30sBpm) out += "ЧСС за последние 30 с стоя (уд/мин)\t = " + FormatFixed(*t.hrLast30sBpm, 0, 1, sep) + "\n";
    out += "Устойчивый прирост ЧСС ≥ 30 уд/мин за 10 мин стоя\t = " + std::string(t.sustainedRise30Bpm ? "да" : "нет") +
           " (справочно; Freeman et al., 2011)\n";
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
