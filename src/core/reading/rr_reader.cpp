#include "core/reading/rr_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "core/base/present_pages.h"
#include "core/base/text_safety.h"
#include "core/base/worker_pool.h"
#include "core/reading/column_header.h"
#include "core/reading/data_lines.h"
#include "core/reading/decimal_value.h"
#include "core/reading/file_source.h"
#include "core/reading/first_lines.h"
#include "core/reading/found_layout.h"
#include "core/reading/line_scanner.h"
#include "core/reading/reading_context.h"
#include "core/reading/reading_messages.h"
#include "core/reading/series_finish.h"
#include "core/reading/wide_text.h"
#include "core/record/rr_series.h"

namespace kest {

namespace {

// A record is read on several threads from this size on; its first lines are read first, to find
// the layout: kFirstLayoutBytes, then twice as many, up to kLayoutBytes; each piece of the rest is
// at least kMinPieceBytes long.
constexpr std::size_t kPiecesFrom = std::size_t{1} << 18;
constexpr std::size_t kLayoutBytes = std::size_t{1} << 16;
constexpr std::size_t kFirstLayoutBytes = std::size_t{1} << 12;
constexpr std::size_t kMinPieceBytes = std::size_t{1} << 15;

std::string WhatText(const std::string& file, std::size_t line, const std::string& message) {
    std::string s = file;
    if (line != 0) {
        s += ':';
        s += std::to_string(line);
    }
    s += ": ";
    s += message;
    return s;
}

// Reads a record in stages: its first lines until they show the layout (FirstLines), then its
// data lines, each on its own under that layout (DataLineReader), on one thread or in pieces on
// several, and at the end the series made of the values (SeriesFinish). Fed text in pieces
// (whole lines), it keeps only the values and a few counters, so a record of any length is read
// in one pass in about 8 bytes per interval.
class RecordReader {
public:
    RecordReader(std::string_view source, const ReadOptions& options) : options_(options), source_(source) {
        if (options.column && *options.column == 0) {
            ReadProblem p;
            p.kind = ReadErrorKind::BadOption;
            p.text = "column numbers start at 1";
            context_.Fail(std::move(p));
        }
        if (options.sampleRate && !(*options.sampleRate > 0 && std::isfinite(*options.sampleRate))) {
            context_.Fail(context_.Problem(ReadErrorKind::BadSampleRate, 0, FormatShortest(*options.sampleRate)));
        }
        found_.unit = options.unit;
    }

    // Room for about this many values, so that a long record is not copied as it grows.
    void Reserve(std::size_t values) {
        try {
            run_.values.reserve(values);
            run_.lines.reserve(values);
        } catch (const std::bad_alloc&) {
            // An estimate too large for the address space: grow as the values come instead.
        }
    }

    // Reads the complete lines of data[0, size); returns how many bytes it used. The rest, an
    // unfinished last line, is to be given again with what follows; when atEnd it is read too.
    std::size_t Feed(const char* data, std::size_t size, bool atEnd) {
        ScanResult r;
        try {
            r = ScanLines(data, size, atEnd, kMaxLineLength, [this](std::string_view l) { Line(l); });
        } catch (const RRReadError&) {
            RefuseZeroFirst();
            throw;
        }
        if (r.stop == ScanStop::BinaryContent && r.byte == 0 && line_ == 0) {
            if (const std::optional<WideText> wide = WideTextOf(std::string_view(data, size))) {
                ReadProblem p = context_.Problem(ReadErrorKind::WideTextWithoutMark, 0);
                p.count = static_cast<std::size_t>(wide->bits);
                p.expected = wide->bigEndian ? 1 : 0;
                context_.Fail(std::move(p));
            }
        }
        if (r.stop != ScanStop::None) {
            RefuseZeroFirst();
        }
        CheckScan(r, line_);
        return r.used;
    }

    // Whether the lines from here on are data lines, each read on its own under the layout, past
    // the lines where a refusal may still be a preamble's (`early`: also within them).
    bool DataLinesAhead(bool early = false) const {
        return dataLines_ || (early && !searching_ && first_->DataLinesAhead());
    }

    // Reads `text`, the rest of the record (whole lines, and an unfinished last one), when
    // DataLinesAhead: cut at line ends into pieces read on up to `threads` threads, each into a
    // run of its own, joined in order. The values, warnings and the first error are those of Feed.
    void FeedPieces(std::string_view text, unsigned threads);

