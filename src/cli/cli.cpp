#include "cli/cli.h"

#include <malloc.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <new>
#include <ostream>
#include <system_error>
#include <thread>

#include "cli/artefact_output.h"
#include "cli/indices_output.h"
#include "cli/json_output.h"
#include "cli/no_diagnosis_text.h"
#include "cli/output_buffer.h"
#include "cli/summary_csv.h"
#include "cli/text_output.h"
#include "core/base/number_format.h"
#include "core/base/worker_pool.h"
#include "core/indices/indices.h"
#include "core/model/analysis.h"
#include "core/reading/decimal_value.h"
#include "core/reading/reading_messages.h"
#include "core/reading/rr_reader.h"
#include "core/record/rr_record.h"

#ifndef KEST_VERSION
#define KEST_VERSION "0.0.0"
#endif

namespace kest::cli {

namespace {

enum class OutputForm { Text, Json, SummaryCsv };

struct Settings {
    OutputForm form = OutputForm::Text;
    ReadOptions read;
    unsigned threads = 0;  // 0: all CPUs the process may use
    std::string decimalSeparator;
    bool sections = false;  // text of several files, each under a line naming it
    ArtefactSettings artefacts;
    std::optional<IndexOptions> indices;  // --indices: the standard indices too
};

/// Why a file could not be analysed: the line concerned (0: the whole file) and the reason, as
/// printed after "FILE:LINE: ".
struct Failure {
    std::size_t line = 0;
    std::string message;
    std::string what;  ///< the whole message: "FILE:LINE: reason"
};

/// What one record produced: its output when collected rather than streamed, its notes for
/// stderr, and why it could not be analysed, if so.
struct RecordOutput {
    std::string out;
    std::string err;
    std::optional<Failure> failure;
};

const char* Plural(std::size_t n, const char* one, const char* many) { return n == 1 ? one : many; }

bool HasNote(const RRSeries& s, ReadNoteKind kind) {
    return std::any_of(s.notes.begin(), s.notes.end(), [kind](const ReadNote& n) { return n.kind == kind; });
}

// Tells the user on stderr how the file was read: what was taken, what was skipped, what looks odd.
std::string ReadingNotes(const std::string& path, const RRSeries& s) {
    std::string notes = path + ": " + FormatInt(static_cast<std::int64_t>(s.intervals.size())) +
                        Plural(s.intervals.size(), " interval", " intervals") + " from lines " + FormatInt(static_cast<std::int64_t>(s.firstDataLine)) +
                        "-" + FormatInt(static_cast<std::int64_t>(s.lastDataLine));
    if (s.rowOrder) {
        notes += ", every number in row order";
    } else {
        notes += s.columnName.empty() ? ", column " + FormatInt(static_cast<std::int64_t>(s.column))
                                      : ", column \"" + s.columnName + "\"";
    }
    if (s.input == InputKind::BeatTimes) {
        notes += s.unit == RRUnit::Seconds ? ", beat times in seconds" : ", beat times in ms";
    } else if (s.input == InputKind::Peaks) {
        notes += ", peak sample indices at " + FormatShortest(s.sampleRate) + " Hz";
    } else {
        notes += s.unit == RRUnit::Seconds        ? ", in seconds (scaled to ms)"
                 : s.unit == RRUnit::Microseconds ? ", in microseconds (scaled to ms)"
                                                  : ", in ms";
    }
    if (HasNote(s, ReadNoteKind::UnitFromMedian)) {
        notes += " because the median is below 10; --unit ms overrides";
    } else if (s.unitDetected && s.unit == RRUnit::Seconds && HasNote(s, ReadNoteKind::UnitFromHeader)) {
        notes += " as the header says; --unit overrides";
    }
    if (s.decimalComma) {
        notes += ", decimal comma";
    }
    std::vector<std::string> skipped;
    if (s.headerLines) {
        skipped.push_back(FormatInt(static_cast<std::int64_t>(s.headerLines)) +
                          Plural(s.headerLines, " header line", " header lines"));
    }
    if (s.commentLines) {
        skipped.push_back(FormatInt(static_cast<std::int64_t>(s.commentLines)) +
                          Plural(s.commentLines, " comment line", " comment lines"));
    }
    if (s.emptyLines) {
        skipped.push_back(FormatInt(static_cast<std::int64_t>(s.emptyLines)) +
                          Plural(s.emptyLines, " empty line", " empty lines"));
    }
    for (std::size_t i = 0; i < skipped.size(); ++i) {
        notes += (i == 0 ? "; skipped " : ", ") + skipped[i];
    }
    notes += '\n';
    for (const ReadNote& n : s.notes) {
        if (n.kind == ReadNoteKind::UnitFromMedian || n.kind == ReadNoteKind::UnitFromHeader) {
            continue;  // said on the first line
        }
        notes += path;
        if (n.line != 0) {
            notes += ":" + FormatInt(static_cast<std::int64_t>(n.line));
        }
        notes += n.kind == ReadNoteKind::Forced || n.kind == ReadNoteKind::Gap ? ": warning: " : ": note: ";
        notes += ReadNoteText(n);
        notes += '\n';
    }
    if (!s.gaps.empty()) {
        double missing = 0;
        for (const RecordGap& g : s.gaps) {
            missing += g.seconds;
        }
        double covered = 0;
        for (const double v : s.intervals) {
            covered += v / 1000;
        }
        notes += path + ": " + FormatInt(static_cast<std::int64_t>(s.gaps.size())) +
                 Plural(s.gaps.size(), " gap, ", " gaps, ") + FormatShortest(std::round(missing * 1000) / 1000) +
                 " s in all: the beats cover " + FormatShortest(std::round(covered * 10) / 10) + " s of " +
                 FormatShortest(std::round((covered + missing) * 10) / 10) + " s\n";
    }
    for (const ReadWarning& w : s.warnings) {
        notes += path + ":" + FormatInt(static_cast<std::int64_t>(w.line)) + ": warning: " +
                 w.message + '\n';
    }
    if (s.warningCount > s.warnings.size()) {
        const std::size_t more = s.warningCount - s.warnings.size();
        notes += path + ": " + FormatInt(static_cast<std::int64_t>(more)) +
                 Plural(more, " more warning", " more warnings") + " not shown\n";
    }
    return notes;
}

/// What AnalyseAndRender tells its caller for stderr.
struct Rendered {
    std::size_t gapWindows = 0;  ///< windows that span a gap
    std::string artefactNotes;   ///< what was found (and corrected)
    std::optional<std::string> noDiagnosis;  ///< why the record has no diagnosis, if so
};

// Texts written to `out` in their order, 0..count-1, as they are handed in from any thread: the
// thread that hands in the text due next writes it, and every later one handed in by then, while
// the others go on. A written text's buffer is handed out again for another text, so the memory
// held is that of the texts finished ahead of the one due, not of all of them. Once a write has
// failed nothing more is written; the failure goes on from the thread that wrote.
class OrderedTexts {
public:
    OrderedTexts(OutputBuffer& out, std::size_t count) : out_(out), texts_(count), ready_(count, 0) {}

