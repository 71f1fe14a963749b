#include "core/reading/data_lines.h"

#include <algorithm>
#include <array>

#include "core/base/text_safety.h"
#include "core/reading/record_layout.h"

namespace kest {

void ValueRun::Add(double value, bool simple, std::string_view text, std::size_t line, const DataLayout& layout) {
    if (simple || layout.unit == RRUnit::Milliseconds) {
        AddPlain(value, line, layout);
        return;
    }
    // In s the exact ms value comes from the text, and so does the range test.
    const std::size_t index = Push(value, line, layout);
    const double ms = ScaleTextToMs(text);
    scaled.push_back({index, line, ms});
    if (layout.input == InputKind::Intervals && (ms < kUsualMinRR || ms > kUsualMaxRR)) {
        secondsWarnings.Add(line, index);
    }
}

void ValueRun::SkipType(std::string_view type, std::size_t line, std::size_t rows) {
    otherTypeRows += rows;
    for (TypeCount& t : otherTypes) {
        if (t.type == type) {
            t.rows += rows;
            return;
        }
    }
    if (otherTypes.size() < kMaxHeaderTexts) {
        otherTypes.push_back({SafeText(type, kMaxQuotedText), rows, line});
    }
}

namespace {

void AppendWarnings(WarningList& to, const WarningList& later, std::size_t offset) {
    for (const WarningList::Entry& e : later.first) {
        if (to.first.size() >= kMaxWarnings) {
            break;
        }
        to.first.push_back({e.line, e.index + offset});
    }
    to.count += later.count;
}

}  // namespace

void ValueRun::Append(ValueRun&& later) {
    const std::size_t offset = values.size();
    AppendWarnings(msWarnings, later.msWarnings, offset);
    AppendWarnings(secondsWarnings, later.secondsWarnings, offset);
    for (ScaledValue& s : later.scaled) {
        s.index += offset;
        scaled.push_back(s);
    }
    values.insert(values.end(), later.values.begin(), later.values.end());
    lines.insert(lines.end(), later.lines.begin(), later.lines.end());
    belowTen += later.belowTen;
    maxBelowTen = std::max(maxBelowTen, later.maxBelowTen);
    minFromTen = std::min(minFromTen, later.minFromTen);
    commaValues += later.commaValues;
    if (groupingLike == 0 && later.groupingLike != 0) {
        groupingLine = later.groupingLine;
        groupingText = std::move(later.groupingText);
    }
    groupingLike += later.groupingLike;
    for (SkippedLine& l : later.skipped) {
        if (skipped.size() < kMaxHeaderTexts) skipped.push_back(std::move(l));
    }
    skippedCount += later.skippedCount;
    const std::size_t typeRows = otherTypeRows + later.otherTypeRows;
    for (const TypeCount& t : later.otherTypes) {
        SkipType(t.type, t.firstLine, t.rows);
    }
    otherTypeRows = typeRows;  // rows of types beyond the kept ones count too
    emptyLines += later.emptyLines;
    commentLines += later.commentLines;
    if (timesOk && !later.timesOk) {
        badTimeLine = later.badTimeLine;
        badTimeText = std::move(later.badTimeText);
    }
    timesOk = timesOk && later.timesOk;
    clockTimes = clockTimes || later.clockTimes;
    if (!timesOk) {
        times.clear();
        return;
    }
    // Clock times that pass midnight between the two runs.
    const double shift = !times.empty() && !later.times.empty() && later.clockTimes &&
                                 later.times.front() < times.back() - 43200
                             ? 86400
                             : 0;
    for (const double t : later.times) {
        times.push_back(t + shift);
    }
}

void DataLineReader::Fail(ReadErrorKind kind, std::size_t line, std::string_view text, std::size_t column,
                          std::size_t count) const {
    throw RRReadError(std::string(source_), Problem(kind, line, text, column, count));
}

ReadProblem DataLineReader::Problem(ReadErrorKind kind, std::size_t line, std::string_view text, std::size_t column,
                                    std::size_t count) const {
    ReadProblem p;
    p.kind = kind;
    p.line = line;
    p.column = column;
    p.count = count;
    p.text = SafeText(text, kMaxQuotedText);
    p.name = column == layout_.column ? layout_.columnName : std::string();
    p.separator = layout_.separator;
    p.rowOrder = layout_.rowOrder;
    p.input = layout_.input;
    p.skippable = skippable_;
    return p;
}

namespace {

// Whether a data line is a line of words: its first word begins with a letter and holds no digit
// ("Mean RR: 812", "Subject 12 stand", "end of record"), unlike a misspelt value ("O812", "12a").
bool WordLine(std::string_view line) {
    const std::size_t end = line.find_first_of(" \t,;");
    const std::string_view word = line.substr(0, end);
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c & 0x80) != 0; };
    return !word.empty() && letter(word.front()) &&
           std::none_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The fields a line's separators make, empty ones too; 0 where quotes may hold separators.
std::size_t SeparatedFields(std::string_view line, FieldSeparator separator) {
    if (line.find('"') != std::string_view::npos) {
        return 0;
    }
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), SeparatorChar(separator))) + 1;
}