    RRSeries Finish() {
        // A header that no values followed was no table's: the first refusal stands.
        if (searching_ || (tableLine_ != 0 && run_.values.empty())) {
            RefuseZeroFirst();  // an earlier fault than the held refusal
            throw *held_;
        }
        first_->End();
        SeriesFinish(context_, series_, run_, found_).Run(line_);
        if (tableLine_ != 0) {
            series_.notes.insert(series_.notes.begin(),
                                 ReadNote{.kind = ReadNoteKind::TableFound, .line = tableLine_,
                                          .count = tableLine_ - 1, .expected = heldLine_});
        }
        return std::move(series_);
    }

private:
    // A first value of 0, whose refusal waited for the whole record, is the first fault in file
    // order where a later line is refused.
    void RefuseZeroFirst() const {
        if (run_.zeroFirst) {
            throw RRReadError(std::string(source_), *run_.zeroFirst);
        }
    }

    // A scan that stopped before the end of its text: at the line after `lastLine`.
    void CheckScan(const ScanResult& r, std::size_t lastLine) const {
        if (r.stop != ScanStop::None && searching_) {
            throw *held_;  // the first refusal stands
        }
        if (r.stop == ScanStop::LineTooLong) {
            ReadProblem p = context_.Problem(ReadErrorKind::LineTooLong, lastLine + 1);
            p.count = kMaxLineLength;
            context_.Fail(std::move(p));
        }
        if (r.stop == ScanStop::BinaryContent) {
            const bool special = r.byte == 0x1A || r.byte == 0x0C;  // a DOS end-of-file mark, a page break
            ReadProblem p = context_.Problem(special ? ReadErrorKind::SpecialByte : ReadErrorKind::BinaryContent,
                                             lastLine + 1);
            p.count = r.byte;
            context_.Fail(std::move(p));
        }
    }

    void CheckLineCount(std::size_t line) const {
        if (line > std::numeric_limits<std::uint32_t>::max()) {
            ReadProblem p = context_.Problem(ReadErrorKind::TooManyLines, line);
            p.count = std::numeric_limits<std::uint32_t>::max();
            context_.Fail(std::move(p));
        }
    }

    // Where the line that holds text[from] ends, after its line end; the text's size when no line
    // end follows. A CR LF is one line end, and is never cut.
    static std::size_t AfterLineEnd(std::string_view text, std::size_t from) {
        const std::size_t at = text.find_first_of("\r\n", from);
        if (at == std::string_view::npos) {
            return text.size();
        }
        return at + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
    }

    // Line ends in whole lines of text: LF, CR LF (once) and a lone CR.
    static std::size_t LineEnds(std::string_view text) {
        std::size_t ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        for (std::size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
            ends += at + 1 == text.size() || text[at + 1] != '\n' ? 1 : 0;
        }
        return ends;
    }

    void Line(std::string_view line) {
        ++line_;
        CheckLineCount(line_);
        if (dataLines_) {
            data_.Line(line, line_, run_);  // the data lines: each on its own under the layout
            return;
        }
        EarlyLine(line);
    }

    void EarlyLine(std::string_view line);
    void StartAgain();

