#include "cli/record_parts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "cli/indices_output.h"
#include "core/artefacts/other_beats.h"
#include "cli/orthostatic_output.h"
#include "cli/record_run.h"
#include "cli/run_settings_of.h"
#include "cli/summary_csv.h"
#include "core/base/number_format.h"
#include "core/indices/indices.h"
#include "core/indices/orthostatic.h"
#include "core/record/segment.h"

namespace kest::cli {

namespace {

using json = nlohmann::ordered_json;

constexpr double kToTheEnd = std::numeric_limits<double>::infinity();

std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// The record as its parts see it: the series analysed (the corrected one when correcting, each
// interval with the file line of the first interval it comes from) and the artefacts of the whole.
struct WholeRecord {
    RRSeries series;
    ArtefactRun run;
};

WholeRecord PrepareWhole(const RRSeries& series, const Settings& settings, unsigned threads) {
    WholeRecord whole;
    const std::vector<std::size_t> gaps = GapStarts(series);
    whole.run = RunArtefacts(series.intervals, gaps, settings.artefacts, threads, {}, OtherBeatArtefacts(series));
    whole.series = series;
    if (!whole.run.correction) return whole;
    const ArtefactCorrection& c = *whole.run.correction;
    whole.series.intervals = c.intervals;
    whole.series.lines.clear();
    for (const IntervalOrigin& o : c.origin) {
        whole.series.lines.push_back(o.first < series.lines.size() ? series.lines[o.first] : 0);
    }
    const std::vector<std::size_t> moved = CorrectedGaps(c, gaps);
    for (std::size_t g = 0; g < whole.series.gaps.size() && g < moved.size(); ++g) {
        whole.series.gaps[g].before = moved[g];
    }
    return whole;
}

// The whole record's artefacts that fall in the part [first, end) of its analysed series, by the
// part's own intervals.
ArtefactRun PartRun(const WholeRecord& whole, std::size_t first, std::size_t end, const RRSeries& part) {
    const ArtefactRun& w = whole.run;
    ArtefactRun run;
    run.mode = w.mode;
    run.gaps = GapStarts(part);
    run.intervals = end - first;
    if (w.mode == ArtefactMode::Detect) {
        for (const Artefact& a : w.artefacts) {
            if (a.interval >= first && a.interval < end) run.artefacts.push_back({a.interval - first, a.kind, a.code});
        }
    }
    if (w.correction) {
        const ArtefactCorrection& c = *w.correction;
        ArtefactCorrection pc;
        pc.intervals = part.intervals;
        pc.origin.assign(c.origin.begin() + static_cast<std::ptrdiff_t>(first),
                         c.origin.begin() + static_cast<std::ptrdiff_t>(end));
        const std::size_t firstOriginal = pc.origin.front().first;
        const std::size_t lastOriginal = pc.origin.back().last;
        run.intervals = lastOriginal - firstOriginal + 1;
        for (const Artefact& a : c.artefacts) {
            if (a.interval < firstOriginal || a.interval > lastOriginal) continue;
            // Named by the part's first interval that comes from it.
            std::size_t k = 0;
            while (k + 1 < pc.origin.size() && pc.origin[k].last < a.interval) ++k;
            pc.artefacts.push_back({k, a.kind, a.code});
        }
        pc.counts = CountArtefacts(pc.artefacts);
        pc.changedIntervals = static_cast<std::size_t>(
            std::count_if(pc.origin.begin(), pc.origin.end(), [](const IntervalOrigin& o) { return o.changed; }));
        pc.passes = c.passes;
        run.artefacts = pc.artefacts;
        run.correction = std::move(pc);
    }
    return run;
}

// The record's first beat as seconds after midnight, when its file states the start: the start an
// RR file's header gives (HRM, [SECTION]s), or a signal record's clock start (WFDB, EDF, ISHNE:
// "[DATE T]HH:MM:SS[.f]") plus the first beat's time. A FIT start is UTC ("…Z"), not the clock the
// user read, and is not used.
std::optional<double> StartOfDay(const RRSeries& series) {
    if (series.startTime) return series.startTime->secondOfDay;
    if (!series.signal || series.signal->start.empty() || series.signal->start.back() == 'Z') return std::nullopt;
    const std::string& text = series.signal->start;
    const std::size_t t = text.find('T');
    const std::string clock = t == std::string::npos ? text : text.substr(t + 1);
    int h = 0, m = 0;
    double sec = 0;
    if (std::sscanf(clock.c_str(), "%d:%d:%lf", &h, &m, &sec) != 3) return std::nullopt;
    return std::fmod(h * 3600.0 + m * 60.0 + sec + series.firstBeat_s, 86400.0);
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", s);
    return buf;
}

// Resolves a time of the command line against the record; PartError when it names no time of it.
double Resolve(const std::string& option, const TimePoint& t, const RRSeries& series) {
    const ResolvedTime r = ResolveTimePoint(t, StartOfDay(series));
    if (r.problem) throw PartError(option + ": a clock time has hours from 0 to 23");
    return r.seconds;
}

std::string RangeProblem(const std::string& what, SegmentProblem problem, double recordSeconds) {
    switch (problem) {
        case SegmentProblem::Reversed:
            return what + ": the end is not after the start";
        case SegmentProblem::OutsideRecord:
            return what + ": the range begins at or after the record's end (" + Seconds(recordSeconds) + " s)";
        case SegmentProblem::Empty:
            return what + ": no whole interval lies in the range";
    }
    return what;
}

// One part of the record: its range, its intervals [first, end) of the analysed series, and the
// series and artefacts it is analysed with.
struct Part {
    std::string name;  // empty for --from/--to
    double fromSeconds = 0;
    double toSeconds = 0;
    std::size_t first = 0;
    std::size_t end = 0;
    RRSeries series;
    ArtefactRun run;
    RunSettings::Segment segment;  // for the settings of its output
};

Part CutPart(const WholeRecord& whole, std::string name, double from, double to, const std::string& what) {
    const SegmentBounds b = FindSegment(whole.series.intervals, whole.series.gaps, from, to);
    if (b.problem) throw PartError(RangeProblem(what, *b.problem, b.recordSeconds));
    Part p;
    p.name = std::move(name);
    p.fromSeconds = from;
    p.toSeconds = std::min(to, b.recordSeconds);
    p.first = b.first;
    p.end = b.end;
    p.series = CutSeries(whole.series, b.first, b.end);
    p.run = PartRun(whole, b.first, b.end, p.series);
    p.segment.name = p.name;
    p.segment.fromSeconds = from;
    if (std::isfinite(to)) p.segment.toSeconds = to;
    return p;
}

// The part's usual output, in the settings' form, as text; for a part too short for a window,
// what can be given instead (its indices).
struct RenderedPart {
    std::string text;
    bool tooShort = false;
    std::optional<HrvIndices> indices;
};

RenderedPart RenderPart(const Settings& settings, const std::string& source, const Part& part, unsigned threads) {
    RenderedPart r;
    if (part.series.intervals.size() < kMinIntervals) {
        r.tooShort = true;
        if (settings.indices) r.indices = ComputeIndices(part.series.intervals, *settings.indices);
        return r;
    }
    OutputBuffer buffer;
    RenderWithArtefacts(buffer, settings, source, &part.series, part.series.intervals, part.run, threads, nullptr,
                        nullptr, &part.segment);
    r.text = std::move(buffer.text());
    return r;
}

std::string TooShortText(std::size_t intervals, Language language) {
    const std::string n = FormatInt(static_cast<std::int64_t>(intervals));
    const std::string needed = FormatInt(static_cast<std::int64_t>(kMinIntervals));
    if (language == Language::English) {
        return "No analysis: the segment holds " + n + " RR intervals, at least " + needed + " are needed\n";
    }
    return "Анализ не выполнен: во фрагменте " + n + " RR-интервалов, нужно не менее " + needed + "\n";
}

// The line that heads a segment's block.
std::string SegmentHead(const Part& p, const Settings& settings) {
    const std::string& sep = settings.decimalSeparator;
    const std::string range = FormatFixed(p.fromSeconds, 0, 1, sep) + "–" + FormatFixed(p.toSeconds, 0, 1, sep);
    const std::string n = FormatInt(static_cast<std::int64_t>(p.series.intervals.size()));
    if (settings.language == Language::English) {
        return "Segment \"" + p.name + "\": " + range + " s, RR intervals: " + n + "\n";
    }
    return "Фрагмент «" + p.name + "»: " + range + " с, RR-интервалов: " + n + "\n";
}

json TooShortJson(std::size_t intervals) {
    return {{"reason", "too_short"}, {"intervals", intervals}, {"needed", kMinIntervals}};
}

// The JSON members that name a part, for the head of its document.
std::string PartMembers(const Part& p) {
    std::string m;
    if (!p.name.empty()) m += "\"name\": " + Dump(json(p.name)) + ", ";
    m += "\"from_s\": " + Dump(json(p.fromSeconds)) + ", \"to_s\": " + Dump(json(p.toSeconds));
    return m;
}

// The part's JSON document: its usual one with the members that name it first, or for a part too
// short to analyse, those members, its interval count, why and its indices.
std::string PartJson(const Settings& settings, const Part& p, const RenderedPart& r) {
    if (r.tooShort) {
        std::string doc = "{\n  " + PartMembers(p) + ",\n  \"intervals\": " +
                          std::to_string(p.series.intervals.size()) + ",\n  \"no_analysis\": " +
                          Dump(TooShortJson(p.series.intervals.size()));
        if (r.indices) doc += ",\n  \"indices\": " + IndicesJson(*r.indices, *settings.indices);
        doc += ",\n  \"settings\": " + RunSettingsJson(RunSettingsOf(settings, &p.series, p.run, &p.segment));
        return doc + "\n}\n";
    }
    // The usual document opens with "{\n"; the part's names come right after it.
    std::string doc = r.text;
    doc.insert(2, "  " + PartMembers(p) + ",\n");
    return doc;
}

std::string IndentJson(const std::string& doc) {
    std::string out;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        if (i == 0 || doc[i - 1] == '\n') {
            if (doc[i] == '\n') continue;
            out += "  ";
        }
        out += doc[i];
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string SegmentCsvAdded(const Settings& settings) {
    return std::string(settings.artefacts.explicitly ? ",," : "") +
           (settings.indices ? IndicesCsvEmptyFields() : std::string());
}

// The named segments, each as a record of its own.
void WriteSegments(OutputBuffer& out, const Settings& settings, const std::string& name, const WholeRecord& whole,
                   unsigned threads) {
    std::vector<Part> parts;
    for (const SegmentSpec& s : settings.parts.segments) {
        const std::string what = "segment '" + s.name + "'";
        parts.push_back(CutPart(whole, s.name, Resolve(what, s.from, whole.series),
                                Resolve(what, s.to, whole.series), what));
    }
    std::string& text = out.text();
    if (settings.form == OutputForm::Json) text += "{\n  \"source\": " + Dump(json(name)) + ",\n  \"segments\": [\n";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        const RenderedPart r = RenderPart(settings, name, p, threads);
        switch (settings.form) {
            case OutputForm::Text:
                if (i != 0) text += '\n';
                text += SegmentHead(p, settings);
                if (r.tooShort) {
                    text += TooShortText(p.series.intervals.size(), settings.language);
                    if (r.indices) {
                        AppendIndicesText(text, *r.indices, settings.decimalSeparator, settings.language);
                        AppendSettingsText(text, RunSettingsOf(settings, &p.series, p.run, &p.segment),
                                           settings.decimalSeparator, settings.language);
                    }
                } else {
                    text += r.text;
                }
                break;
            case OutputForm::Json:
                text += IndentJson(PartJson(settings, p, r));
                text += i + 1 == parts.size() ? "\n" : ",\n";
                break;
            case OutputForm::SummaryCsv: {
                std::string row;
                if (r.tooShort) {
                    row = SummaryCsvFailureRow(name, 0,
                                               "too_short: " + std::to_string(p.series.intervals.size()) +
                                                   " intervals, " + std::to_string(kMinIntervals) + " needed",
                                               SegmentCsvAdded(settings) + "," + CsvField(p.name));
                } else {
                    // The usual row ends in its empty error field: the segment's name goes before it.
                    row = r.text;
                    while (!row.empty() && row.back() == '\n') row.pop_back();
                    row.insert(row.size() - 1, "," + CsvField(p.name));
                }
                text += row + '\n';
                break;
            }
        }
        out.MaybeFlush();
    }
    if (settings.form == OutputForm::Json) text += "  ]\n}\n";
}

// A range of the record (--from/--to): the usual output of its intervals, with the range in JSON.
std::string WriteRange(OutputBuffer& out, const Settings& settings, const std::string& name, const WholeRecord& whole,
                       unsigned threads) {
    const PartSettings& ps = settings.parts;
    const double from = ps.from ? Resolve("--from", *ps.from, whole.series) : 0.0;
    const double to = ps.to ? Resolve("--to", *ps.to, whole.series) : kToTheEnd;
    Part p = CutPart(whole, {}, from, to, "--from/--to");
    if (ps.from) p.segment.fromOption = TimePointText(*ps.from);
    if (ps.to) p.segment.toOption = TimePointText(*ps.to);
    const RenderedPart r = RenderPart(settings, name, p, threads);
    if (r.tooShort) {
        throw PartError("--from/--to: the range holds " + std::to_string(p.series.intervals.size()) +
                        " intervals, fewer than one window of " + std::to_string(kMinIntervals));
    }
    if (settings.form == OutputForm::Json) {
        std::string doc = r.text;
        doc.insert(2, "  \"segment\": {" + PartMembers(p) + "},\n");
        out.text() += doc;
    } else {
        out.text() += r.text;
    }
    return name + ": analysed " + Seconds(p.fromSeconds) + "-" + Seconds(p.toSeconds) + " s of the record: " +
           std::to_string(p.series.intervals.size()) + " intervals, lines " +
           std::to_string(p.series.firstDataLine) + "-" + std::to_string(p.series.lastDataLine) + "\n";
}

std::string OrthostaticProblemText(OrthostaticProblem p) {
    switch (p) {
        case OrthostaticProblem::NoClearRise:
            return "--protocol orthostatic: no moment of standing found (heart rate never rises and stays up for "
                   "10 beats); give it with --stand-at T";
        case OrthostaticProblem::StandOutsideRecord:
            return "--stand-at: the moment is not within the record";
        case OrthostaticProblem::NoLyingPhase:
            return "--protocol orthostatic: no whole interval lies before standing; check --stand-at";
        case OrthostaticProblem::NoStandingPhase:
            return "--protocol orthostatic: no whole interval lies after the transition; check --stand-at, "
                   "--transition and --stand-phase";
    }
    return "--protocol orthostatic";
}

// The record's usual output, then its orthostatic test: the phases each as a segment and the
// reactions to standing.
std::string WriteOrthostatic(OutputBuffer& out, const Settings& settings, const std::string& name,
                             const WholeRecord& whole, unsigned threads) {
    const PartSettings& ps = settings.parts;
    OrthostaticOptions o;
    if (ps.standAt) o.standSeconds = Resolve("--stand-at", *ps.standAt, whole.series);
    o.lyingSeconds = ps.lyingSeconds;
    o.transitionSeconds = ps.transitionSeconds;
    o.standingSeconds = ps.standingSeconds;
    const OrthostaticTest test = EvaluateOrthostatic(whole.series.intervals, whole.series.gaps, o);
    if (test.problem) throw PartError(OrthostaticProblemText(*test.problem));
    // The phases as the test found them: their intervals, not a range cut again (whose end, the
    // record's, no interval ends before).
    const auto phase = [&](const char* label, const OrthostaticPhase& ph) {
        Part p;
        p.name = label;
        p.fromSeconds = ph.fromSeconds;
        p.toSeconds = ph.toSeconds;
        p.first = ph.first;
        p.end = ph.end;
        p.series = CutSeries(whole.series, ph.first, ph.end);
        p.run = PartRun(whole, ph.first, ph.end, p.series);
        p.segment.name = p.name;
        p.segment.fromSeconds = ph.fromSeconds;
        p.segment.toSeconds = ph.toSeconds;
        return p;
    };
    const Part lying = phase("lying", test.lying);
    const Part standing = phase("standing", test.standing);
    OrthostaticPhaseResult phases[2];
    const Part* parts[2] = {&lying, &standing};
    for (int i = 0; i < 2; ++i) {
        const RenderedPart r = RenderPart(settings, name, *parts[i], threads);
        OrthostaticPhaseResult& res = phases[i];
        res.fromSeconds = parts[i]->fromSeconds;
        res.toSeconds = parts[i]->toSeconds;
        res.intervals = parts[i]->series.intervals.size();
        IndexOptions io = settings.indices ? *settings.indices : IndexOptions{};
        res.indices = ComputeIndices(parts[i]->series.intervals, io);
        res.withSpectra = settings.indices.has_value();
        if (!r.tooShort) {
            const std::span<const double> analysed = parts[i]->run.Analysed(parts[i]->series.intervals);
            res.analysis = AnalyseRecord(analysed, AnalysisOptions{.threads = 1, .gaps = parts[i]->run.gaps});
        }
        res.json = IndentJson(PartJson(settings, *parts[i], r));
    }
    // The whole record's usual output, with the test after it.
    OutputBuffer whole_out;
    RenderWithArtefacts(whole_out, settings, name, &whole.series, whole.series.intervals,
                        PartRun(whole, 0, whole.series.intervals.size(), whole.series), threads);
    std::string text = std::move(whole_out.text());
    switch (settings.form) {
        case OutputForm::Json: {
            // The usual document ends in "\n}\n": the test is its last member.
            text.resize(text.size() - 3);
            text += ",\n  \"orthostatic\": " + OrthostaticJson(test, phases[0], phases[1]) + "\n}\n";
            break;
        }
        case OutputForm::Text:
            text += '\n';
            AppendOrthostaticText(text, test, phases[0], phases[1], settings.decimalSeparator, settings.language);
            break;
        case OutputForm::SummaryCsv:
            break;
    }
    out.text() += text;
    return name + ": orthostatic test: standing at " + Seconds(test.standSeconds) + " s" +
           (test.standFound ? " (found from the rise of heart rate; --stand-at T sets it)" : " (given)") + "\n";
}

}  // namespace

std::string AnalyseParts(OutputBuffer& out, const Settings& settings, const std::string& name,
                         const RRSeries& series, unsigned threads) {
    const WholeRecord whole = PrepareWhole(series, settings, threads);
    std::string notes = ArtefactNotes(name, &series, whole.run, settings.artefacts);
    if (settings.parts.orthostatic) {
        return notes + WriteOrthostatic(out, settings, name, whole, threads);
    }
    if (!settings.parts.segments.empty()) {
        WriteSegments(out, settings, name, whole, threads);
        return notes;
    }
    return notes + WriteRange(out, settings, name, whole, threads);
}

}  // namespace kest::cli