    // An empty buffer to put a text together in: one already written, or a new one.
    std::string Buffer() {
        const std::lock_guard lock(mutex_);
        if (spare_.empty()) return {};
        std::string buffer = std::move(spare_.back());
        spare_.pop_back();
        return buffer;
    }

    void Put(std::size_t i, std::string text) {
        std::unique_lock lock(mutex_);
        texts_[i] = std::move(text);
        ready_[i] = 1;
        if (writing_ || i != next_) return;
        writing_ = true;
        while (next_ < texts_.size() && ready_[next_] != 0) {
            std::string due = std::move(texts_[next_]);
            lock.unlock();
            out_.Write(due);  // on a failure writing_ stays set
            due.clear();
            lock.lock();
            spare_.push_back(std::move(due));
            ++next_;
        }
        writing_ = false;
    }

private:
    OutputBuffer& out_;
    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<char> ready_;
    std::vector<std::string> spare_;
    std::size_t next_ = 0;
    bool writing_ = false;
};

// Analyses a record and writes its output. On several threads each thread also formats the
// windows it analysed, so the grid of a long record takes no extra pass, and the blocks are
// written in window order as they are done (OrderedTexts), after the head of the output; on one
// thread the windows are formatted as they are written. Either way the memory held for the text
// stays small. With --artefacts correct the corrected series is analysed.
Rendered AnalyseAndRender(OutputBuffer& out, const Settings& settings, std::string_view source,
                             const RRSeries* series, std::span<const double> rr, unsigned threads) {
    const std::string& sep = settings.decimalSeparator;
    const std::vector<std::size_t> gaps = series != nullptr ? GapStarts(*series) : std::vector<std::size_t>{};
    // While the threads search the artefacts, two of them set up what the analysis of the same
    // intervals needs first: the record's duration, a chain of additions that the JSON head waits
    // for (otherwise the threads' first blocks of windows would wait for it, each in a text of its
    // own), and the room for the window results (first writes to some 230 pages for a day).
    std::optional<double> duration;
    std::vector<WindowResult> results;
    const std::function<void()> ahead[] = {[&] { duration = RecordDuration(rr); },
                                           [&] { results.resize(WindowCount(rr.size())); }};
    const bool setUpAhead = threads != 1 && settings.artefacts.mode == ArtefactMode::Detect;
    const ArtefactRun artefacts = RunArtefacts(rr, gaps, settings.artefacts, threads,
                                               setUpAhead ? std::span(ahead) : std::span<const std::function<void()>>());
    const std::span<const double> analysed = artefacts.Analysed(rr);
    const std::size_t gapWindows = GapWindowCount(analysed.size(), artefacts.gaps);
    std::optional<OrderedTexts> streamed;
    WindowBlockHook onBlock;
    DurationHook onDuration;
    if (threads != 1 && settings.form != OutputForm::SummaryCsv) {
        // Text 0 is the head of the output, text b + 1 block b of the windows.
        streamed.emplace(out, WindowBlockCount(WindowCount(analysed.size())) + 1);
        if (settings.form == OutputForm::Json) {
            // The JSON head gives the duration: written once it is known.
            onDuration = [&](double seconds) {
                streamed->Put(0, JsonReportHead(source, series, analysed.size(), seconds, gapWindows));
            };
        } else {
            streamed->Put(0, GridHeaderLine());
        }
        onBlock = [&](std::size_t block, std::size_t, std::span<const WindowResult> windows) {
            const auto append = [&](std::string& text, std::span<const WindowResult> some) {
                if (settings.form == OutputForm::Json) {
                    AppendJsonWindows(text, some, sep);
                } else {
                    AppendGridLines(text, some, sep);
                }
            };
            // Room for the whole block at once, sized by its first window: growing by doubling
            // would copy the text again at every step.
            std::string text = streamed->Buffer();
            append(text, windows.first(1));
            text.reserve(text.size() * windows.size() * 5 / 4 + 256);
            append(text, windows.subspan(1));
            streamed->Put(block + 1, std::move(text));
        };
    }
    const Analysis analysis =
        AnalyseRecord(analysed,
                      AnalysisOptions{.threads = threads, .gaps = artefacts.gaps, .durationSeconds = duration,
                                      .results = &results},
                      onBlock, onDuration);
    const bool written = streamed.has_value();
    const std::vector<std::string> extraLines = artefacts.ReportLines(sep);
    const bool explicitly = settings.artefacts.explicitly;
    const std::optional<NoDiagnosis> why =
        WhyNoDiagnosis(analysis, series != nullptr ? std::span<const RecordGap>(series->gaps) : std::span<const RecordGap>());
    // The indices of the very intervals the analysis saw.
    const std::optional<HrvIndices> indices =
        settings.indices ? std::optional(ComputeIndices(analysed, *settings.indices)) : std::nullopt;
    switch (settings.form) {
        case OutputForm::Json: {
            const std::string indicesJson = indices ? IndicesJson(*indices, *settings.indices) : std::string();
            WriteJsonReport(out, source, series, analysis, sep, written, indices ? &indicesJson : nullptr,
                            extraLines, explicitly ? ArtefactsJson(series, artefacts, settings.artefacts) : "",
                            why ? &*why : nullptr);
            break;
        }
        case OutputForm::SummaryCsv:
            out.text() += SummaryCsvRow(source, analysis,
                                        (explicitly ? ArtefactCsvFields(artefacts) : std::string()) +
                                            (indices ? IndicesCsvFields(*indices) : std::string()));
            out.text() += '\n';
            break;
        case OutputForm::Text:
            WriteTextReport(out, analysis, sep, written, extraLines);
            if (indices) AppendIndicesText(out.text(), *indices, sep);
            break;
    }
    return {gapWindows, ArtefactNotes(source, series, artefacts, settings.artefacts),
            why ? std::optional<std::string>(NoDiagnosisText(*why)) : std::nullopt};
}

Failure ReadFailure(const RRReadError& e) { return {e.line(), e.message(), e.what()}; }

// Reads and analyses one file, writing its output to `out` and returning its notes for stderr.
// When the file fails, what it wrote is taken back unless a block of it has been written already
// (a failure that late is on stderr and in the exit status only).
RecordOutput AnalyseFile(const std::string& path, const Settings& settings, unsigned threads,
                         OutputBuffer& out) {
    RecordOutput result;
    const std::string name = path == "-" ? std::string(kStdinName) : path;
    const std::size_t before = out.text().size();
    const std::size_t written = out.written();
    try {
        ReadOptions read = settings.read;
        read.threads = threads;  // a large file's data lines on the threads of its windows
        const RRSeries series = ReadRRFile(path, read);
        result.err = ReadingNotes(name, series);
        RequireOneWindow(series, name);
        Rendered rendered;
        try {
            rendered = AnalyseAndRender(out, settings, name, &series, series.intervals, threads);
        } catch (const std::bad_alloc&) {
            // Several threads hold more at once (windows formatted ahead of those written); one
            // thread, formatting the windows as it writes them, may still fit, with the same output.
            if (threads == 1 || out.written() != written) throw;
            out.text().resize(before);
            rendered = AnalyseAndRender(out, settings, name, &series, series.intervals, 1);
        }
        result.err += rendered.artefactNotes;
        const std::size_t gapWindows = rendered.gapWindows;
        if (gapWindows != 0) {
            result.err += name + ": " + FormatInt(static_cast<std::int64_t>(gapWindows)) +
                          Plural(gapWindows, " window spans", " windows span") +
                          " a gap: marked (//) in the grid and \"gap\": true in JSON, kept out of the averages\n";
        }
        if (rendered.noDiagnosis) {
            // Read and analysed, so not a failure (exit status 0), but the empty report says why.
            result.err += name + ": note: no diagnosis: " + *rendered.noDiagnosis + '\n';
        }
        return result;
    } catch (const OutputError&) {
        throw;
    } catch (const RRReadError& e) {
        result.failure = ReadFailure(e);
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

// Writes what a failed file shows in the place of its results: an element of the JSON, a row of
// the summary, or under its name among several grids a line saying why.
void WriteFailure(OutputBuffer& out, const Settings& settings, const std::string& path,
                  const Failure& f) {
    const std::string name = path == "-" ? std::string(kStdinName) : path;
    switch (settings.form) {
        case OutputForm::Json:
            WriteJsonFailure(out, name, f.line, f.message);
            return;
        case OutputForm::SummaryCsv:
            out.text() += SummaryCsvFailureRow(name, f.line, f.message,
                                               std::string(settings.artefacts.explicitly ? ",," : "") +
                                                   (settings.indices ? IndicesCsvEmptyFields() : std::string()));
            out.text() += '\n';
            return;
        case OutputForm::Text:
            if (settings.sections) out.text() += "error: " + f.what + '\n';
            return;
    }
}

// Analyses the files one per task on all workers, writing each file's output in the order given;
// results are held for at most one round of files, so memory stays bounded on a large study. A
// lone file streams its output as it is formatted. With `jsonArray` the documents become the
// elements of one JSON array. A file that fails keeps its place in the output (see WriteFailure).
bool AnalyseFiles(const std::vector<std::string>& files, const Settings& settings,
                  std::ostream& out, std::ostream& err, bool jsonArray) {
    const unsigned cpus = settings.threads == 0 ? AvailableCpus() : settings.threads;
    const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(cpus, files.size()));
    OutputBuffer direct(&out);
    if (jsonArray) direct.text() += "[\n";
    bool allOk = true;
    // One at a time, each file with `threads` threads for its windows.
    const auto oneByOne = [&](unsigned threads) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (jsonArray && i != 0) direct.text() += ",\n";
            const RecordOutput r = AnalyseFile(files[i], settings, threads, direct);
            if (r.failure) WriteFailure(direct, settings, files[i], *r.failure);
            direct.Flush();
            err << r.err;
            allOk = allOk && !r.failure;
        }
    };
    if (workers <= 1) {
        oneByOne(cpus);
    } else {
        // The workers take the files in turn, each the next not yet taken, and leave each file's
        // output in its slot; this thread writes the slots in file order as they fill. A worker
        // waits before taking a file more than `window` ahead of the one being written, so memory
        // stays bounded on a large study, and no worker waits for a slow file of others.
        const std::size_t window = std::size_t{workers} * 8;
        std::vector<RecordOutput> slots(window);
        std::vector<char> ready(window, 0);
        std::mutex mutex;
        std::condition_variable filled;
        std::condition_variable freed;
        std::size_t written = 0;  // files written so far (guarded by mutex)
        std::atomic<std::size_t> next{0};
        // A failure that escapes a file's own handling (no memory even for its message) ends the
        // run, on this thread: escaping a worker it would end the process.
        std::exception_ptr escaped;
        bool stop = false;
        const auto work = [&] {
            try {
                for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
                    {
                        std::unique_lock lock(mutex);
                        freed.wait(lock, [&] { return stop || i < written + window; });
                        if (stop) return;
                    }
                    OutputBuffer collected;
                    RecordOutput r = AnalyseFile(files[i], settings, 1, collected);
                    r.out = std::move(collected.text());
                    const std::lock_guard lock(mutex);
                    slots[i % window] = std::move(r);
                    ready[i % window] = 1;
                    filled.notify_one();
                }
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!escaped) escaped = std::current_exception();
                stop = true;
                filled.notify_one();
                freed.notify_all();
            }
        };
        // Each worker allocates for every file it reads and analyses: with the one heap the run
        // starts with they waited for its lock some 14,000 times for 1,000 files; a heap each
        // (glibc's arenas, taken by a thread at its first allocation) costs some page faults more.
        // Not under a limit on the address space or the data: each heap takes 64 MiB of it, and
        // where they no longer fit, records that fit with one heap failed for want of memory.
        if (MemoryUnlimited()) mallopt(M_ARENA_MAX, static_cast<int>(workers) + 1);
        std::vector<std::jthread> pool;
        try {
            pool.reserve(workers);
            for (unsigned t = 0; t < workers; ++t) pool.emplace_back(work);
        } catch (const std::system_error&) {
        }
        if (pool.empty()) {
            oneByOne(1);  // no thread could start
        }
        try {
            for (std::size_t k = 0; !pool.empty() && k < files.size(); ++k) {
                RecordOutput r;
                {
                    std::unique_lock lock(mutex);
                    filled.wait(lock, [&] { return stop || ready[k % window] != 0; });
                    if (stop && !ready[k % window]) break;
                    r = std::move(slots[k % window]);
                    ready[k % window] = 0;
                }
                if (jsonArray && k != 0) direct.text() += ",\n";
                if (r.failure) {
                    WriteFailure(direct, settings, files[k], *r.failure);
                } else {
                    direct.text() += r.out;
                }
                direct.Flush();
                err << r.err;
                allOk = allOk && !r.failure;
                const std::lock_guard lock(mutex);
                ++written;
                freed.notify_all();
            }
        } catch (...) {
            // A failed write: the workers stop at their next file, and the failure goes on.
            {
                const std::lock_guard lock(mutex);
                stop = true;
                freed.notify_all();
            }
            pool.clear();
            throw;
        }
        pool.clear();  // the workers join here
        if (escaped) std::rethrow_exception(escaped);
    }
    if (jsonArray) direct.text() += "]\n";
    direct.Flush();
    return allOk;
}

