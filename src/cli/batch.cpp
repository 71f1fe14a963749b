#include "cli/batch.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <ostream>
#include <system_error>
#include <thread>

#include "cli/cli.h"
#include "cli/indices_output.h"
#include "cli/json_output.h"
#include "cli/output_buffer.h"
#include "cli/record_parts.h"
#include "cli/record_run.h"
#include "cli/summary_csv.h"
#include "core/base/worker_pool.h"
#include "core/record/rr_record.h"

namespace kest::cli {

namespace {

// Writes what a failed file shows in the place of its results: an element of the JSON, a row of
// the summary, or under its name among several grids a line saying why.
void WriteFailure(OutputBuffer& out, const Settings& settings, const std::string& path, const Failure& f) {
    const std::string name = path == "-" ? std::string(kStdinName) : path;
    switch (settings.form) {
        case OutputForm::Json:
            WriteJsonFailure(out, name, f.line, f.message);
            return;
        case OutputForm::SummaryCsv:
            out.text() += SummaryCsvFailureRow(name, f.line, f.message,
                                               std::string(settings.artefacts.explicitly ? ",," : "") +
                                                   (settings.indices ? IndicesCsvEmptyFields() : std::string()) +
                                                   (settings.parts.segments.empty() ? "" : ","));
            out.text() += '\n';
            return;
        case OutputForm::Text:
            if (settings.sections) out.text() += "error: " + f.what + '\n';
            return;
    }
}

// Writes a file's result after what it streamed: its collected output, or why it failed in its
// place; then its notes to stderr. Returns whether it was analysed.
bool FinishFile(OutputBuffer& direct, std::ostream& err, const Settings& settings, const std::string& path,
                const RecordOutput& r) {
    if (r.failure) {
        WriteFailure(direct, settings, path, *r.failure);
    } else {
        direct.text() += r.out;
    }
    direct.Flush();
    err << r.err;
    return !r.failure;
}

// The files one at a time, each with `threads` threads for its windows, its output streamed.
bool AnalyseOneByOne(const std::vector<std::string>& files, const Settings& settings, unsigned threads,
                     OutputBuffer& direct, std::ostream& err, bool jsonArray) {
    bool allOk = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (jsonArray && i != 0) direct.text() += ",\n";
        const RecordOutput r = AnalyseFile(files[i], settings, threads, direct);
        allOk = FinishFile(direct, err, settings, files[i], r) && allOk;
    }
    return allOk;
}

// Each file's output, left in its slot by the worker that analysed it, for the writer to take in
// file order. A worker waits before taking a file more than `window` ahead of the one being
// written, so memory stays bounded on a large study, and no worker waits for a slow file of
// others. Once stopped (a failed write, or a failure that escaped a worker) nothing more is taken.
class FileSlots {
public:
    explicit FileSlots(std::size_t window) : slots_(window), ready_(window, 0) {}

    // Waits until file `i` may be analysed; false once stopped.
    bool WaitForRoom(std::size_t i) {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return stop_ || i < written_ + slots_.size(); });
        return !stop_;
    }

    void Put(std::size_t i, RecordOutput r) {
        const std::lock_guard lock(mutex_);
        slots_[i % slots_.size()] = std::move(r);
        ready_[i % slots_.size()] = 1;
        filled_.notify_one();
    }

    // Waits for the output of file `k`; nullopt when the run stopped before it came.
    std::optional<RecordOutput> Take(std::size_t k) {
        std::unique_lock lock(mutex_);
        const std::size_t at = k % slots_.size();
        filled_.wait(lock, [&] { return stop_ || ready_[at] != 0; });
        if (stop_ && !ready_[at]) return std::nullopt;
        ready_[at] = 0;
        return std::move(slots_[at]);
    }

    // The file taken last is written: its slot is free.
    void Written() {
        const std::lock_guard lock(mutex_);
        ++written_;
        freed_.notify_all();
    }

    // Stops the run; `escaped`, the first failure that escaped a worker, ends it on the writer's
    // thread (escaping a worker it would end the process).
    void Stop(std::exception_ptr escaped = nullptr) {
        const std::lock_guard lock(mutex_);
        if (!escaped_) escaped_ = escaped;
        stop_ = true;
        filled_.notify_one();
        freed_.notify_all();
    }

    void RethrowEscaped() {
        if (escaped_) std::rethrow_exception(escaped_);
    }

