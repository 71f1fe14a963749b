#include "core/reading/first_lines.h"

#include <algorithm>
#include <utility>

#include "core/base/text_safety.h"
#include "core/reading/decimal_value.h"
#include "core/reading/device_formats.h"
#include "core/reading/event_log.h"
#include "core/reading/first_data_line.h"
#include "core/reading/record_layout.h"
#include "core/reading/start_time.h"

namespace kest {

void FirstLines::Line(std::string_view line, std::size_t number) {
    line_ = number;
    if (line_ == 1 && line.starts_with("\xEF\xBB\xBF")) {
        line.remove_prefix(3);
    }
    indented_ = !line.empty() && (line.front() == ' ' || line.front() == '\t');
    untrimmed_ = line;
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
            case Stage::Sections:
                SectionLine(line);
                break;
            case Stage::After:
                HeaderText(line);
                break;
        }
    }
}

void FirstLines::End() {
    if (pendingFirst_) {
        FlushPending();
    }
    // Rows of an event log, and none of the type to read.
    if (stage_ != Stage::Data && eventLog_.Unresolved(options_)) {
        context_.Fail(eventLog_.Refusal(context_));
    }
    if (series_.format == RecordFormat::PolarHrm && stage_ != Stage::Data && stage_ != Stage::After) {
        context_.Fail(context_.Problem(ReadErrorKind::HrmWithoutData, 0));
    }
}

// A text line before (or after) the data: counted and kept for the notes.
void FirstLines::HeaderText(std::string_view line) {
    ++series_.headerLines;
    if (series_.headers.size() < kMaxHeaderTexts) {
        series_.headers.push_back(SafeText(line, kMaxQuotedText));
    }
}

// The first line with content opens a YAML block, an HRM file or a wristband export, or is an
// ordinary header or data line.
void FirstLines::PrologueLine(std::string_view line) {
    if (!sawContent_) {
        sawContent_ = true;
        if (line == "---") {
            stage_ = Stage::Yaml;
            HeaderText(line);
            return;
        }
        if (HrmSectionOf(line) == HrmSection::Other) {
            stage_ = Stage::Sections;  // not HRM: that begins with [Params]
            SectionLine(line);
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
            ReadProblem p = context_.Problem(ReadErrorKind::HeartRateFile, 0);
            p.format = RecordFormat::WristbandSignal;
            p.value = *rate;
            context_.Fail(std::move(p));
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
void FirstLines::FlushPending() {
    const std::string first = std::move(*pendingFirst_);
    pendingFirst_.reset();
    const std::size_t current = line_;
    line_ = pendingLine_;
    LineBeforeData(first);
    line_ = current;
}

void FirstLines::YamlLine(std::string_view line) {
    if (line == "---" || line == "...") {
        stage_ = Stage::Prologue;
        HeaderText(line);
        return;
    }
    if (!StatedLine(line)) {
        HeaderText(line);
    }
}

void FirstLines::HrmLine(std::string_view line) {
    HeaderText(line);
    if (hrm_.Line(line, line_)) {
        StartHrmData();
    }
}

// A file in sections other than HRM: section heads and "KEY=value" lines are its header (a
// start time among them is the record's start), and the first other line is read as any line
// before the data.
void FirstLines::SectionLine(std::string_view line) {
    if (const std::optional<HrmSection> section = HrmSectionOf(line)) {
        if (*section != HrmSection::Other) {
            series_.format = RecordFormat::PolarHrm;  // an HRM file after all
            stage_ = Stage::Hrm;
            HrmLine(line);
            return;
        }
        HeaderText(line);
        return;
    }
    const std::size_t eq = line.find('=');
    const std::string_view key = eq == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(0, eq));
    const bool keyLine = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' ' ||
               c == '-' || c == '.';
    });
    if (!keyLine) {
        LineBeforeData(line);
        return;
    }
    HeaderText(line);
    if (IsStartKey(key) && !series_.startTime) {
        if (const std::optional<RecordStart> start = ReadStartTime(line.substr(eq + 1))) {
            series_.startTime = start;
            Note({.kind = ReadNoteKind::StartTime, .line = line_, .text = StartTimeText(*start)});
        }
    }
}