// Writes the output of every file (or of the built-in record); returns the exit status.
int Run(const std::vector<std::string>& files, const Settings& settings, std::ostream& out,
        std::ostream& err) {
    if (settings.form == OutputForm::SummaryCsv) {
        WriteChecked(out, SummaryCsvHeader(std::string(settings.artefacts.explicitly ? kArtefactCsvColumns : "") +
                                           (settings.indices ? IndicesCsvHeader() : "")) +
                              '\n');
    }
    if (files.empty()) {
        OutputBuffer buffer(&out);
        const Rendered rendered =
            AnalyseAndRender(buffer, settings, "built-in", nullptr, RRRecord, settings.threads);
        buffer.Flush();
        err << rendered.artefactNotes;
        return 0;
    }
    bool ok = true;
    if (settings.sections) {
        // Several grids in a row: each under a line naming its file.
        for (std::size_t i = 0; i < files.size(); ++i) {
            WriteChecked(out, (i == 0 ? "==> " : "\n==> ") + files[i] + " <==\n");
            ok = AnalyseFiles({files[i]}, settings, out, err, false) && ok;
        }
    } else {
        ok = AnalyseFiles(files, settings, out, err,
                          settings.form == OutputForm::Json && files.size() > 1);
    }
    return ok ? 0 : 1;
}