    ReadOptions options_;
    std::string_view source_;
    DataLayout layout_;
    ReadingContext context_{source_, options_, layout_};
    RRSeries series_;
    FoundLayout found_;
    ValueRun run_;
    DataLineReader data_{source_, layout_};
    std::optional<FirstLines> first_{std::in_place, context_, series_, found_, layout_, data_, run_};
    std::size_t line_ = 0;
    bool dataLines_ = false;  // settled: each line from here on is a data line
    // The first refusal within kPreambleLines, held while the lines after it are searched for
    // the header of a table of RR values (searching_); the reading starts again at that header.
    std::optional<RRReadError> held_;
    std::size_t heldLine_ = 0;  // the line being read when it was refused
    bool searching_ = false;
    std::size_t tableLine_ = 0;  // the header the reading started again at; 0 = none
};

// A line of the first kPreambleLines, or of a record still searched for its table.
void RecordReader::EarlyLine(std::string_view line) {
    if (searching_) {
        if (line_ > kPreambleLines) {
            throw *held_;
        }
        if (!IsTableHeader(line, options_)) {
            return;
        }
        StartAgain();
    }
    try {
        if (first_->DataLinesAhead()) {
            data_.Line(line, line_, run_);
        } else {
            first_->Line(line, line_);
        }
    } catch (const RRReadError& e) {
        if (line_ > kPreambleLines) {
            throw;
        }
        if (!held_) {
            // A first value of 0, whose refusal waited for the whole record, came first.
            held_.emplace(run_.zeroFirst ? RRReadError(std::string(source_), *run_.zeroFirst) : e);
            heldLine_ = run_.zeroFirst ? run_.zeroFirst->line : line_;
        }
        searching_ = true;
        return;
    }
    dataLines_ = line_ >= kPreambleLines && first_->DataLinesAhead();
}

// Forgets all read so far: the reading starts again at the current line, a table's header.
void RecordReader::StartAgain() {
    searching_ = false;
    tableLine_ = line_;
    series_ = RRSeries{};
    found_ = FoundLayout{};
    found_.unit = options_.unit;
    layout_ = DataLayout{};
    ValueRun run;
    run.values = std::move(run_.values);  // keeps the room reserved
    run.lines = std::move(run_.lines);
    run.values.clear();
    run.lines.clear();
    run_ = std::move(run);
    first_.emplace(context_, series_, found_, layout_, data_, run_);
}

void RecordReader::FeedPieces(std::string_view text, unsigned threads) {
    const std::size_t wanted = threads == 0 ? AvailableCpus() : threads;
    const std::size_t pieces = std::clamp<std::size_t>(text.size() / kMinPieceBytes, 1, wanted);
    // Piece k starts after the first line end (LF, CR LF or a lone CR) at or after size * k / pieces.
    std::vector<std::size_t> start(pieces + 1, text.size());
    start[0] = 0;
    for (std::size_t k = 1; k < pieces; ++k) {
        start[k] = AfterLineEnd(text, std::max(start[k - 1], text.size() * k / pieces));
    }
    // The first line of each piece: a CR LF counts once, a lone CR ends a line too.
    std::vector<std::size_t> firstLine(pieces + 1, line_ + 1);
    for (std::size_t k = 0; k < pieces; ++k) {
        firstLine[k + 1] = firstLine[k] + LineEnds(text.substr(start[k], start[k + 1] - start[k]));
    }
    // Room for a value a line, the usual layout, so that a run does not grow by steps: taken
    // here, where no thread waits for the heap's lock, and first written by its piece's thread.
    std::vector<ValueRun> runs(pieces);
    for (std::size_t k = 0; k < pieces; ++k) {
        runs[k].values.reserve(firstLine[k + 1] - firstLine[k]);
        runs[k].lines.reserve(firstLine[k + 1] - firstLine[k]);
    }
    std::vector<std::size_t> lines(pieces, 0);
    // The first error in file order is the one to report: each piece keeps its own.
    std::vector<std::exception_ptr> failures(pieces);
    // The joins below, on this thread, are the first to write to the room reserved for the
    // run's values and lines, where a first write to a page costs more than the copy: task 0
    // makes those pages present while the pieces are read. One thread does it all: the pages
    // share a page table, whose lock the threads took in turn when each made its own share
    // present (about 3 ms of the run's CPU time, on 15 threads, spent waiting for it).
    const std::size_t joined = run_.values.size();
    const bool room = run_.values.capacity() >= joined + (firstLine[pieces] - firstLine[0]) &&
                      run_.lines.capacity() >= joined + (firstLine[pieces] - firstLine[0]);
    RunTasks(pieces + 1, static_cast<unsigned>(pieces), [&](std::size_t task) {
        if (task == 0) {
            if (room) {
                MakePresent(run_.values.data() + joined, firstLine[pieces] - firstLine[0]);
                MakePresent(run_.lines.data() + joined, firstLine[pieces] - firstLine[0]);
            }
            return;
        }
        const std::size_t k = task - 1;  // piece k
        try {
            DataLineReader reader(source_, layout_);
            std::size_t number = firstLine[k];
            const std::string_view piece = text.substr(start[k], start[k + 1] - start[k]);
            // Each piece ends at a line end or at the text's end, so each is scanned as at its end:
            // its last line is whole (a lone CR ends it), or the text's unfinished last one, which
            // may fall in any piece where the last lines are long.
            const ScanResult r = ScanLines(piece.data(), piece.size(), true, kMaxLineLength,
                                           [&](std::string_view line) {
                                               CheckLineCount(number);
                                               reader.Line(line, number++, runs[k]);
                                           });
            lines[k] = number - firstLine[k];
            CheckScan(r, number - 1);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    });
    for (std::size_t k = 0; k < pieces; ++k) {
        if (failures[k]) {
            RefuseZeroFirst();
            std::rethrow_exception(failures[k]);
        }
        run_.Append(std::move(runs[k]));
        line_ += lines[k];
    }
}

// The number of lines of a text of totalSize bytes, judged from a sample of its start, with a
// little to spare: the values' vector is reserved once instead of being copied as it doubles.
std::size_t EstimateLines(std::string_view sample, std::size_t totalSize) {
    const auto lines = static_cast<std::size_t>(std::count(sample.begin(), sample.end(), '\n'));
    if (lines == 0 || sample.empty()) {
        return 0;
    }
    const double perByte = static_cast<double>(lines) / static_cast<double>(sample.size());
    return static_cast<std::size_t>(perByte * 1.05 * static_cast<double>(totalSize)) + 64;
}

constexpr std::size_t kSampleBytes = std::size_t{1} << 16;

}  // namespace

RRReadError::RRReadError(std::string file, ReadProblem problem)
    : std::runtime_error(WhatText(file, problem.line, ReadProblemText(problem))),
      file_(std::move(file)),
      problem_(std::move(problem)),
      message_(ReadProblemText(problem_)) {}

namespace {

// Feeds `reader` the start of a large text, a few KiB at first and up to kLayoutBytes, until its
// lines show the layout, and the rest in pieces on several threads once they have; returns the
// bytes used (all of them when it went on to the pieces, or those of the complete lines read).
std::size_t FeedLayoutThenPieces(RecordReader& reader, std::string_view text, bool atEnd, unsigned threads) {
    if (text.size() <= kLayoutBytes) {
        return reader.Feed(text.data(), text.size(), atEnd);
    }
    std::size_t used = 0;
    for (std::size_t upTo = kFirstLayoutBytes;; upTo = std::min(2 * upTo, kLayoutBytes)) {
        used += reader.Feed(text.data() + used, upTo - used, false);
        if (reader.DataLinesAhead(upTo == kLayoutBytes)) {
            reader.FeedPieces(text.substr(used), threads);
            return text.size();
        }
        if (upTo == kLayoutBytes) {
            return used;
        }
    }
}

}  // namespace

RRSeries ReadRRText(std::string_view text, std::string_view source, const ReadOptions& options) {
    if (const std::optional<std::string> utf8 = Utf16ToUtf8(text)) {
        return ReadRRText(*utf8, source, options);
    }
    RecordReader reader(source, options);
    reader.Reserve(EstimateLines(text.substr(0, kSampleBytes), text.size()));
    std::size_t used = 0;
    if (options.threads != 1 && text.size() >= kPiecesFrom) {
        used = FeedLayoutThenPieces(reader, text, true, options.threads);
    }
    if (used < text.size()) {
        reader.Feed(text.data() + used, text.size() - used, true);
    }
    return reader.Finish();
}

RRSeries ReadRRFile(const std::string& path, const ReadOptions& options) {
    const std::string source = path == "-" ? std::string(kStdinName) : path;
    RecordReader reader(source, options);
    // A large file is read whole, then as a text of that size: its first lines show the layout,
    // and its data lines are read in pieces on the threads.
    bool whole = false;
    ReadFileInPieces(
        path, source, kMaxLineLength,
        [&](std::string_view first, std::size_t size) {
            reader.Reserve(EstimateLines(first, size));
            whole = options.threads != 1 && size >= kPiecesFrom;
            return whole;
        },
        [&](const char* data, std::size_t size, bool atEnd) -> std::size_t {
            if (!whole) {
                return reader.Feed(data, size, atEnd);
            }
            const std::string_view text(data, size);
            const std::size_t used = FeedLayoutThenPieces(reader, text, atEnd, options.threads);
            return used + (used < size ? reader.Feed(data + used, size - used, atEnd) : 0);
        });
    return reader.Finish();
}

void RequireOneWindow(const RRSeries& s, std::string_view source) {
    if (s.intervals.size() >= kMinIntervals) {
        return;
    }
    ReadProblem p;
    p.kind = ReadErrorKind::TooFewIntervals;
    p.count = s.intervals.size();
    p.expected = kMinIntervals;
    p.unit = s.unit;
    p.column = s.column;
    p.name = s.columnName;
    p.input = s.input;
    p.firstLine = s.firstDataLine;
    p.lastLine = s.lastDataLine;
    p.rowOrder = s.rowOrder;
    // Only for a record on one line: lines of a few numbers may be a table, which row order refuses.
    p.rowOrderNumbers = s.firstDataLine == s.lastDataLine ? s.rowOrderNumbers : 0;
    throw RRReadError(std::string(source), std::move(p));
}

ReadPreview PreviewRRText(std::string_view head, const ReadOptions& options) {
    const std::size_t end = head.find_last_of("\r\n");
    const std::string_view whole = end == std::string_view::npos ? head : head.substr(0, end + 1);
    ReadPreview preview;
    try {
        preview.series = ReadRRText(whole, "preview", options);
    } catch (const RRReadError& e) {
        preview.problem = e.problem();
    }
    return preview;
}

}  // namespace kest