// Whether a field is written like "1,012": a comma before the last three digits.
bool GroupedLike(std::string_view f) {
    return f.size() >= 5 && f.size() <= 7 && f[f.size() - 4] == ',' && f.front() >= '1' && f.front() <= '9' &&
           std::all_of(f.begin(), f.end() - 4, [](char c) { return c >= '0' && c <= '9'; }) &&
           std::all_of(f.end() - 3, f.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// A line without a value in the chosen field that is left out with a note: a line of words after
// the first value, or (where a time column marks each beat) a row with its time and no RR value,
// which is how devices log a beat they could not measure.
bool DataLineReader::SkipLine(std::string_view line, std::string_view field, bool fieldFound, std::size_t lineNumber,
                              ValueRun& run) {
    if (fieldFound && !field.empty() && field.front() == '"') {
        field = Unquote(field, quoteBuf_);
    }
    if (fieldFound && !field.empty() && LooksNumeric(field)) {
        return false;
    }
    ReadNoteKind kind = ReadNoteKind::TextLineSkipped;
    if (!WordLine(line)) {
        if (layout_.input != InputKind::Intervals || !field.empty()) {
            return false;
        }
        std::string_view time;
        if (layout_.timeColumn != 0) {
            if (PickField(line, layout_.separator, layout_.timeColumn, time) != layout_.timeColumn || !LooksNumeric(time)) {
                return false;
            }
            kind = ReadNoteKind::BeatMissing;
        } else {
            // Without a time column: a row whose separators reach the RR field, and it is empty.
            if (layout_.separator == FieldSeparator::Blank || SeparatedFields(line, layout_.separator) < layout_.column) {
                return false;
            }
            kind = ReadNoteKind::ValueMissing;
        }
    }
    if (!layout_.skipLines) {
        skippable_ = true;  // the error that follows names the option
        return false;
    }
    run.Skip(lineNumber, kind, SafeText(line, kMaxQuotedText));
    return true;
}

namespace {

// The mark of a comment line as other programs write them ("//", "%", ";"), which no data line
// starts with; empty for other lines. A ';' starts a data line where it separates the fields.
std::string_view ForeignCommentMark(std::string_view line, FieldSeparator separator) {
    if (line.starts_with("//")) {
        return line.substr(0, 2);
    }
    if (!line.empty() && (line.front() == '%' || (line.front() == ';' && separator != FieldSeparator::Semicolon))) {
        return line.substr(0, 1);
    }
    return {};
}

}  // namespace

bool NumberWithUnit(std::string_view f) {
    const std::size_t end = f.find_first_not_of("0123456789.,+-eE");
    if (end == 0 || end == std::string_view::npos || f.find_first_of("0123456789") >= end) {
        return false;
    }
    std::string unit;
    for (const char c : TrimBlanks(f.substr(end))) {
        unit += Lower(c);
    }
    static constexpr std::string_view kUnits[] = {"ms", "msec", "s", "sec", "us", "\xC2\xB5s", "\xCE\xBCs", "usec"};
    return std::find(std::begin(kUnits), std::end(kUnits), unit) != std::end(kUnits);
}

// In an event log, a row whose type is not the one read: counted and left out.
bool DataLineReader::OtherRowType(std::string_view line, std::size_t lineNumber, ValueRun& run) {
    std::string_view field;
    if (PickField(line, layout_.separator, layout_.typeColumn, field) != layout_.typeColumn) {
        return false;  // no type: the row is read, and refused as it is
    }
    const std::string_view type = Unquote(field, quoteBuf_);
    if (NameMatches(type, layout_.rowType)) {
        return false;
    }
    run.SkipType(type, lineNumber);
    return true;
}

void DataLineReader::DataLine(std::string_view line, std::size_t lineNumber, ValueRun& run) {
    if (layout_.typeColumn != 0 && OtherRowType(line, lineNumber, run)) {
        return;
    }
    skippable_ = false;
    if (const std::string_view mark = ForeignCommentMark(line, layout_.separator); !mark.empty()) {
        Fail(ReadErrorKind::ForeignComment, lineNumber, mark);
    }
    if (layout_.rowOrder) {
        if (WordLine(line)) {
            if (layout_.skipLines) {
                run.Skip(lineNumber, ReadNoteKind::TextLineSkipped, SafeText(line, kMaxQuotedText));
                return;
            }
            skippable_ = true;
        }
        FieldCursor fields(line, layout_.separator);
        std::string_view f;
        for (std::size_t k = 1; fields.Next(f); ++k) {
            if (f.empty()) {
                continue;
            }
            if (layout_.headerLine == 0) {
                Value(f, k, layout_.commaAllowed, lineNumber, run);
                continue;
            }
            // Under a one-name header: a field that cannot be an interval shows a table.
            try {
                Value(f, k, layout_.commaAllowed, lineNumber, run);
            } catch (const RRReadError& e) {
                const ReadErrorKind kind = e.problem().kind;
                if (kind != ReadErrorKind::ZeroInterval && kind != ReadErrorKind::NegativeInterval) throw;
                ReadProblem p;
                p.kind = ReadErrorKind::RowDoesNotFitHeader;
                p.line = lineNumber;
                p.count = CountFields(line, layout_.separator);
                p.expected = 1;
                p.otherLine = layout_.headerLine;
                p.text = SafeText(line, kMaxQuotedText);
                p.separator = layout_.separator;
                p.input = layout_.input;
                throw RRReadError(std::string(source_), std::move(p));
            }
        }
        return;
    }
    if (layout_.separator != FieldSeparator::Blank && QuickSeparatedLine(line, lineNumber, run)) {
        return;
    }
    std::string_view field;
    const std::size_t got = PickField(line, layout_.separator, layout_.column, field);
    if (got < layout_.column) {
        if (got == 0) {
            ++run.emptyLines;  // only separators
            return;
        }
        if (SkipLine(line, {}, false, lineNumber, run)) {
            return;
        }
        FailMissingField(line, lineNumber, got);
    }
    // A one-value line may hold a decimal comma where blanks would separate its fields.
    const bool commaAllowed =
        layout_.commaAllowed || (layout_.separator == FieldSeparator::Blank && layout_.loneCommaAllowed &&
                                 std::none_of(line.begin(), line.end(), [](char c) { return IsBlank(c); }));
    double plain = 0;
    if (ParsePlainDecimal(field, plain)) {
        run.AddPlain(plain, lineNumber, layout_);
    } else if (SkipLine(line, field, true, lineNumber, run)) {
        return;
    } else {
        Value(field, layout_.column, commaAllowed, lineNumber, run);  // first, so that words read as "not a number"
    }
    if (layout_.fieldsLimit != 0) {
        CheckFieldCount(line, lineNumber);
    }
    if (layout_.timeColumn != 0) {
        Time(line, lineNumber, run);
    }
}

// The usual line of a separated file: no quotes and not many fields. Its separators, found in one
// pass, give the value, the time and the field count; false leaves the line to the general path.
bool DataLineReader::QuickSeparatedLine(std::string_view line, std::size_t lineNumber, ValueRun& run) {
    constexpr std::size_t kMost = 16;
    std::array<std::size_t, kMost> at;  // where the separators are (only the first n are read)
    std::size_t n = 0;
    const char sep = SeparatorChar(layout_.separator);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == sep) {
            if (n == kMost) {
                return false;
            }
            at[n++] = i;
        } else if (line[i] == '"') {
            return false;
        }
    }
    const auto fieldAt = [&](std::size_t k) {  // 1-based, k <= n + 1
        const std::size_t b = k == 1 ? 0 : at[k - 2] + 1;
        const std::size_t e = k <= n ? at[k - 1] : line.size();
        return TrimBlanks(line.substr(b, e - b));
    };
    std::size_t count = n + 1;
    while (count > 0 && fieldAt(count).empty()) {
        --count;  // trailing empty fields do not count
    }
    if (count == 0) {
        ++run.emptyLines;  // only separators
        return true;
    }
    if (count < layout_.column) {
        if (SkipLine(line, {}, false, lineNumber, run)) {
            return true;
        }
        FailMissingField(line, lineNumber, count);
    }
    const std::string_view field = fieldAt(layout_.column);
    double plain = 0;
    if (ParsePlainDecimal(field, plain)) {
        run.AddPlain(plain, lineNumber, layout_);
    } else if (SkipLine(line, field, true, lineNumber, run)) {
        return true;
    } else {
        Value(field, layout_.column, layout_.commaAllowed, lineNumber, run);
    }
    if (layout_.fieldsLimit != 0 && count > layout_.fieldsLimit) {
        FailFieldCount(line, lineNumber, count);
    }
    if (layout_.timeColumn != 0 && run.timesOk) {
        TimeField(layout_.timeColumn <= count, layout_.timeColumn <= count ? fieldAt(layout_.timeColumn) : std::string_view{},
                  lineNumber, run);
    }
    return true;
}