private:
    std::vector<RecordOutput> slots_;
    std::vector<char> ready_;
    std::mutex mutex_;
    std::condition_variable filled_;
    std::condition_variable freed_;
    std::size_t written_ = 0;  // files written so far
    std::exception_ptr escaped_;
    bool stop_ = false;
};

// The files on `workers` threads, one thread each, taken in turn (each the next not yet taken);
// this thread writes their outputs in file order as they come.
bool AnalyseOnWorkers(const std::vector<std::string>& files, const Settings& settings, unsigned workers,
                      OutputBuffer& direct, std::ostream& err, bool jsonArray) {
    FileSlots slots(std::size_t{workers} * 8);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        try {
            for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
                if (!slots.WaitForRoom(i)) return;
                OutputBuffer collected;
                RecordOutput r = AnalyseFile(files[i], settings, 1, collected);
                r.out = std::move(collected.text());
                slots.Put(i, std::move(r));
            }
        } catch (...) {
            slots.Stop(std::current_exception());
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
        return AnalyseOneByOne(files, settings, 1, direct, err, jsonArray);  // no thread could start
    }
    bool allOk = true;
    try {
        for (std::size_t k = 0; k < files.size(); ++k) {
            const std::optional<RecordOutput> r = slots.Take(k);
            if (!r) break;
            if (jsonArray && k != 0) direct.text() += ",\n";
            allOk = FinishFile(direct, err, settings, files[k], *r) && allOk;
            slots.Written();
        }
    } catch (...) {
        // A failed write: the workers stop at their next file, and the failure goes on.
        slots.Stop();
        pool.clear();
        throw;
    }
    pool.clear();  // the workers join here
    slots.RethrowEscaped();
    return allOk;
}

// Analyses the files one per task on all workers, writing each file's output in the order given.
// A lone file streams its output as it is formatted. With `jsonArray` the documents become the
// elements of one JSON array. A file that fails keeps its place in the output (WriteFailure).
bool AnalyseFiles(const std::vector<std::string>& files, const Settings& settings, std::ostream& out,
                  std::ostream& err, bool jsonArray) {
    const unsigned cpus = settings.threads == 0 ? AvailableCpus() : settings.threads;
    const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(cpus, files.size()));
    OutputBuffer direct(&out);
    if (jsonArray) direct.text() += "[\n";
    const bool allOk = workers <= 1 ? AnalyseOneByOne(files, settings, cpus, direct, err, jsonArray)
                                    : AnalyseOnWorkers(files, settings, workers, direct, err, jsonArray);
    if (jsonArray) direct.text() += "]\n";
    direct.Flush();
    return allOk;
}

}  // namespace

int AnalyseRecords(const std::vector<std::string>& files, const Settings& settings, std::ostream& out,
                   std::ostream& err) {
    if (settings.form == OutputForm::SummaryCsv) {
        WriteChecked(out, SummaryCsvHeader(std::string(settings.artefacts.explicitly ? kArtefactCsvColumns : "") +
                                           (settings.indices ? IndicesCsvHeader() : "") +
                                           std::string(settings.parts.segments.empty() ? "" : kSegmentCsvColumn)) +
                              '\n');
    }
    if (files.empty() && settings.parts.Any()) {
        OutputBuffer buffer(&out);
        RRSeries builtIn;
        builtIn.intervals.assign(RRRecord.begin(), RRRecord.end());
        try {
            const std::string notes = AnalyseParts(buffer, settings, "built-in", builtIn, settings.threads);
            buffer.Flush();
            err << notes;
        } catch (const PartError& e) {
            err << "kest-hrv-cli: error: built-in: " << e.what() << '\n';
            return 1;
        }
        return 0;
    }
    if (files.empty()) {
        OutputBuffer buffer(&out);
        const Rendered rendered = AnalyseAndRender(buffer, settings, "built-in", nullptr, RRRecord, settings.threads);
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
        ok = AnalyseFiles(files, settings, out, err, settings.form == OutputForm::Json && files.size() > 1);
    }
    return ok ? 0 : 1;
}

}  // namespace kest::cli