// Writes a text that is the whole output (help, version); 0 once it is written, 1 if it is not.
int WriteAll(std::ostream& out, std::ostream& err, std::string_view text) {
    try {
        WriteChecked(out, text);
        FlushChecked(out);
    } catch (const OutputError& e) {
        err << "kest-hrv-cli: error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

// Most worker threads: far more than any machine has CPUs, and few enough that a slip of the
// keyboard (--threads 100000000) cannot ask for the memory of millions of threads.
constexpr unsigned kMaxThreads = 1024;

// Checks --threads before it is converted, so that a number too large for any type gets the same
// message as one above the limit.
CLI::Validator ThreadCount() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            unsigned value = 0;
            const char* last = text.data() + text.size();
            const auto [end, ec] = std::from_chars(text.data(), last, value);
            if (ec != std::errc{} || end != last || value > kMaxThreads) {
                return "expects a whole number from 0 to " + std::to_string(kMaxThreads) +
                       ", got '" + text + "'";
            }
            return {};
        },
        "0.." + std::to_string(kMaxThreads));
}

// "VLF,LF,HF,END": four plain decimal numbers (Hz); nullopt for anything else.
std::optional<FrequencyBands> ParseBands(const std::string& text) {
    double edges[4];
    const char* at = text.data();
    const char* const last = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        const auto [end, ec] = std::from_chars(at, last, edges[i]);
        if (ec != std::errc{} || end == at) return std::nullopt;
        at = end;
        if (i < 3) {
            if (at == last || *at != ',') return std::nullopt;
            ++at;
        }
    }
    if (at != last) return std::nullopt;
    return FrequencyBands{edges[0], edges[1], edges[2], edges[3]};
}

}  // namespace

