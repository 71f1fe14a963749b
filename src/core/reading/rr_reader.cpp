#include "core/reading/rr_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <utility>

#include "core/base/extended.h"
#include "core/base/present_pages.h"
#include "core/base/text_safety.h"
#include "core/base/worker_pool.h"
#include "core/reading/data_lines.h"
#include "core/reading/decimal_value.h"
#include "core/reading/device_formats.h"
#include "core/reading/file_source.h"
#include "core/reading/line_scanner.h"
#include "core/reading/reading_messages.h"
#include "core/reading/record_checks.h"
#include "core/reading/record_layout.h"
#include "core/reading/wide_text.h"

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

// The header line that names the columns.
struct ColumnHeader {
    std::size_t line = 0;
    FieldSeparator separator = FieldSeparator::Blank;
    std::vector<std::string> names;   // unquoted, as written
    std::vector<ColumnName> kinds;
    std::size_t rrCount = 0;
    std::size_t rrIndex = 0;
    std::optional<std::size_t> timeIndex;
    bool namesSomething() const { return rrCount != 0 || timeIndex.has_value(); }
};

std::string JoinNames(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) {
        if (!s.empty()) {
            s += " | ";
        }
        s += SafeText(n, kMaxQuotedText);
    }
    return s;
}

// Whether every field of a line is a number (or empty).
bool AllNumbers(std::string_view line, FieldSeparator separator) {
    std::string buf;
    const std::vector<std::string_view> fields = HeaderFields(line, separator);
    return std::all_of(fields.begin(), fields.end(), [&](std::string_view f) {
        const std::string_view u = Unquote(f, buf);
        return u.empty() || LooksNumeric(u);
    });
}

enum class Stage { Prologue, Yaml, Hrm, Data, After };

// The line-by-line reader. Fed text in pieces (whole lines), it keeps only the values and a few
// counters, so a record of any length is read in one pass in about 8 bytes per interval. The
// lines before the data decide the layout (separator, column, unit); from then on each data line
// is read on its own under that layout.
class Reader {
public:
    Reader(std::string_view source, const ReadOptions& options) : source_(source), options_(options) {
        if (options.column && *options.column == 0) {
            ReadProblem p;
            p.kind = ReadErrorKind::BadOption;
            p.text = "column numbers start at 1";
            Fail(std::move(p));
        }
        if (options.sampleRate && !(*options.sampleRate > 0 && std::isfinite(*options.sampleRate))) {
            Fail(Problem(ReadErrorKind::BadSampleRate, 0, FormatShortest(*options.sampleRate)));
        }
        unit_ = options.unit;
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
        const ScanResult r = ScanLines(data, size, atEnd, kMaxLineLength, [this](std::string_view l) { Line(l); });
        if (r.stop == ScanStop::BinaryContent && r.byte == 0 && line_ == 0) {
            if (const std::optional<WideText> wide = WideTextOf(std::string_view(data, size))) {
                ReadProblem p = Problem(ReadErrorKind::WideTextWithoutMark, 0);
                p.count = static_cast<std::size_t>(wide->bits);
                p.expected = wide->bigEndian ? 1 : 0;
                Fail(std::move(p));
            }
        }
        CheckScan(r, line_);
        return r.used;
    }

    // Whether the lines from here on are data lines, each read on its own under the layout.
    bool DataLinesAhead() const { return stage_ == Stage::Data && !hrmData_ && !pendingFirst_; }

    // Reads `text`, the rest of the record (whole lines, and an unfinished last one), when
    // DataLinesAhead: cut at line ends into pieces read on up to `threads` threads, each into a
    // run of its own, joined in order. The values, warnings and the first error are those of Feed.
    void FeedPieces(std::string_view text, unsigned threads) {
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
                // Each piece ends at a line end or at the text's end, so each is scanned as at its
                // end: its last line is whole (a lone CR ends it), or the text's unfinished last one,
                // which may fall in any piece where the last lines are long.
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
            if (failures[k]) std::rethrow_exception(failures[k]);
            run_.Append(std::move(runs[k]));
            line_ += lines[k];
        }
    }

    RRSeries Finish() {
        if (pendingFirst_) {
            FlushPending();
        }
        RRSeries& s = series_;
        s.lineCount = line_;
        s.intervals = std::move(run_.values);
        s.lines = std::move(run_.lines);
        s.emptyLines += run_.emptyLines;
        s.commentLines += run_.commentLines;
        s.decimalComma = run_.commaValues != 0;
        s.lastDataLine = s.lines.empty() ? 0 : s.lines.back();
        if (s.format == RecordFormat::PolarHrm && stage_ != Stage::Data && stage_ != Stage::After) {
            Fail(Problem(ReadErrorKind::HrmWithoutData, 0));
        }
        const std::size_t n = s.intervals.size();
        if (n == 0) {
            ReadProblem p = Problem(ReadErrorKind::NoValues, 0);
            p.count = s.headerLines;
            p.text = s.headers.empty() ? std::string() : s.headers.front();  // already made safe
            Fail(std::move(p));
        }
        if (s.firstDataLine == 0) {
            s.firstDataLine = s.lines.front();  // an HRM file's first line of [HRData] data
        }
        if (commaUndecided_ && run_.commaValues == n) {
            ReadProblem p = Problem(ReadErrorKind::AmbiguousComma, s.firstDataLine);
            p.text = firstDataText_;
            Fail(std::move(p));
        }
        if (rowOrder_) {
            CheckColumnsAlike();
        }
        NoteSkippedLines();
        if (options_.input == InputKind::Intervals) {
            FinishIntervals();
        } else {
            FinishBeats();
        }
        FinishGaps();
        return std::move(series_);
    }

