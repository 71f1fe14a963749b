#include "cli/part_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

namespace kest::cli {

namespace {

constexpr const char* kTimeForms =
    "expects seconds (300), mm:ss or h:mm:ss from the first beat, or a clock time hh:mm[:ss] in a record "
    "with a start time (+mm:ss is always from the first beat)";

std::optional<TimePoint> TimeFrom(const char* option, const std::string& text) {
    if (text.empty()) return std::nullopt;
    const std::optional<TimePoint> t = ParseTimePoint(text);
    if (!t) throw CLI::ValidationError(std::string(option) + " " + text, kTimeForms);
    return t;
}

// A length of a phase: a positive number of seconds.
std::optional<double> SecondsFrom(const char* option, const std::string& text) {
    if (text.empty()) return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || !(v > 0) || !std::isfinite(v)) {
        throw CLI::ValidationError(std::string(option) + " " + text, "expects a positive number of seconds");
    }
    return v;
}

std::string SegmentProblemText(const SegmentSpecProblem& p) {
    const std::string item = "'" + p.text + "' (item " + std::to_string(p.item + 1) + ")";
    switch (p.kind) {
        case SegmentSpecProblem::Kind::NoName:
            return item + " has no name before '='";
        case SegmentSpecProblem::Kind::NoRange:
            return item + " is not name=from-to";
        case SegmentSpecProblem::Kind::BadTime:
            return item + ": a time " + kTimeForms;
        case SegmentSpecProblem::Kind::DuplicateName:
            return item + " repeats a name";
    }
    return item;
}

}  // namespace

void DeclarePartOptions(CLI::App& app, PartValues& v) {
    app.add_option("--from", v.from,
                   "Analyse only the beats from time T on: seconds, mm:ss or h:mm:ss from the first beat, "
                   "or a clock time hh:mm[:ss] in a record with a start time");
    app.add_option("--to", v.to, "Analyse only the beats before time T (the forms of --from)");
    app.add_option("--segments", v.segments,
                   "Analyse named parts of each record, each as a record of its own: \"name=from-to;name=from-to\"");
    app.add_option("--protocol", v.protocol,
                   "orthostatic: an active orthostatic test, its lying and standing phases and the reactions "
                   "to standing")
        ->check(CLI::IsMember({"orthostatic"}));
    app.add_option("--stand-at", v.standAt, "With --protocol orthostatic: the moment of standing (else found)");
    app.add_option("--lying-phase", v.lyingPhase, "With --protocol orthostatic: seconds lying before standing (300)");
    app.add_option("--transition", v.transition,
                   "With --protocol orthostatic: seconds after standing left out of the standing phase (60)");
    app.add_option("--stand-phase", v.standPhase,
                   "With --protocol orthostatic: seconds of the standing phase (default: to the end)");
}

PartSettings PartSettingsFrom(const CLI::App& app, const PartValues& v) {
    PartSettings parts;
    parts.from = TimeFrom("--from", v.from);
    parts.to = TimeFrom("--to", v.to);
    if (app.count("--segments") != 0) {
        const SegmentSpecs specs = ParseSegmentSpecs(v.segments);
        if (specs.problem) throw CLI::ValidationError("--segments", SegmentProblemText(*specs.problem));
        parts.segments = specs.segments;
    }
    parts.orthostatic = v.protocol == "orthostatic";
    if (!parts.segments.empty() && parts.Range()) {
        throw CLI::ValidationError("--segments and --from/--to", "choose one of them");
    }
    if (parts.orthostatic && (parts.Range() || !parts.segments.empty())) {
        throw CLI::ValidationError("--protocol orthostatic", "takes its own phases; leave out --from, --to and --segments");
    }
    const char* const orthostaticOnly[] = {"--stand-at", "--lying-phase", "--transition", "--stand-phase"};
    for (const char* name : orthostaticOnly) {
        if (!parts.orthostatic && app.count(name) != 0) {
            throw CLI::ValidationError(name, "applies with --protocol orthostatic only");
        }
    }
    parts.standAt = TimeFrom("--stand-at", v.standAt);
    if (const auto s = SecondsFrom("--lying-phase", v.lyingPhase)) parts.lyingSeconds = *s;
    if (const auto s = SecondsFrom("--transition", v.transition)) parts.transitionSeconds = *s;
    parts.standingSeconds = SecondsFrom("--stand-phase", v.standPhase);
    return parts;
}

}  // namespace kest::cli
