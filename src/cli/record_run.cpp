#include "cli/record_run.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <vector>

#include "cli/artefact_output.h"
#include "cli/edits_run.h"
#include "cli/indices_output.h"
#include "cli/json_output.h"
#include "cli/no_diagnosis_text.h"
#include "cli/ordered_texts.h"
#include "cli/reading_notes.h"
#include "cli/record_parts.h"
#include "cli/run_settings_of.h"
#include "cli/signal_run.h"
#include "cli/summary_csv.h"
#include "cli/text_output.h"
#include "core/artefacts/artefact_texts.h"
#include "core/artefacts/other_beats.h"
#include "core/base/number_format.h"
#include "core/model/analysis.h"
#include "core/model/no_diagnosis.h"
#include "core/record/rr_record.h"
#include "core/signal/signal_reasons.h"

namespace kest::cli {

namespace {

// What the analysis of a record's intervals needs before its first window: the record's duration
// and the room for the window results. Left empty, the analysis sets them up itself.
struct AnalysisGround {
    std::optional<double> duration;
    std::vector<WindowResult> results;
};

// Finds (and corrects) the artefacts of `rr`. While the threads search them, two of them set up
// `ground` for the analysis of the same intervals: the duration, a chain of additions that the
// JSON head waits for (otherwise the threads' first blocks of windows would wait for it, each in
// a text of its own), and the room for the window results (first writes to some 230 pages for a
// day).
ArtefactRun FindArtefactsAndSetUp(std::span<const double> rr, std::span<const std::size_t> gaps,
                                  std::span<const Artefact> otherBeats, const Settings& settings, unsigned threads,
                                  AnalysisGround& ground) {
    const std::function<void()> ahead[] = {[&] { ground.duration = RecordDuration(rr); },
                                           [&] { ground.results.resize(WindowCount(rr.size())); }};
    const bool setUpAhead = threads != 1 && settings.artefacts.mode == ArtefactMode::Detect;
    return RunArtefacts(rr, gaps, settings.artefacts, threads,
                        setUpAhead ? std::span(ahead) : std::span<const std::function<void()>>(), otherBeats);
}

// The hooks that write the windows as the threads analyse them: text 0 is the head of the output,
// text b + 1 block b of the windows.
struct WindowStream {
    std::optional<OrderedTexts> texts;
    WindowBlockHook onBlock;
    DurationHook onDuration;
};

// Sets up `stream` for a grid or JSON analysed on several threads (OrderedTexts); leaves it empty
// on one thread, and for the summary CSV, which has no windows.
void StreamWindows(WindowStream& stream, OutputBuffer& out, const Settings& settings, std::string_view source,
                   const RRSeries* series, std::size_t intervals, std::size_t gapWindows, unsigned threads) {
    if (threads == 1 || settings.form == OutputForm::SummaryCsv) return;
    stream.texts.emplace(out, WindowBlockCount(WindowCount(intervals)) + 1);
    if (settings.form == OutputForm::Json) {
        // The JSON head gives the duration: written once it is known.
        stream.onDuration = [&stream, source, series, intervals, gapWindows](double seconds) {
            stream.texts->Put(0, JsonReportHead(source, series, intervals, seconds, gapWindows));
        };
    } else {
        stream.texts->Put(0, GridHeaderLine());
    }
    stream.onBlock = [&stream, &settings](std::size_t block, std::size_t, std::span<const WindowResult> windows) {
        const auto append = [&](std::string& text, std::span<const WindowResult> some) {
            if (settings.form == OutputForm::Json) {
                AppendJsonWindows(text, some, settings.decimalSeparator);
            } else {
                AppendGridLines(text, some, settings.decimalSeparator);
            }
        };
        // Room for the whole block at once, sized by its first window: growing by doubling
        // would copy the text again at every step.
        std::string text = stream.texts->Buffer();
        append(text, windows.first(1));
        text.reserve(text.size() * windows.size() * 5 / 4 + 256);
        append(text, windows.subspan(1));
        stream.texts->Put(block + 1, std::move(text));
    };
}

// Writes the rest of the record's output in the settings' form (all of it when `windowsWritten`
// is false): the windows, the report, the artefacts and the indices of the very intervals the
// analysis saw. Returns why the record has no diagnosis, if so.
std::optional<NoDiagnosis> WriteRecordReport(OutputBuffer& out, const Settings& settings, std::string_view source,
                                             const RRSeries* series, std::span<const double> rr,
                                             const Analysis& analysis, std::span<const double> analysed,
                                             const ArtefactRun& artefacts, bool windowsWritten,
                                             const RunSettings::Segment* segment) {
    const std::string& sep = settings.decimalSeparator;
    std::vector<std::string> extraLines = artefacts.ReportLines(sep, settings.language);
    if (series != nullptr && series->edits) extraLines.push_back(EditsReportLine(series->edits->counts, settings.language));
    const bool explicitly = settings.artefacts.explicitly;
    const std::optional<NoDiagnosis> why =
        WhyNoDiagnosis(analysis, series != nullptr ? std::span<const RecordGap>(series->gaps) : std::span<const RecordGap>());
    const std::optional<HrvIndices> indices =
        settings.indices ? std::optional(ComputeIndices(analysed, *settings.indices)) : std::nullopt;
    const bool withSettings = settings.form == OutputForm::Json || (settings.form == OutputForm::Text && indices) ||
                              settings.observer != nullptr;
    const RunSettings run = withSettings ? RunSettingsOf(settings, series, artefacts, segment) : RunSettings{};
    if (settings.observer != nullptr) {
        (*settings.observer)({source, series, rr, artefacts, settings.artefacts, analysis, indices, settings.indices, sep,
                              settings.language, extraLines, run});
    }
    switch (settings.form) {
        case OutputForm::Json: {
            const std::string indicesJson = indices ? IndicesJson(*indices, *settings.indices) : std::string();
            WriteJsonReport(out, source, series, analysis, sep, windowsWritten, indices ? &indicesJson : nullptr,
                            extraLines, explicitly ? ArtefactsJson(series, artefacts, settings.artefacts) : "",
                            why ? &*why : nullptr, settings.language, RunSettingsJson(run));
            break;
        }
        case OutputForm::SummaryCsv:
            out.text() += SummaryCsvRow(source, analysis,
                                        (explicitly ? ArtefactCsvFields(artefacts) : std::string()) +
                                            (indices ? IndicesCsvFields(*indices) : std::string()));
            out.text() += '\n';
            break;
        case OutputForm::Text:
            WriteTextReport(out, analysis, sep, windowsWritten, extraLines, settings.language);
            if (indices) {
                AppendIndicesText(out.text(), *indices, sep, settings.language);
                AppendSettingsText(out.text(), run, sep, settings.language);
            }
            break;
    }
    return why;
}

// AnalyseAndRender on `threads` threads, and again on one when they run out of memory: several
// threads hold more at once (windows formatted ahead of those written); one thread, formatting
// the windows as it writes them, may still fit, with the same output. Not once a block of the
// output is written.
Rendered AnalyseFittingMemory(OutputBuffer& out, const Settings& settings, const std::string& name,
                              const RRSeries& series, unsigned threads) {
    const std::size_t before = out.text().size();
    const std::size_t written = out.written();
    try {
        return AnalyseAndRender(out, settings, name, &series, series.intervals, threads);
    } catch (const std::bad_alloc&) {
        if (threads == 1 || out.written() != written) throw;
        out.text().resize(before);
        return AnalyseAndRender(out, settings, name, &series, series.intervals, 1);
    }
}

// The note for stderr on the hand edits applied.
std::string EditsNote(const std::string& name, const AppliedEdits& e) {
    const BeatEditCounts& c = e.counts;
    return name + ": " + std::to_string(e.edits.size()) + " hand edits from " + e.file + " applied: " +
           std::to_string(c.deleted) + " deleted, " + std::to_string(c.inserted) + " inserted, " +
           std::to_string(c.moved) + " moved, " + std::to_string(c.unusable) + " unusable stretches; " +
           std::to_string(c.accepted) + " of " + std::to_string(c.proposals) + " automatic corrections accepted\n";
}

// The notes of the analysis for stderr: the artefacts, the windows that span a gap, and why there
// is no diagnosis.
std::string AnalysisNotes(const std::string& name, const Rendered& rendered) {
    std::string notes = rendered.artefactNotes;
    const std::size_t gapWindows = rendered.gapWindows;
    if (gapWindows != 0) {
        notes += name + ": " + FormatInt(static_cast<std::int64_t>(gapWindows)) +
                 Plural(gapWindows, " window spans", " windows span") +
                 " a gap: marked (//) in the grid and \"gap\": true in JSON, kept out of the averages\n";
    }
    if (rendered.noDiagnosis) {
        // Read and analysed, so not a failure (exit status 0), but the empty report says why.
        notes += name + ": note: no diagnosis: " + *rendered.noDiagnosis + '\n';
    }
    return notes;
}

}  // namespace

Rendered AnalyseAndRender(OutputBuffer& out, const Settings& settings, std::string_view source,
                          const RRSeries* series, std::span<const double> rr, unsigned threads) {
    const std::vector<std::size_t> gaps = series != nullptr ? GapStarts(*series) : std::vector<std::size_t>{};
    AnalysisGround ground;
    const std::vector<Artefact> otherBeats = series != nullptr ? OtherBeatArtefacts(*series) : std::vector<Artefact>{};
    const ArtefactRun artefacts = FindArtefactsAndSetUp(rr, gaps, otherBeats, settings, threads, ground);
    return RenderWithArtefacts(out, settings, source, series, rr, artefacts, threads, &ground.duration,
                               &ground.results);
}

Rendered RenderWithArtefacts(OutputBuffer& out, const Settings& settings, std::string_view source,
                             const RRSeries* series, std::span<const double> rr, const ArtefactRun& artefacts,
                             unsigned threads, const std::optional<double>* duration,
                             std::vector<WindowResult>* results, const RunSettings::Segment* segment) {
    const std::span<const double> analysed = artefacts.Analysed(rr);
    const std::size_t gapWindows = GapWindowCount(analysed.size(), artefacts.gaps);
    WindowStream stream;
    StreamWindows(stream, out, settings, source, series, analysed.size(), gapWindows, threads);
    const Analysis analysis =
        AnalyseRecord(analysed,
                      AnalysisOptions{.threads = threads,
                                      .gaps = artefacts.gaps,
                                      .durationSeconds = duration != nullptr ? *duration : std::nullopt,
                                      .results = results},
                      stream.onBlock, stream.onDuration);
    const std::optional<NoDiagnosis> why =
        WriteRecordReport(out, settings, source, series, rr, analysis, analysed, artefacts, stream.texts.has_value(),
                          segment);
    return {gapWindows, ArtefactNotes(source, series, artefacts, settings.artefacts),
            why ? std::optional<std::string>(NoDiagnosisText(*why)) : std::nullopt};
}

RecordOutput AnalyseFile(const std::string& path, const Settings& settings, unsigned threads, OutputBuffer& out) {
    RecordOutput result;
    const std::string name = path == "-" ? std::string(kStdinName) : path;
    const std::size_t before = out.text().size();
    const std::size_t written = out.written();
    try {
        RRSeries series;
        if (IsSignalFile(path, settings)) {
            SignalSeries signal = ReadSignalSeries(path, settings);
            series = std::move(signal.series);
            result.err = std::move(signal.notes);
            if (!settings.signal.exportBeats.empty()) {
                ExportBeats(settings.signal.exportBeats, path, series, signal.beats);
                result.err += name + ": " + FormatInt(static_cast<std::int64_t>(signal.beats.size())) +
                              " beats written to " + settings.signal.exportBeats + '\n';
            }
            result.err += OtherBeatsNote(name, series, settings.artefacts.mode);
        } else {
            const SignalSettings& s = settings.signal;
            if (s.channel || !s.annotations.empty() || !s.exportBeats.empty()) {
                throw std::runtime_error(std::string(s.channel ? "--channel" : !s.annotations.empty() ? "--annotations" : "--export-beats") +
                                         " applies to signal records (WFDB, EDF/BDF, ISHNE, FIT, --input ecg), "
                                         "and this is read as an RR file");
            }
            ReadOptions read = settings.read;
            read.threads = threads;  // a large file's data lines on the threads of its windows
            series = ReadRRFile(path, read);
            result.err = ReadingNotes(name, series);
        }
        if (!settings.editsFile.empty()) {
            series = ApplyEditsFile(path, series, settings);
            result.err += EditsNote(name, *series.edits);
        }
        if (settings.parts.Any()) {
            // A part may be analysed where the whole is too short for a window (an index, say).
            result.err += AnalyseParts(out, settings, name, series, threads);
            return result;
        }
        if (series.signal && series.intervals.size() < kMinIntervals) {
            // A signal record has no columns nor lines to name: its beats say what was read.
            throw std::runtime_error("only " + std::to_string(series.intervals.size()) + " RR intervals (from " +
                                     std::to_string(series.intervals.size() + series.gaps.size() + 1) + " beats); at least " +
                                     std::to_string(kMinIntervals) + " are needed for one analysis window");
        }
        RequireOneWindow(series, name);
        result.err += AnalysisNotes(name, AnalyseFittingMemory(out, settings, name, series, threads));
        return result;
    } catch (const OutputError&) {
        throw;
    } catch (const RRReadError& e) {
        result.failure = Failure{e.line(), e.message(), e.what()};
    } catch (const SignalReadError& e) {
        // The message after "FILE:LINE: " where the problem is in the file named; else all of it.
        const std::string what = e.what();
        const std::string prefix = e.problem().file + (e.problem().line != 0 ? ":" + std::to_string(e.problem().line) : "") + ": ";
        const bool here = e.problem().file == name && what.compare(0, prefix.size(), prefix) == 0;
        result.failure = Failure{here ? e.problem().line : 0, here ? what.substr(prefix.size()) : what,
                                 e.problem().file == name ? what : name + ": " + what};
    } catch (const std::bad_alloc&) {
        result.failure = Failure{0, "not enough memory for this record", {}};
    } catch (const std::exception& e) {
        result.failure = Failure{0, e.what(), {}};
    }
    if (result.failure->what.empty()) result.failure->what = name + ": " + result.failure->message;
    result.err += "kest-hrv-cli: error: " + result.failure->what + '\n';
    if (out.written() == written) out.text().resize(before);
    return result;
}

}  // namespace kest::cli