private:
    [[noreturn]] void Fail(ReadProblem p) const { throw RRReadError(std::string(source_), std::move(p)); }

    ReadProblem Problem(ReadErrorKind kind, std::size_t line, std::string_view text = {}) const {
        ReadProblem p;
        p.kind = kind;
        p.line = line;
        p.text = SafeText(text, kMaxQuotedText);
        p.separator = layout_.separator;
        p.rowOrder = layout_.rowOrder;
        p.input = options_.input;
        return p;
    }

    void Note(ReadNote n) { series_.notes.push_back(std::move(n)); }

    // --- Lines --------------------------------------------------------------------------------

    // A scan that stopped before the end of its text: at the line after `lastLine`.
    void CheckScan(const ScanResult& r, std::size_t lastLine) const {
        if (r.stop == ScanStop::LineTooLong) {
            ReadProblem p = Problem(ReadErrorKind::LineTooLong, lastLine + 1);
            p.count = kMaxLineLength;
            Fail(std::move(p));
        }
        if (r.stop == ScanStop::BinaryContent) {
            const bool special = r.byte == 0x1A || r.byte == 0x0C;  // a DOS end-of-file mark, a page break
            ReadProblem p = Problem(special ? ReadErrorKind::SpecialByte : ReadErrorKind::BinaryContent, lastLine + 1);
            p.count = r.byte;
            Fail(std::move(p));
        }
    }

    void CheckLineCount(std::size_t line) const {
        if (line > std::numeric_limits<std::uint32_t>::max()) {
            ReadProblem p = Problem(ReadErrorKind::TooManyLines, line);
            p.count = std::numeric_limits<std::uint32_t>::max();
            Fail(std::move(p));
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
        if (stage_ == Stage::Data && !hrmData_) {
            data_.Line(line, line_, run_);  // the data lines: each on its own under the layout
            return;
        }
        if (line_ == 1 && line.starts_with("\xEF\xBB\xBF")) {
            line.remove_prefix(3);
        }
        indented_ = !line.empty() && (line.front() == ' ' || line.front() == '\t');
        line = TrimBlanks(line);
        if (line.empty()) {
            ++series_.emptyLines;
        } else if (line.front() == '#') {
            ++series_.commentLines;
        } else {
            switch (stage_) {
                case Stage::Data:  // of an HRM file: until the next section
                    if (line.front() == '[') {
                        stage_ = Stage::After;
                        HeaderText(line);
                    } else {
                        data_.DataLine(line, line_, run_);
                    }
                    break;
                case Stage::Prologue:
                    PrologueLine(line);
                    break;
                case Stage::Yaml:
                    YamlLine(line);
                    break;
                case Stage::Hrm:
                    HrmLine(line);
                    break;
                case Stage::After:
                    HeaderText(line);
                    break;
            }
        }
    }

    // A text line before (or after) the data: counted and kept for the notes.
    void HeaderText(std::string_view line) {
        ++series_.headerLines;
        if (series_.headers.size() < kMaxHeaderTexts) {
            series_.headers.push_back(SafeText(line, kMaxQuotedText));
        }
    }

    // Header lines that state the sample rate or the unit; true when the line was one.
    bool StatedLine(std::string_view line) {
        if (const std::optional<double> hz = SampleRateStated(line)) {
            sampleRate_ = *hz;
            peaksHinted_ = true;
            sampleRateLine_ = line_;
            HeaderText(line);
            return true;
        }
        if (const std::optional<StatedUnit> u = UnitStated(line)) {
            if (u->peaks) {
                peaksHinted_ = true;
            } else if (options_.unit == RRUnit::Auto) {
                unit_ = u->unit;
                Note({.kind = ReadNoteKind::UnitFromHeader, .line = line_, .unit = u->unit});
            }
            HeaderText(line);
            return true;
        }
        return false;
    }

    void PrologueLine(std::string_view line) {
        if (!sawContent_) {
            sawContent_ = true;
            if (line == "---") {
                stage_ = Stage::Yaml;
                HeaderText(line);
                return;
            }
            if (HrmSectionOf(line)) {
                series_.format = RecordFormat::PolarHrm;
                stage_ = Stage::Hrm;
                HrmLine(line);
                return;
            }
            if (const std::optional<WristbandStart> w = WristbandFirstLine(line)) {
                if (w->intervals) {
                    series_.format = RecordFormat::WristbandIbi;
                    HeaderText(line);
                } else {
                    pendingFirst_ = std::string(line);
                    pendingLine_ = line_;
                }
                return;
            }
        } else if (pendingFirst_) {
            // Line 1 was a start time in unix seconds; a rate on line 2 makes it a signal export.
            if (const std::optional<double> rate = LoneNumber(line); rate && *rate > 0 && *rate <= 1000) {
                series_.format = RecordFormat::WristbandSignal;
                ReadProblem p = Problem(ReadErrorKind::HeartRateFile, 0);
                p.format = RecordFormat::WristbandSignal;
                p.value = *rate;
                Fail(std::move(p));
            }
            FlushPending();
            if (stage_ == Stage::Data) {
                data_.DataLine(line, line_, run_);  // the held line was the first data line
                return;
            }
        }
        LineBeforeData(line);
    }

    // Reads the held first line as the ordinary line it turned out to be.
    void FlushPending() {
        const std::string first = std::move(*pendingFirst_);
        pendingFirst_.reset();
        const std::size_t current = line_;
        line_ = pendingLine_;
        LineBeforeData(first);
        line_ = current;
    }

    void YamlLine(std::string_view line) {
        if (line == "---" || line == "...") {
            stage_ = Stage::Prologue;
            HeaderText(line);
            return;
        }
        if (!StatedLine(line)) {
            HeaderText(line);
        }
    }

    void HrmLine(std::string_view line) {
        if (const std::optional<HrmSection> section = HrmSectionOf(line)) {
            HeaderText(line);
            if (*section == HrmSection::HRData) {
                StartHrmData();
            } else {
                hrmParams_ = *section == HrmSection::Params;
            }
            return;
        }
        if (hrmParams_) {
            if (const std::optional<long> v = HrmIntervalValue(line)) {
                hrmInterval_ = *v;
                hrmIntervalText_ = std::string(line);
                hrmIntervalLine_ = line_;
            }
        }
        HeaderText(line);
    }

    void StartHrmData() {
        if (!hrmInterval_ || *hrmInterval_ <= 0 || (*hrmInterval_ != kHrmRRInterval && *hrmInterval_ > 3600)) {
            Fail(Problem(ReadErrorKind::HrmUnknownMode, hrmIntervalLine_,
                         hrmInterval_ ? hrmIntervalText_ : std::string()));
        }
        if (*hrmInterval_ != kHrmRRInterval) {
            ReadProblem p = Problem(ReadErrorKind::HeartRateFile, hrmIntervalLine_, hrmIntervalText_);
            p.format = RecordFormat::PolarHrm;
            p.value = static_cast<double>(*hrmInterval_);
            Fail(std::move(p));
        }
        // One R-R interval in ms per line, in the first field.
        stage_ = Stage::Data;
        if (unit_ == RRUnit::Auto) {
            unit_ = RRUnit::Milliseconds;
        }
        layout_.separator = FieldSeparator::Blank;
        layout_.column = 1;
        layout_.input = options_.input;
        layout_.unit = unit_;
        Note({.kind = ReadNoteKind::DeviceFormat, .format = RecordFormat::PolarHrm});
        hrmData_ = true;
        // The first value's line is known when it comes (Finish).
    }

    // --- The layout ---------------------------------------------------------------------------

    // The separator of a line before the data. `commaPair`: the line is a lone "digits,digits"
    // whose comma could be either a decimal comma or a field separator; `commaInFields`: numbers
    // separated by blanks hold commas, which cannot then be separators.
    struct LineSeparator {
        FieldSeparator separator = FieldSeparator::Blank;
        bool commaPair = false;
        bool commaInFields = false;
    };
    LineSeparator SeparatorFor(std::string_view line) const {
        if (options_.separator) {
            return {*options_.separator};
        }
        const FieldSeparator s = SeparatorOfLine(line);
        if (s != FieldSeparator::Comma) {
            return {s};
        }
        if (options_.decimalComma == true) {
            return {FieldSeparator::Blank, false, true};  // a comma is never a separator then
        }
        if (options_.groupingComma) {
            return {FieldSeparator::Blank};  // nor when it groups thousands
        }
        if (header_ && header_->separator == FieldSeparator::Comma && header_->names.size() >= 2) {
            return {FieldSeparator::Comma};
        }
        if (options_.decimalComma != false) {
            if (IsCommaPair(line)) {
                if (options_.column && *options_.column >= 2) {
                    return {FieldSeparator::Comma};  // a second field: the comma separates
                }
                return {FieldSeparator::Blank, true, false};
            }
            // "0,5 812,5": split at commas a field would hold a blank between two numbers.
            const std::vector<std::string_view> words = HeaderFields(line, FieldSeparator::Blank);
            const bool numbers = words.size() >= 2 && std::all_of(words.begin(), words.end(), [](std::string_view w) {
                return LooksNumeric(w) && w.back() != ',';
            });
            if (numbers) {
                return {FieldSeparator::Blank, false, true};
            }
        }
        return {FieldSeparator::Comma};
    }

    // The column the user chose or a header named, if any is known yet.
    std::optional<std::size_t> KnownColumn() const {
        if (options_.column) {
            return *options_.column;
        }
        if (!header_) {
            return std::nullopt;
        }
        if (!options_.columnName.empty()) {
            for (std::size_t i = 0; i < header_->names.size(); ++i) {
                if (NameMatches(header_->names[i], options_.columnName)) {
                    return i + 1;
                }
            }
            return std::nullopt;
        }
        if (header_->rrCount == 1) {
            return header_->rrIndex + 1;
        }
        return std::nullopt;
    }

    void LineBeforeData(std::string_view line) {
        if (series_.format == RecordFormat::WristbandIbi) {
            FirstDataLine(line, {FieldSeparator::Comma});
            return;
        }
        if (StatedLine(line)) {
            return;
        }
        const LineSeparator ls = SeparatorFor(line);
        const FieldSeparator sep = ls.separator;
        const std::vector<std::string_view> fields = HeaderFields(line, sep);
        if (fields.empty()) {
            ++series_.emptyLines;  // only separators
            return;
        }
        std::string buf;
        std::size_t words = 0;
        for (const std::string_view f : fields) {
            const std::string_view u = Unquote(f, buf);
            words += !u.empty() && !LooksNumeric(u) ? 1 : 0;
        }
        if (const std::optional<std::size_t> column = KnownColumn()) {
            // A line with a number in the chosen column is data, whatever the other fields hold.
            if (*column <= fields.size()) {
                const std::string_view u = Unquote(fields[*column - 1], buf);
                if (LooksNumeric(u) || (words == 0 && u.empty())) {
                    FirstDataLine(line, ls);
                } else {
                    HeaderLine(line, sep, fields);
                }
            } else if (words == 0) {
                FirstDataLine(line, ls);
            } else {
                HeaderLine(line, sep, fields);
            }
            return;
        }
        if (words == 0) {
            FirstDataLine(line, ls);
        } else if (LooksNumeric(Unquote(fields.front(), buf)) && options_.columnName.empty()) {
            ReadProblem p = Problem(NumberWithUnit(line) ? ReadErrorKind::UnitInValue : ReadErrorKind::MixedLine, line_, line);
            p.count = fields.size();
            Fail(std::move(p));
        } else {
            HeaderLine(line, sep, fields);
        }
    }

    void HeaderLine(std::string_view line, FieldSeparator sep, const std::vector<std::string_view>& fields) {
        HeaderText(line);
        ColumnHeader h;
        h.line = line_;
        h.separator = sep;
        std::string buf;
        bool wanted = false;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string name(Unquote(fields[i], buf));
            const ColumnName kind = ReadColumnName(name);
            if (kind.interval && h.rrCount++ == 0) {
                h.rrIndex = i;
            }
            if (kind.time && !h.timeIndex) {
                h.timeIndex = i;
            }
            wanted = wanted || (!options_.columnName.empty() && NameMatches(name, options_.columnName));
            h.names.push_back(name);
            h.kinds.push_back(kind);
        }
        const bool columns = h.namesSomething() || wanted || (sep != FieldSeparator::Blank && fields.size() >= 2);
        // A later header line (a row of units, say) does not undo one that named the columns.
        if (columns && (!header_ || !header_->namesSomething() || h.namesSomething() || wanted)) {
            header_ = std::move(h);
        }
    }

    void FirstDataLine(std::string_view line, const LineSeparator& ls) {
        RRSeries& s = series_;
        const bool wristband = s.format == RecordFormat::WristbandIbi;
        separator_ = ls.separator;
        if (header_ && header_->names.size() >= 2 && header_->separator != FieldSeparator::Blank &&
            !options_.separator && !ls.commaPair && !ls.commaInFields) {
            separator_ = header_->separator;
        }
        commaUndecided_ = ls.commaPair;
        s.separator = separator_;
        firstDataText_ = SafeText(line, kMaxQuotedText);
        const std::size_t count = CountFields(line, separator_);
        // Words separated by blanks over wider data are a title ("RR intervals (ms)"), not names.
        if (header_ && header_->separator == FieldSeparator::Blank && count > header_->names.size() &&
            !options_.column && options_.columnName.empty()) {
            // One RR-like name over several numbers: a title over a record written several values
            // to a line, or a header that names one column of a table; the columns tell (Finish).
            if (header_->names.size() == 1 && header_->rrCount == 1) {
                loneHeaderLine_ = header_->line;
            }
            header_.reset();
        }
        const std::size_t headerFields = header_ ? header_->names.size() : 0;
        const auto nameOf = [&](std::size_t column) {
            return header_ && column <= headerFields ? SafeText(header_->names[column - 1], kMaxQuotedText) : std::string();
        };
        if (options_.column) {
            column_ = *options_.column;
            s.columnName = nameOf(column_);
            // Numbers that, without the column, are read as one series in row order (a whole
            // record on one line): a message about too few intervals says so.
            const bool rowOrderWithout = !header_ || (header_->separator == FieldSeparator::Blank && count > headerFields);
            if (!wristband && count >= 2 && rowOrderWithout && AllNumbers(line, separator_)) {
                s.rowOrderNumbers = count;
            }
        } else if (wristband) {
            column_ = 2;
            timeColumn_ = 1;
            timeUnit_ = RRUnit::Seconds;
            if (unit_ == RRUnit::Auto) {
                unit_ = RRUnit::Seconds;
            }
            Note({.kind = ReadNoteKind::DeviceFormat, .format = RecordFormat::WristbandIbi});
        } else if (!options_.columnName.empty()) {
            const std::optional<std::size_t> c = KnownColumn();
            if (!c) {
                ReadProblem p = Problem(ReadErrorKind::ColumnNameNotFound, line_);
                p.line = 0;
                p.name = SafeText(options_.columnName, kMaxQuotedText);
                p.otherLine = header_ ? header_->line : 0;
                p.text = header_ ? JoinNames(header_->names) : std::string();
                Fail(std::move(p));
            }
            column_ = *c;
            s.columnName = nameOf(column_);
            headerDecides_ = true;
        } else if (header_ && header_->rrCount > 1) {
            Fail(Problem(ReadErrorKind::SeveralRRColumns, header_->line, JoinNames(header_->names)));
        } else if (header_ && header_->rrCount == 1) {
            column_ = header_->rrIndex + 1;
            s.columnName = nameOf(column_);
            headerDecides_ = true;
        } else if (count >= 2 && headerFields >= 2) {
            ReadProblem p = Problem(ReadErrorKind::NoRRColumn, line_, line);
            p.count = count;
            p.name = JoinNames(header_->names);
            Fail(std::move(p));
        } else if (count <= 1) {
            column_ = 1;
            s.columnName = headerFields == 1 ? nameOf(1) : std::string();
            headerDecides_ = header_.has_value();
        } else {
            rowOrder_ = true;
            s.rowOrder = true;
            Note({.kind = ReadNoteKind::RowOrder, .line = line_, .count = count});
        }
        if (headerDecides_ && count > headerFields) {
            ReadProblem p = Problem(ReadErrorKind::RowDoesNotFitHeader, line_, line);
            p.count = count;
            p.expected = headerFields;
            p.otherLine = header_->line;
            Fail(std::move(p));
        }
        if (header_ && !rowOrder_) {
            if (header_->timeIndex && *header_->timeIndex + 1 != column_ && timeColumn_ == 0) {
                timeColumn_ = *header_->timeIndex + 1;
                timeUnit_ = header_->kinds[*header_->timeIndex].unit;
            }
            if (column_ <= headerFields && options_.unit == RRUnit::Auto) {
                if (const RRUnit u = header_->kinds[column_ - 1].unit; u != RRUnit::Auto) {
                    unit_ = u;
                    Note({.kind = ReadNoteKind::UnitFromHeader, .line = header_->line, .column = column_, .unit = u});
                }
            }
        }
        s.column = column_;
        s.timeColumn = timeColumn_;
        DataLayout& l = layout_;
        l.separator = separator_;
        l.column = column_;
        l.columnName = s.columnName;
        l.rowOrder = rowOrder_;
        l.columnChosen = options_.column.has_value();
        if (options_.column && header_) {
            // A chosen column does not undo the header: a row wider than it is an error too. Where
            // the first data line is already wider (why the column was chosen), it sets the width.
            const bool fits = count <= headerFields;
            l.fieldsLimit = fits ? headerFields : count;
            l.headerLine = fits ? header_->line : 0;
        } else {
            l.fieldsLimit = headerDecides_ ? headerFields : (rowOrder_ || options_.column ? 0 : count);
            l.headerLine = headerDecides_ ? header_->line : rowOrder_ ? loneHeaderLine_ : 0;
        }
        l.oneColumn = count <= 1 && column_ == 1 && !rowOrder_ && timeColumn_ == 0;
        if (options_.decimalComma) {
            l.commaAllowed = *options_.decimalComma && separator_ != FieldSeparator::Comma;
        } else {
            l.commaAllowed = separator_ == FieldSeparator::Semicolon || separator_ == FieldSeparator::Tab ||
                             ls.commaInFields;
        }
        l.loneCommaAllowed = options_.decimalComma != false;
        l.groupingComma = options_.groupingComma;
        l.skipLines = options_.skipLines;
        l.leadingTabIsField = separator_ == FieldSeparator::Tab && !indented_;
        if (l.groupingComma) {
            l.commaAllowed = false;
            l.loneCommaAllowed = false;
        }
        l.timeColumn = timeColumn_;
        l.input = options_.input;
        l.unit = unit_;
        s.firstDataLine = line_;
        stage_ = Stage::Data;
        data_.DataLine(line, line_, run_);
    }

    // --- The end ------------------------------------------------------------------------------

    // Numbers read in row order must be one series. A table of a few columns that differ in kind
    // (a beat number or time beside RR, RR beside heart rate) is not: it is refused, naming the
    // column that looks like RR. Under a one-name header such a table does not fit the header.
    void CheckColumnsAlike() const {
        const std::optional<ColumnsDiffer> d = TableColumnsDiffer(series_.intervals, series_.lines);
        if (!d) {
            return;
        }
        ReadProblem p = Problem(loneHeaderLine_ != 0 ? ReadErrorKind::RowDoesNotFitHeader : ReadErrorKind::ColumnsDiffer,
                                series_.firstDataLine);
        p.text = firstDataText_;  // already made safe
        p.count = d->fields;
        p.column = d->risingColumn;
        p.firstLine = d->lowColumn;
        p.lastLine = d->highColumn;
        p.value = d->lowMedian;
        p.otherValue = d->highMedian;
        p.otherLine = loneHeaderLine_;
        if (loneHeaderLine_ != 0) {
            p.expected = 1;
            p.column = d->rrColumn;
        } else {
            p.expected = d->rrColumn;
        }
        Fail(std::move(p));
    }

    // Text lines among the data and rows without their RR value were left out: each is a note.
    void NoteSkippedLines() {
        for (const ValueRun::SkippedLine& l : run_.skipped) {
            Note({.kind = l.kind, .line = l.line,
                  .column = column_, .text = l.text});
        }
        if (run_.skippedCount > run_.skipped.size()) {
            Note({.kind = ReadNoteKind::TextLineSkipped, .count = run_.skippedCount - run_.skipped.size()});
        }
    }

    // A stretch of values that lie inside the usual range only a factor 1000 off (ms read as s, or
    // s read as ms) is a change of unit inside the record, not artefacts: two records joined.
    // Refused unless forced, where the stretch is under half the record (otherwise the whole
    // record is in the other unit, which the plausibility rule names).
    void CheckOneUnit(RRUnit unit) const {
        const std::vector<double>& v = series_.intervals;
        if (options_.force || (unit != RRUnit::Milliseconds && unit != RRUnit::Seconds)) {
            return;
        }
        const double factor = unit == RRUnit::Milliseconds ? 1000 : 0.001;
        const auto off = [&](double x) { return x * factor >= kUsualMinRR && x * factor <= kUsualMaxRR; };
        std::size_t start = 0;
        std::size_t offCount = 0;
        std::optional<std::pair<std::size_t, std::size_t>> first;  // start, length
        for (std::size_t i = 0; i <= v.size(); ++i) {
            if (i < v.size() && off(v[i])) {
                continue;
            }
            if (i - start >= kMinRisingRun) {
                offCount += i - start;
                if (!first) {
                    first = {start, i - start};
                }
            }
            start = i + 1;
        }
        if (!first || offCount * 2 >= v.size()) {
            return;
        }
        ReadProblem p = Problem(ReadErrorKind::UnitChanges, series_.lines[first->first]);
        p.count = first->second;
        p.expected = v.size();
        p.lastLine = series_.lines[first->first + first->second - 1];
        p.unit = unit;
        p.looksLike = unit == RRUnit::Milliseconds ? LooksLike::Seconds : LooksLike::Milliseconds;
        p.text = FormatShortest(v[first->first]);
        Fail(std::move(p));
    }

    // "1,012" among whole ms values: a thousands separator, not a decimal comma (1.012 ms).
    void CheckGroupingComma(RRUnit unit) const {
        if (unit != RRUnit::Milliseconds || options_.decimalComma || run_.groupingLike == 0 ||
            run_.groupingLike != run_.commaValues || run_.commaValues == series_.intervals.size()) {
            return;
        }
        ReadProblem p = Problem(ReadErrorKind::GroupingComma, run_.groupingLine, run_.groupingText);
        p.count = run_.groupingLike;
        Fail(std::move(p));
    }

    // A value no heartbeat can have (over a minute) is refused with its line unless forced.
    void CheckPossible() const {
        if (options_.force) {
            return;
        }
        const std::vector<double>& v = series_.intervals;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i] > kMaxPossibleRR) {
                ReadProblem p = Problem(ReadErrorKind::ImpossibleInterval, series_.lines[i], FormatShortest(v[i]));
                p.value = v[i];
                Fail(std::move(p));
            }
        }
    }

    bool MedianBelowTen() const {
        const std::size_t n = series_.intervals.size();
        const std::size_t h = n / 2;
        if (n % 2 == 1) {
            return run_.belowTen > h;  // the middle value is below 10
        }
        if (run_.belowTen != h) {
            return run_.belowTen > h;
        }
        // The middle pair straddles 10: their mean, as the median takes it.
        return static_cast<double>((static_cast<Extended>(run_.maxBelowTen) + run_.minFromTen) / 2) < 10;
    }

    // The values in s scaled to ms, exactly in decimal.
    void ScaleSecondsToMs() {
        RRSeries& s = series_;
        const std::vector<ScaledValue>& scaled = run_.scaled;
        std::size_t next = 0;  // in index order
        for (std::size_t i = 0; i < s.intervals.size(); ++i) {
            if (next < scaled.size() && scaled[next].index == i) {
                if (std::isinf(scaled[next].ms)) {
                    Fail(Problem(ReadErrorKind::BeyondDoubleInMs, scaled[next].line, FormatShortest(s.intervals[i])));
                }
                s.intervals[i] = scaled[next].ms;
                ++next;
            } else {
                s.intervals[i] = ScaleToMs(s.intervals[i]);
            }
        }
    }

    // A warning of a value (ms) outside the usual range.
    void AddRangeWarning(std::size_t line, double ms) {
        const ReadNote note{.kind = ReadNoteKind::OutsideUsualRange, .line = line, .value = ms};
        series_.warnings.push_back({line, ReadNoteText(note), ms});
    }

    // Warns of the values (ms, each finally scaled) outside the usual range, the first kMaxWarnings
    // of them, and refuses the record where they are too many (CheckPlausible).
    void WarnOutsideAndCheck(RRUnit unitRead) {
        RRSeries& s = series_;
        std::size_t outside = 0;
        for (std::size_t i = 0; i < s.intervals.size(); ++i) {
            const double v = s.intervals[i];
            if (v < kUsualMinRR || v > kUsualMaxRR) {
                if (s.warnings.size() < kMaxWarnings) {
                    AddRangeWarning(s.lines[i], v);
                }
                ++outside;
            }
        }
        s.warningCount = outside;
        CheckPlausible(outside, s.intervals, unitRead);
    }

    // A refusal of the values as a whole, naming the column and unit they were read from.
    ReadProblem ValuesProblem(ReadErrorKind kind, RRUnit unitRead) const {
        ReadProblem p = Problem(kind, 0);
        p.unit = unitRead;
        p.column = series_.column;
        p.name = series_.columnName;
        p.value = sampleRate_;
        return p;
    }

    // Refuses a record of which more than a fifth lies outside the usual range, unless forced.
    void CheckPlausible(std::size_t outside, std::span<const double> raw, RRUnit unitRead) {
        RRSeries& s = series_;
        const std::size_t n = s.intervals.size();
        if (outside * 5 <= n) {
            return;
        }
        const LooksLike looks = JudgeValues(raw, unitRead, peaksHinted_);
        if (!options_.force) {
            ReadProblem p = ValuesProblem(ReadErrorKind::Implausible, unitRead);
            p.count = outside;
            p.expected = n;
            p.looksLike = looks;
            Fail(std::move(p));
        }
        s.forced = true;
        Note({.kind = ReadNoteKind::Forced, .count = outside, .expected = n, .looksLike = looks});
    }

    // Refuses a long series of which every value is above the one before: beat times or peaks.
    void CheckNotRising(RRUnit unitRead) {
        const std::vector<double>& v = series_.intervals;
        if (options_.force || v.size() < kMinRisingRun) {
            return;
        }
        for (std::size_t i = 1; i < v.size(); ++i) {
            if (!(v[i] > v[i - 1])) {
                return;
            }
        }
        ReadProblem p = ValuesProblem(ReadErrorKind::RisingValues, unitRead);
        p.count = v.size();
        p.looksLike = JudgeValues(v, unitRead, peaksHinted_);
        Fail(std::move(p));
    }

    void FinishIntervals() {
        RRSeries& s = series_;
        RRUnit unit = unit_;
        s.unitDetected = options_.unit == RRUnit::Auto;
        if (unit == RRUnit::Auto) {
            unit = MedianBelowTen() ? RRUnit::Seconds : RRUnit::Milliseconds;
            if (unit == RRUnit::Seconds) {
                Note({.kind = ReadNoteKind::UnitFromMedian});
            }
        }
        s.unit = unit;
        if (unit == RRUnit::Microseconds) {
            FinishMicroseconds();
            return;
        }
        const WarningList& w = unit == RRUnit::Seconds ? run_.secondsWarnings : run_.msWarnings;
        CheckNotRising(unit);
        CheckGroupingComma(unit);
        CheckOneUnit(unit);
        CheckPlausible(w.count, s.intervals, unit);
        if (unit == RRUnit::Seconds) {
            ScaleSecondsToMs();
        }
        CheckPossible();
        s.warningCount = w.count;
        s.warnings.reserve(w.first.size());
        for (const WarningList::Entry& p : w.first) {
            AddRangeWarning(p.line, s.intervals[p.index]);
        }
    }

    // Values in µs (--unit us): divided by 1000, then checked as ms.
    void FinishMicroseconds() {
        RRSeries& s = series_;
        CheckNotRising(RRUnit::Microseconds);
        for (double& v : s.intervals) {
            v /= 1000;
        }
        WarnOutsideAndCheck(RRUnit::Microseconds);
        CheckPossible();
    }

    // Beat times and peaks must rise; the first that does not is named as the file wrote it.
    void CheckRisingBeats() const {
        const std::vector<double>& v = series_.intervals;
        for (std::size_t i = 1; i < v.size(); ++i) {
            if (!(v[i] > v[i - 1])) {
                Fail(Problem(ReadErrorKind::BeatsNotRising, series_.lines[i], FormatShortest(v[i])));
            }
        }
    }

    // The differences of the beat times (ms); a step that is not above 0 is refused with its line.
    void BeatsToIntervals() {
        RRSeries& s = series_;
        if (const std::optional<std::size_t> bad = BeatTimesToIntervals(s.intervals, s.lines)) {
            Fail(Problem(ReadErrorKind::BeatsNotRising, s.lines[*bad], FormatShortest(s.intervals[*bad])));
        }
    }

    void FinishBeats() {
        RRSeries& s = series_;
        s.input = options_.input;
        if (options_.input == InputKind::Peaks) {
            const double rate = options_.sampleRate.value_or(sampleRate_);
            if (!(rate > 0)) {
                Fail(Problem(ReadErrorKind::NeedSampleRate, 0));
            }
            if (!options_.sampleRate) {
                Note({.kind = ReadNoteKind::SampleRateFromHeader, .line = sampleRateLine_, .value = rate});
            }
            s.sampleRate = rate;
            s.unit = RRUnit::Milliseconds;
            CheckRisingBeats();
            BeatsToIntervals();
            for (double& v : s.intervals) {
                v = v * 1000 / rate;
            }
        } else {
            // Beat times: seconds unless stated, or unless their steps are long for seconds.
            RRUnit unit = unit_;
            s.unitDetected = options_.unit == RRUnit::Auto;
            if (unit == RRUnit::Auto) {
                std::vector<double> steps;
                for (std::size_t i = 1; i < s.intervals.size(); ++i) {
                    steps.push_back(s.intervals[i] - s.intervals[i - 1]);
                }
                std::sort(steps.begin(), steps.end());
                unit = steps.empty() || steps[steps.size() / 2] < 10 ? RRUnit::Seconds : RRUnit::Milliseconds;
            }
            s.unit = unit;
            CheckRisingBeats();
            if (unit == RRUnit::Seconds) {
                ScaleSecondsToMs();
            }
            BeatsToIntervals();
        }
        if (s.intervals.empty()) {
            ReadProblem p = Problem(ReadErrorKind::NoValues, 0);
            Fail(std::move(p));
        }
        WarnOutsideAndCheck(RRUnit::Milliseconds);
    }

    void FinishGaps() {
        RRSeries& s = series_;
        if (timeColumn_ == 0 || options_.input != InputKind::Intervals) {
            return;
        }
        if (!run_.timesOk) {
            Note({.kind = ReadNoteKind::TimeColumnNotRead, .line = run_.badTimeLine, .column = timeColumn_,
                  .text = run_.badTimeText});
            return;
        }
        const RRUnit unit = run_.clockTimes && timeUnit_ == RRUnit::Auto ? RRUnit::Seconds : timeUnit_;
        std::vector<double>& times = run_.times;
        const std::optional<double> scale = times.size() == s.intervals.size()
                                                ? TimeScaleToMs(times, s.intervals, unit)
                                                : std::nullopt;
        if (!scale) {
            Note({.kind = ReadNoteKind::TimeColumnNotRead, .line = s.firstDataLine, .column = timeColumn_});
            return;
        }
        for (double& t : times) {
            t *= *scale;
        }
        s.gaps = FindGaps(times, s.intervals, s.lines);
        for (const RecordGap& g : s.gaps) {
            Note({.kind = ReadNoteKind::Gap, .line = g.line, .count = g.before, .value = g.seconds});
        }
    }

    std::string_view source_;
    ReadOptions options_;
    RRSeries series_;
    std::size_t line_ = 0;
    Stage stage_ = Stage::Prologue;
    bool sawContent_ = false;
    std::optional<std::string> pendingFirst_;
    std::size_t pendingLine_ = 0;
    bool hrmParams_ = false;
    bool hrmData_ = false;
    std::optional<long> hrmInterval_;
    std::string hrmIntervalText_;
    std::size_t hrmIntervalLine_ = 0;
    std::optional<ColumnHeader> header_;
    double sampleRate_ = 0;
    std::size_t sampleRateLine_ = 0;
    bool peaksHinted_ = false;
    RRUnit unit_ = RRUnit::Auto;

    // The layout of the data lines.
    // How the first data line was read; the data lines then follow layout_.
    FieldSeparator separator_ = FieldSeparator::Blank;
    std::size_t column_ = 1;
    bool rowOrder_ = false;
    bool headerDecides_ = false;
    bool commaUndecided_ = false;
    std::size_t loneHeaderLine_ = 0;  // a one-name header read as a title over row-order lines
    std::string firstDataText_;
    bool indented_ = false;  // the line being read began with a blank
    std::size_t timeColumn_ = 0;
    RRUnit timeUnit_ = RRUnit::Auto;
    DataLayout layout_;
    DataLineReader data_{source_, layout_};
    ValueRun run_;
};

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
std::size_t FeedLayoutThenPieces(Reader& reader, std::string_view text, bool atEnd, unsigned threads) {
    if (text.size() <= kLayoutBytes) {
        return reader.Feed(text.data(), text.size(), atEnd);
    }
    std::size_t used = 0;
    for (std::size_t upTo = kFirstLayoutBytes;; upTo = std::min(2 * upTo, kLayoutBytes)) {
        used += reader.Feed(text.data() + used, upTo - used, false);
        if (reader.DataLinesAhead()) {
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
    Reader reader(source, options);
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
    Reader reader(source, options);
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