// One R-R interval in ms per line of [HRData], in the first field.
void FirstLines::StartHrmData() {
    stage_ = Stage::Data;
    if (found_.unit == RRUnit::Auto) {
        found_.unit = RRUnit::Milliseconds;
    }
    layout_.separator = FieldSeparator::Blank;
    layout_.column = 1;
    layout_.input = options_.input;
    layout_.unit = found_.unit;
    Note({.kind = ReadNoteKind::DeviceFormat, .format = RecordFormat::PolarHrm});
    hrmData_ = true;
    // The first value's line is known when it comes (Finish).
}

// Header lines that state the sample rate or the unit; true when the line was one.
bool FirstLines::StatedLine(std::string_view line) {
    if (const std::optional<double> hz = SampleRateStated(line)) {
        found_.sampleRate = *hz;
        found_.peaksHinted = true;
        found_.sampleRateLine = line_;
        HeaderText(line);
        return true;
    }
    if (const std::optional<StatedUnit> u = UnitStated(line)) {
        if (u->peaks) {
            found_.peaksHinted = true;
        } else if (options_.unit == RRUnit::Auto) {
            found_.unit = u->unit;
            Note({.kind = ReadNoteKind::UnitFromHeader, .line = line_, .unit = u->unit});
        }
        HeaderText(line);
        return true;
    }
    return false;
}

// A line before the data is a header line, or the first data line: a line with a number in
// the known column, or a line of numbers.
void FirstLines::LineBeforeData(std::string_view line) {
    if (series_.format == RecordFormat::WristbandIbi) {
        FirstDataLineOf(line, {FieldSeparator::Comma});
        return;
    }
    if (StatedLine(line)) {
        return;
    }
    const LineSeparator ls = SeparatorFor(line, options_, header_);
    const std::vector<std::string_view> fields = HeaderFields(line, ls.separator);
    if (fields.empty()) {
        ++series_.emptyLines;  // only separators
        return;
    }
    if (!KnownColumn(options_, header_) && EventLogRow(line, ls, fields)) {
        return;
    }
    if (eventLog_.Holds()) {
        ReplayEventRows();
    }
    LineOfWords(line, ls, fields);
}

// A line before the data, not a row of an event log: a header line, or the first data line.
void FirstLines::LineOfWords(std::string_view line, const LineSeparator& ls,
                             const std::vector<std::string_view>& fields) {
    const FieldSeparator sep = ls.separator;
    std::string buf;
    std::size_t words = 0;
    for (const std::string_view f : fields) {
        const std::string_view u = Unquote(f, buf);
        words += !u.empty() && !LooksNumeric(u) ? 1 : 0;
    }
    if (const std::optional<std::size_t> column = KnownColumn(options_, header_)) {
        // A line with a number in the chosen column is data, whatever the other fields hold.
        bool data = words == 0;
        if (*column <= fields.size()) {
            const std::string_view u = Unquote(fields[*column - 1], buf);
            data = LooksNumeric(u) || (words == 0 && u.empty());
        }
        if (data) {
            FirstDataLineOf(line, ls);
        } else {
            if (*column <= fields.size()) {
                RefuseHiddenNumber({fields[*column - 1]}, 1);
            }
            HeaderLine(line, sep, fields);
        }
        return;
    }
    if (words == 0) {
        FirstDataLineOf(line, ls);
        return;
    }
    RefuseHiddenNumber(fields, words);
    if (LooksNumeric(Unquote(fields.front(), buf)) && options_.columnName.empty()) {
        ReadProblem p = context_.Problem(NumberWithUnit(line) ? ReadErrorKind::UnitInValue : ReadErrorKind::MixedLine,
                                         line_, line);
        p.count = fields.size();
        context_.Fail(std::move(p));
    } else {
        HeaderLine(line, sep, fields);
    }
}