// A line short of the chosen field: an empty field where the separators reach it, else too few.
void DataLineReader::FailMissingField(std::string_view line, std::size_t lineNumber, std::size_t count) const {
    if (layout_.separator != FieldSeparator::Blank && SeparatedFields(line, layout_.separator) >= layout_.column) {
        Fail(ReadErrorKind::EmptyField, lineNumber, line, layout_.column);
    }
    Fail(ReadErrorKind::NoSuchColumn, lineNumber, line, layout_.column, count);
}

// A row with more fields than the header names, or than the first data line had.
void DataLineReader::CheckFieldCount(std::string_view line, std::size_t lineNumber) const {
    const std::size_t limit = layout_.fieldsLimit;
    if (layout_.separator == FieldSeparator::Blank) {
        if (limit == 1 && std::none_of(line.begin(), line.end(), [](char c) { return IsBlank(c); })) {
            return;
        }
    } else if (const std::size_t fields = SeparatedFields(line, layout_.separator); fields != 0 && fields <= limit) {
        return;
    }
    if (const std::size_t count = CountFields(line, layout_.separator); count > limit) {
        FailFieldCount(line, lineNumber, count);
    }
}

void DataLineReader::FailFieldCount(std::string_view line, std::size_t lineNumber, std::size_t count) const {
    if (NumberWithUnit(line)) {
        Fail(ReadErrorKind::UnitInValue, lineNumber, line, layout_.column);  // "812 ms": a unit, not a field
    }
    ReadProblem p;
    p.kind = layout_.headerLine != 0 ? ReadErrorKind::RowDoesNotFitHeader : ReadErrorKind::ColumnsChanged;
    p.line = lineNumber;
    p.count = count;
    p.expected = layout_.fieldsLimit;
    p.otherLine = layout_.headerLine;
    p.columnChosen = layout_.columnChosen;
    p.column = layout_.columnChosen ? layout_.column : 0;
    p.text = SafeText(line, kMaxQuotedText);
    p.separator = layout_.separator;
    p.input = layout_.input;
    throw RRReadError(std::string(source_), std::move(p));
}