bool MemoryUnlimited() {
    const auto unlimited = [](int resource) {
        rlimit limit{};
        return getrlimit(resource, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
    };
    return unlimited(RLIMIT_AS) && unlimited(RLIMIT_DATA);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "KEST.HRV: three-factor heart rate variability analysis of RR records.\n"
        "Without FILE it analyses the built-in record. For each record it prints the results\n"
        "grid (tab-separated: headers, one line per window of 256 intervals), an empty line and\n"
        "the report. A FILE holds RR intervals in ms (or s), one or more values per line,\n"
        "separated by blanks, ',', ';' or tabs; '-' reads standard input. How each file was\n"
        "read, and any suspicious values, are reported on stderr.",
        "kest-hrv-cli"};
    Settings settings;
    std::vector<std::string> files;
    bool json = false;
    bool csv = false;
    std::string unit = "auto";
    std::string column;
    std::string separator;
    std::string decimalComma;
    std::string input;
    std::string sampleRate;
    bool force = false;
    app.add_option("FILE", files, "RR record files ('-' = standard input)");
    app.add_flag("--json", json, "Print one JSON document (an array of them for several files)");
    app.add_flag("--summary-csv", csv,
                 "Print one CSV row per file (study summary) instead of grids and reports");
    app.add_option("--unit", unit, "Unit of the values: auto (s when the median is below 10), ms, s, us")
        ->check(CLI::IsMember({"auto", "ms", "s", "us"}));
    app.add_option("--column", column,
                   "Take the values from field N (1-based) or from the column the header names NAME");
    app.add_option("--row-type", settings.read.rowType,
                   "In an event log whose rows name their type, read the rows of type NAME (else the one type "
                   "that names beat intervals, such as RR or IBI)");
    app.add_option("--separator", separator, "Field separator: blank, tab, comma (or ','), semicolon (or ';')")
        ->check(CLI::IsMember({"blank", "space", "tab", "comma", ",", "semicolon", ";"}));
    app.add_option("--decimal-comma", decimalComma, "Whether a comma in a number is a decimal comma: yes, no")
        ->check(CLI::IsMember({"yes", "no"}));
    bool skipLines = false;
    app.add_flag("--skip-lines-without-value", skipLines,
                 "Leave out, each with a note, lines after the first value without an RR value: lines of "
                 "words (a footer, a label) and rows with an empty RR field (a beat the device did not measure)");
    bool thousandsComma = false;
    app.add_flag("--thousands-comma", thousandsComma,
                 "A comma between digits groups thousands (1,012 = 1012), never a decimal comma nor a separator");
    app.add_option("--input", input,
                   "What the values are: intervals (default), beat-times (rising times of the beats), "
                   "peaks (rising sample indices of R peaks; needs the sample rate)")
        ->check(CLI::IsMember({"intervals", "beat-times", "peaks"}));
    app.add_option("--sample-rate", sampleRate, "Sample rate of peak indices, Hz (else taken from a header such as 'Fs: 500')");
    app.add_flag("--force", force,
                 "Analyse a record although more than a fifth of it lies outside 250-2500 ms (with warnings)");
    app.add_option("--threads", settings.threads, "Worker threads (0 = one per CPU)")
        ->check(ThreadCount());
    std::string artefactMode;
    std::string artefactMethod;
    std::string artefactThreshold;
    app.add_option("--artefacts", artefactMode,
                   "Artefacts (missed, extra, ectopic beats): detect (default: reported on stderr, the "
                   "analysis unchanged), correct (the corrected series is analysed), off")
        ->check(CLI::IsMember({"detect", "correct", "off"}));
    app.add_option("--artefact-method", artefactMethod,
                   "How artefacts are found: lipponen (Lipponen & Tarvainen 2019, default) or threshold")
        ->check(CLI::IsMember({"lipponen", "threshold"}));
    app.add_option("--artefact-threshold", artefactThreshold,
                   "Threshold filter: very-low (450 ms), low (350), medium (250, default), strong (150), "
                   "very-strong (50), or a number of ms; implies --artefact-method threshold");
    bool indices = false;
    double welchWindow = SpectrumOptions{}.welchWindowSeconds;
    std::string bands;
    app.add_flag("--indices", indices,
                 "Also compute the standard HRV indices (time domain, stress index, spectra, "
                 "nonlinear) of each record: a block after the report, an \"indices\" object in "
                 "JSON, columns in the summary CSV");
    app.add_option("--welch-window", welchWindow,
                   "Welch segment length for --indices, s (default 256)");
    app.add_option("--bands", bands,
                   "Band edges for --indices, Hz: VLF,LF,HF,END (default 0,0.04,0.15,0.4)");
    app.set_version_flag("--version", std::string("kest-hrv-cli ") + KEST_VERSION);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
        if (json && csv) {
            throw CLI::ValidationError("--json and --summary-csv", "choose one of them");
        }
        if (!artefactThreshold.empty()) {
            if (artefactMethod == "lipponen") {
                throw CLI::ValidationError("--artefact-threshold",
                                           "applies to --artefact-method threshold, not lipponen");
            }
            const std::optional<double> ms = ParseArtefactThreshold(artefactThreshold);
            if (!ms) {
                throw CLI::ValidationError("--artefact-threshold " + artefactThreshold,
                                           "expects very-low, low, medium, strong, very-strong or a "
                                           "positive number of ms");
            }
            settings.artefacts.options.thresholdMs = *ms;
            settings.artefacts.options.method = ArtefactMethod::Threshold;
        }
        if (artefactMethod == "threshold") settings.artefacts.options.method = ArtefactMethod::Threshold;
        settings.artefacts.mode = artefactMode == "correct" ? ArtefactMode::Correct
                                  : artefactMode == "off"   ? ArtefactMode::Off
                                                            : ArtefactMode::Detect;
        settings.artefacts.explicitly =
            !artefactMode.empty() || !artefactMethod.empty() || !artefactThreshold.empty();
        if (!indices && (app.count("--welch-window") != 0 || !bands.empty())) {
            const bool both = app.count("--welch-window") != 0 && !bands.empty();
            throw CLI::ValidationError(both ? "--welch-window and --bands" : bands.empty() ? "--welch-window" : "--bands",
                                       both ? "apply with --indices only" : "applies with --indices only");
        }
        if (indices) {
            IndexOptions options;
            options.spectrum.welchWindowSeconds = welchWindow;
            if (!bands.empty()) {
                const std::optional<FrequencyBands> edges = ParseBands(bands);
                if (!edges) {
                    throw CLI::ValidationError("--bands", "expects four numbers in Hz separated by ',', got '" + bands + "'");
                }
                options.spectrum.bands = *edges;
            }
            try {
                ValidateSpectrumOptions(options.spectrum);
            } catch (const std::invalid_argument& e) {
                throw CLI::ValidationError("--welch-window/--bands", e.what());
            }
            settings.indices = options;
        }
        if (thousandsComma && (!decimalComma.empty() || separator == "comma" || separator == ",")) {
            throw CLI::ValidationError("--thousands-comma", "a comma cannot also be a decimal comma or the separator");
        }
        settings.read.groupingComma = thousandsComma;
        settings.read.skipLines = skipLines;
        if (files.empty()) {
            std::error_code ec;
            if (!column.empty() && std::filesystem::is_regular_file(column, ec)) {
                throw CLI::ValidationError("--column " + column, "took the file as its value; give the field first: "
                                                                 "--column N FILE or --column NAME FILE");
            }
            // Name the reading options given, so that one that took a file name as its value
            // ("--column rr.txt") is plain to see.
            std::string given;
            for (const char* name : {"--unit", "--column", "--separator", "--decimal-comma", "--input", "--sample-rate",
                                     "--force", "--skip-lines-without-value", "--thousands-comma"}) {
                if (app.count(name) != 0) given += (given.empty() ? "" : ", ") + std::string(name);
            }
            if (!given.empty()) {
                throw CLI::ValidationError(given, std::string(given.find(',') == std::string::npos ? "applies" : "apply") +
                                                      " to FILE arguments only, and no FILE is given");
            }
        }
        if (decimalComma == "yes" && (separator == "comma" || separator == ",")) {
            throw CLI::ValidationError("--decimal-comma yes and --separator comma",
                                       "a comma cannot be both; choose one of them");
        }
        if (!column.empty()) {
            const auto digits = [](std::string_view text) {
                return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            };
            if ((column[0] == '-' || column[0] == '+') && digits(std::string_view(column).substr(1))) {
                throw CLI::ValidationError("--column " + column, "fields are numbered from 1, without a sign");
            }
            if (digits(column)) {
                std::size_t n = 0;
                const auto r = std::from_chars(column.data(), column.data() + column.size(), n);
                if (r.ec != std::errc{} || n > kMaxLineLength) {
                    throw CLI::ValidationError("--column " + column, "no line has that many fields");
                }
                if (n == 0) {
                    throw CLI::ValidationError("--column 0", "fields are numbered from 1");
                }
                settings.read.column = n;
            } else {
                settings.read.columnName = column;
            }
        }
        if (!sampleRate.empty()) {
            double hz = 0;
            const auto r = std::from_chars(sampleRate.data(), sampleRate.data() + sampleRate.size(), hz);
            if (r.ec != std::errc{} || r.ptr != sampleRate.data() + sampleRate.size() || !(hz > 0) ||
                !std::isfinite(hz)) {
                throw CLI::ValidationError("--sample-rate " + sampleRate, "give a positive number of Hz");
            }
            settings.read.sampleRate = hz;
        }
    } catch (const CLI::CallForHelp&) {
        return WriteAll(out, err, app.help());
    } catch (const CLI::CallForVersion&) {
        return WriteAll(out, err, app.version() + '\n');
    } catch (const CLI::ParseError& e) {
        err << "kest-hrv-cli: error: " << e.what() << "\nRun with --help for more information.\n";
        return 2;
    }

    settings.form = json ? OutputForm::Json : csv ? OutputForm::SummaryCsv : OutputForm::Text;
    settings.read.unit = unit == "ms" ? RRUnit::Milliseconds
                         : unit == "s" ? RRUnit::Seconds
                         : unit == "us" ? RRUnit::Microseconds
                                       : RRUnit::Auto;
    if (!separator.empty()) {
        settings.read.separator = separator == "tab"                        ? FieldSeparator::Tab
                                  : separator == "comma" || separator == "," ? FieldSeparator::Comma
                                  : separator == "semicolon" || separator == ";" ? FieldSeparator::Semicolon
                                                                                 : FieldSeparator::Blank;
    }
    if (!decimalComma.empty()) {
        settings.read.decimalComma = decimalComma == "yes";
    }
    settings.read.input = input == "beat-times" ? InputKind::BeatTimes
                          : input == "peaks"    ? InputKind::Peaks
                                                : InputKind::Intervals;
    settings.read.force = force;
    settings.decimalSeparator = LocaleDecimalSeparator();
    settings.sections = settings.form == OutputForm::Text && files.size() > 1;

    try {
        const int status = Run(files, settings, out, err);
        // Whatever the stream still holds: a failed write is never a success.
        FlushChecked(out);
        return status;
    } catch (const OutputError& e) {
        err << "kest-hrv-cli: error: " << e.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << "kest-hrv-cli: error: not enough memory\n";
        return 1;
    }
}

}  // namespace kest::cli