void FirstLines::HeaderLine(std::string_view line, FieldSeparator sep, const std::vector<std::string_view>& fields) {
    HeaderText(line);
    TakeHeaderLine(header_, line_, sep, fields, options_);
    if (header_ && header_->line == line_) {
        header_->indented = indented_;
    }
}

// A line whose words are all numbers behind invisible characters or in full-width digits is
// no header but a value the reader cannot read: refused, as on any later line, not dropped.
void FirstLines::RefuseHiddenNumber(const std::vector<std::string_view>& fields, std::size_t words) const {
    std::string buf;
    std::size_t hidden = 0;
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view u = Unquote(fields[i], buf);
        if (!u.empty() && !LooksNumeric(u) && NumberBehindHiddenCharacters(u)) {
            ++hidden;
            first = first ? first : i;
        }
    }
    if (hidden != 0 && hidden == words) {
        ReadProblem p = context_.Problem(ReadErrorKind::NotANumber, line_, Unquote(fields[*first], buf));
        p.column = *first + 1;
        context_.Fail(std::move(p));
    }
}

// A row of an event log ("time;TYPE;value"), where no column is known: the first row of the
// type to read (--row-type, or the one type naming beat intervals) fixes the layout, and the
// rows of other types before it are counted; until it comes they are held.
bool FirstLines::EventLogRow(std::string_view line, const LineSeparator& ls,
                             const std::vector<std::string_view>& fields) {
    if (eventLog_.Off()) {
        return false;
    }
    const std::optional<EventRow> row = EventRowOf(fields, ls.separator);
    if (!row) {
        return false;
    }
    switch (eventLog_.Offer(*row, line, line_, indented_, options_, run_)) {
        case EventLogStart::Take::Wanted:
            found_.typeColumn = row->typeColumn;
            found_.valueColumn = row->valueColumn;
            found_.rowType = row->type;
            Note({.kind = ReadNoteKind::RowTypeRead, .line = line_, .column = row->typeColumn,
                  .text = SafeText(row->type, kMaxQuotedText)});
            FirstDataLineOf(line, ls);
            return true;
        case EventLogStart::Take::Kept:
            return true;
        case EventLogStart::Take::NotTaken:
            break;
    }
    // Too many rows without one of beat intervals: read as they would be without the rule.
    ReplayEventRows();
    return false;
}

// The held rows read as the lines they would be without the event log's rule.
void FirstLines::ReplayEventRows() {
    const std::size_t current = line_;
    const bool indented = indented_;
    for (const EventLogStart::HeldRow& h : eventLog_.GiveBack()) {
        line_ = h.line;
        indented_ = h.indented;
        const LineSeparator ls = SeparatorFor(h.text, options_, header_);
        LineOfWords(h.text, ls, HeaderFields(h.text, ls.separator));
    }
    line_ = current;
    indented_ = indented;
}

void FirstLines::FirstDataLineOf(std::string_view line, const LineSeparator& ls) {
    // Under a tab-separated header without a margin, a tab at the start of a line ends an empty
    // first field: the line's fields are counted from it, not from its first value.
    bool indented = indented_;
    if (indented_ && header_ && !header_->indented && header_->separator == FieldSeparator::Tab &&
        header_->names.size() >= 2 && untrimmed_.starts_with('\t')) {
        line = untrimmed_;
        while (!line.empty() && IsBlank(line.back())) {
            line.remove_suffix(1);
        }
        indented = false;
    }
    FirstDataLine(context_, header_, series_, found_, layout_).FixLayout(line, line_, ls, indented);
    stage_ = Stage::Data;
    layout_.firstLine = true;
    data_.DataLine(line, line_, run_);
    layout_.firstLine = false;
}

}  // namespace kest