// The time column's value of a data line, in its own unit (s or ms) or as a clock time.
void DataLineReader::Time(std::string_view line, std::size_t lineNumber, ValueRun& run) {
    if (!run.timesOk) {
        return;
    }
    std::string_view field;
    const bool found = PickField(line, layout_.separator, layout_.timeColumn, field) == layout_.timeColumn;
    TimeField(found, field, lineNumber, run);
}

void DataLineReader::TimeField(bool found, std::string_view field, std::size_t lineNumber, ValueRun& run) {
    double t = 0;
    bool ok = found;
    if (ok) {
        if (!field.empty() && field.front() == '"') {
            field = Unquote(field, quoteBuf_);
        }
        DecimalValue v;
        if (ParsePlainDecimal(field, t)) {
            // the usual time stamp
        } else if (ParseNumber(field, layout_.commaAllowed, v, buf_) == NumberStatus::Ok) {
            t = v.value;
        } else if (const std::optional<double> c = ClockSeconds(field)) {
            t = *c;
            run.clockTimes = true;
            if (!run.times.empty() && t < run.times.back() - 43200) {
                t += 86400;  // past midnight
            }
        } else {
            ok = false;
        }
    }
    if (!ok) {
        run.timesOk = false;
        run.times.clear();
        run.badTimeLine = lineNumber;
        run.badTimeText = SafeText(field, kMaxQuotedText);
        return;
    }
    run.times.push_back(t);
}

