#include "cli/artefact_output.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/artefacts/artefact_texts.h"
#include "core/artefacts/artefacts_on_threads.h"
#include "core/artefacts/other_beats.h"
#include "core/base/number_format.h"

namespace kest::cli {

namespace {

using json = nlohmann::ordered_json;

// The terminal's and the JSON's names of the kinds, in ArtefactKind order.
constexpr std::array<std::string_view, kArtefactKinds> kKindWords = {
    "missed beat", "extra beat", "ectopic beat", "long/short interval", "other beat"};
constexpr std::array<std::string_view, kArtefactKinds> kKindWordsMany = {
    "missed beats", "extra beats", "ectopic beats", "long/short intervals", "other beats"};
constexpr std::array<std::string_view, kArtefactKinds> kKindKeys = {"missed", "extra", "ectopic",
                                                                    "long_short", "other_beat"};
constexpr auto kOtherBeat = static_cast<std::size_t>(ArtefactKind::OtherBeat);
// Artefacts named one by one on stderr; the rest are counted.
constexpr std::size_t kArtefactsNamed = 5;

std::string_view Word(ArtefactKind k) { return kKindWords[static_cast<std::size_t>(k)]; }
std::string_view Key(ArtefactKind k) { return kKindKeys[static_cast<std::size_t>(k)]; }

// "ectopic beat", "other beat V": an other beat with its annotation's code.
std::string KindText(const Artefact& a) {
    std::string text(Word(a.kind));
    if (a.kind == ArtefactKind::OtherBeat && a.code != 0) (text += ' ') += a.code;
    return text;
}

std::string Int(std::size_t n) { return FormatInt(static_cast<std::int64_t>(n)); }

std::string Percent(std::size_t part, std::size_t whole) { return ShareText(part, whole, "."); }

double Share(std::size_t part, std::size_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) * 100.0 / static_cast<double>(whole);
}

std::string MethodText(const ArtefactOptions& o) {
    if (o.method == ArtefactMethod::Lipponen) return "the Lipponen-Tarvainen method";
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, o.thresholdMs).ptr;
    return "the threshold filter (" + std::string(buf, end) + " ms)";
}

// "line 9" (or "interval 8" for the built-in record, which has no file lines). A record read in
// row order holds several intervals on a line, so there the interval is named too: "interval 55
// on line 6".
std::string Where(const RRSeries* series, std::size_t interval) {
    if (series != nullptr && interval < series->lines.size()) {
        // A signal record has beats, not lines: its beats are numbered from 1 (annotated beats
        // by their place among all the annotations, as an annotation viewer counts them).
        const char* const place = !series->signal                              ? "line "
                                  : series->source == SeriesSource::Annotations ? "annotation "
                                                                                : "beat ";
        const std::string line = place + Int(series->lines[interval]);
        return series->rowOrder ? "interval " + Int(interval + 1) + " on " + line : line;
    }
    return "interval " + Int(interval + 1);
}