void DataLineReader::Value(std::string_view rawField, std::size_t column, bool commaAllowed, std::size_t line,
                           ValueRun& run) {
    std::string_view field = Unquote(rawField, quoteBuf_);
    std::string grouped;
    if (layout_.groupingComma && field.find(',') != std::string_view::npos) {
        // "1,012" and "12,345.5": commas before each group of three digits, and only there.
        const std::size_t point = std::min(field.find('.'), field.size());
        bool ok = point >= 5 && field.find(',', point) == std::string_view::npos;
        for (std::size_t i = 0; ok && i < point; ++i) {
            const bool commaPlace = (point - i) % 4 == 0;
            ok = commaPlace ? field[i] == ',' : field[i] >= '0' && field[i] <= '9';
        }
        if (!ok || field.front() == ',') {
            Fail(ReadErrorKind::NotANumber, line, field, column);
        }
        for (const char c : field) {
            if (c != ',') grouped += c;
        }
        field = grouped;
    }
    DecimalValue v;
    const NumberStatus status = ParseNumber(field, commaAllowed, v, buf_);
    if (status == NumberStatus::NotANumber && NumberWithUnit(field)) {
        Fail(ReadErrorKind::UnitInValue, line, field, column);
    }
    if (status != NumberStatus::Ok) {
        static constexpr ReadErrorKind kKinds[] = {ReadErrorKind::NotANumber, ReadErrorKind::EmptyField,
                                                   ReadErrorKind::NotANumber, ReadErrorKind::DecimalCommaNotRead,
                                                   ReadErrorKind::NotFinite, ReadErrorKind::BeyondDouble};
        Fail(kKinds[static_cast<int>(status)], line, field, column);
    }
    if (layout_.input == InputKind::Intervals && v.value <= 0) {
        if (v.value == 0 && layout_.firstLine && run.values.empty()) {
            run.zeroFirst = Problem(ReadErrorKind::ZeroInterval, line, field, column, 0);
        } else if (run.zeroFirst) {
            throw RRReadError(std::string(source_), *run.zeroFirst);  // the first fault in file order
        } else {
            Fail(v.value == 0 ? ReadErrorKind::ZeroInterval : ReadErrorKind::NegativeInterval, line, field, column);
        }
    }
    run.commaValues += v.decimalComma ? 1 : 0;
    if (v.decimalComma && GroupedLike(field) && v.value * 1000 >= kUsualMinRR && v.value * 1000 <= kUsualMaxRR) {
        if (run.groupingLike++ == 0) {
            run.groupingLine = line;
            run.groupingText = SafeText(field, kMaxQuotedText);
        }
    }
    run.Add(v.value, v.simple, field, line, layout_);
}

}  // namespace kest