std::string Plural(std::size_t n, std::string_view one, std::string_view many) {
    return Int(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

std::vector<std::string> ArtefactRun::ReportLines(std::string_view sep, Language language) const {
    if (mode == ArtefactMode::Detect) {
        std::string line = OtherBeatsReportLine(artefacts, language);
        if (line.empty()) return {};
        return {std::move(line)};
    }
    if (!correction || correction->changedIntervals == 0) return {};
    return {CorrectedSeriesReportLine(correction->changedIntervals, correction->intervals.size(), sep, language)};
}

ArtefactRun RunArtefacts(std::span<const double> rr, std::span<const std::size_t> gaps,
                         const ArtefactSettings& settings, unsigned threads,
                         std::span<const std::function<void()>> alongside, std::span<const Artefact> otherBeats) {
    ArtefactRun run;
    run.mode = settings.mode;
    run.intervals = rr.size();
    run.gaps.assign(gaps.begin(), gaps.end());
    if (settings.mode == ArtefactMode::Detect) {
        run.artefacts = DetectArtefactsOnThreads(rr, settings.options, gaps, threads, alongside);
        if (!otherBeats.empty()) {
            run.artefacts = JoinOtherBeats(run.artefacts, otherBeats, settings.options.method, rr.size(), gaps);
        }
        return run;
    }
    for (const std::function<void()>& work : alongside) work();
    if (settings.mode == ArtefactMode::Correct) {
        run.correction = CorrectArtefacts(rr, settings.options, gaps, otherBeats);
        run.artefacts = run.correction->artefacts;
        run.gaps = CorrectedGaps(*run.correction, gaps);
    }
    return run;
}

std::string ArtefactNotes(std::string_view source, const RRSeries* series, const ArtefactRun& run,
                          const ArtefactSettings& settings) {
    const std::string name(source);
    if (run.mode == ArtefactMode::Off) return {};
    if (run.artefacts.empty()) {
        // Said only when asked for: a clean record keeps the notes it had.
        return settings.explicitly ? name + ": no artefacts found by " + MethodText(settings.options) + '\n'
                                   : std::string();
    }
    std::string notes = name + ": ";
    if (run.mode == ArtefactMode::Detect) {
        notes += Plural(run.artefacts.size(), "possible artefact", "possible artefacts") + " in " +
                 Int(run.intervals) + " intervals (" + Percent(run.artefacts.size(), run.intervals) +
                 " %) by " + MethodText(settings.options) + ": ";
        for (std::size_t i = 0; i < run.artefacts.size() && i < kArtefactsNamed; ++i) {
            const Artefact& a = run.artefacts[i];
            notes += (i == 0 ? "" : ", ") + Where(series, a.interval) + " (" + KindText(a) + ")";
        }
        if (run.artefacts.size() > kArtefactsNamed) {
            notes += " and " + Int(run.artefacts.size() - kArtefactsNamed) + " more";
        }
        notes += "; the analysis keeps them (--artefacts correct corrects them, --artefacts off is quiet)\n";
        return notes;
    }
    const ArtefactCorrection& c = *run.correction;
    notes += "corrected " + Plural(c.artefacts.size(), "artefact", "artefacts") + " by " +
             MethodText(settings.options) + " (";
    for (std::size_t k = 0; k < kArtefactKinds; ++k) {
        // The other beats only where there are some: an RR file has none.
        if (k == kOtherBeat && c.counts.byKind[k] == 0) continue;
        notes += (k == 0 ? "" : ", ") + Plural(c.counts.byKind[k], kKindWords[k], kKindWordsMany[k]);
    }
    notes += "); " + Int(c.changedIntervals) + " of the " + Int(c.intervals.size()) +
             " intervals analysed were changed (" + Percent(c.changedIntervals, c.intervals.size()) +
             " %)";
    if (c.remaining != 0) {
        notes += "; " + Plural(c.remaining, "possible artefact remains", "possible artefacts remain") +
                 " (a further pass would not find fewer)";
    }
    notes += '\n';
    return notes;
}

std::string ArtefactsJson(const RRSeries* series, const ArtefactRun& run, const ArtefactSettings& settings) {
    json j;
    j["mode"] = run.mode == ArtefactMode::Off ? "off" : run.mode == ArtefactMode::Detect ? "detect" : "correct";
    j["method"] = settings.options.method == ArtefactMethod::Lipponen ? "lipponen" : "threshold";
    j["threshold_ms"] =
        settings.options.method == ArtefactMethod::Threshold ? json(settings.options.thresholdMs) : json(nullptr);
    if (run.mode != ArtefactMode::Off) {
        j["count"] = run.artefacts.size();
        j["percent"] = Share(run.artefacts.size(), run.intervals);
        json counts = json::object();
        const ArtefactCounts n = CountArtefacts(run.artefacts);
        // The other beats' count in records that keep their beats' codes only: an RR file's
        // document stays as it was.
        const bool withCodes = series != nullptr && !series->beatCodes.empty();
        for (std::size_t k = 0; k < kArtefactKinds; ++k) {
            if (k == kOtherBeat && !withCodes && n.byKind[k] == 0) continue;
            counts[std::string(kKindKeys[k])] = n.byKind[k];
        }
        j["counts"] = std::move(counts);
        json list = json::array();
        for (const Artefact& a : run.artefacts) {
            const bool hasLine = series != nullptr && a.interval < series->lines.size();
            json item = {{"interval", a.interval + 1},
                         {"line", hasLine ? json(series->lines[a.interval]) : json(nullptr)},
                         {"kind", Key(a.kind)}};
            if (a.kind == ArtefactKind::OtherBeat) item["code"] = a.code != 0 ? json(std::string(1, a.code)) : json(nullptr);
            list.push_back(std::move(item));
        }
        j["list"] = std::move(list);
    }
    if (run.correction) {
        j["corrected_intervals"] = run.correction->intervals.size();
        j["changed_intervals"] = run.correction->changedIntervals;
        j["passes"] = run.correction->passes;
        j["remaining"] = run.correction->remaining;
    }
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string ArtefactCsvFields(const ArtefactRun& run) {
    if (run.mode == ArtefactMode::Off) return ",,";
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, Share(run.artefacts.size(), run.intervals)).ptr;
    // Appended in turn: "," + a temporary is an insert at its front, which GCC 12 at -O3 takes
    // for an overlapping copy (https://gcc.gnu.org/bugzilla/show_bug.cgi?id=105329).
    std::string fields = ",";
    fields += Int(run.artefacts.size());
    fields += ',';
    fields.append(buf, end);
    return fields;
}

std::optional<double> ParseArtefactThreshold(std::string_view text) {
    static constexpr std::array<std::string_view, 5> kLevels = {"very-low", "low", "medium", "strong",
                                                                "very-strong"};
    for (std::size_t i = 0; i < kLevels.size(); ++i) {
        if (text == kLevels[i]) return kThresholdLevelMs[i];
    }
    double ms = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (ec != std::errc{} || end != text.data() + text.size() || !(ms > 0) || !std::isfinite(ms)) {
        return std::nullopt;
    }
    return ms;
}

}  // namespace kest::cli
