#include "data_lines.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "record_layout.h"
#include "text_safety.h"

namespace kest {

void ValueRun::Add(double value, bool simple, std::string_view text, std::size_t line, const DataLayout& layout) {
    if (simple || layout.unit == RRUnit::Milliseconds) {
        AddPlain(value, line, layout);
        return;
    }
    // In s the exact ms value comes from the text, and so does the range test.
    const std::size_t index = values.size();
    values.push_back(value);
    lines.push_back(static_cast<std::uint32_t>(line));
    if (value < 10) {
        ++belowTen;
        maxBelowTen = std::max(maxBelowTen, value);
    } else {
        minFromTen = std::min(minFromTen, value);
    }
    const double ms = ScaleTextToMs(text);
    scaled.push_back({index, line, ms});
    if (layout.input == InputKind::Intervals) {
        if (layout.unit != RRUnit::Seconds && (value < kUsualMinRR || value > kUsualMaxRR)) {
            msWarnings.Add(line, index);
        }
        if (ms < kUsualMinRR || ms > kUsualMaxRR) {
            secondsWarnings.Add(line, index);
        }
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
    throw RRReadError(std::string(source_), std::move(p));
}

void DataLineReader::DataLine(std::string_view line, std::size_t lineNumber, ValueRun& run) {
    if (layout_.rowOrder) {
        FieldCursor fields(line, layout_.separator);
        std::string_view f;
        for (std::size_t k = 1; fields.Next(f); ++k) {
            if (!f.empty()) {
                Value(f, k, layout_.commaAllowed, lineNumber, run);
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
        Fail(ReadErrorKind::NoSuchColumn, lineNumber, line, layout_.column, got);
    }
    // A one-value line may hold a decimal comma where blanks would separate its fields.
    const bool commaAllowed =
        layout_.commaAllowed || (layout_.separator == FieldSeparator::Blank && layout_.loneCommaAllowed &&
                                 std::none_of(line.begin(), line.end(), [](char c) { return IsBlank(c); }));
    double plain = 0;
    if (ParsePlainDecimal(field, plain)) {
        run.AddPlain(plain, lineNumber, layout_);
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
        Fail(ReadErrorKind::NoSuchColumn, lineNumber, line, layout_.column, count);
    }
    const std::string_view field = fieldAt(layout_.column);
    double plain = 0;
    if (ParsePlainDecimal(field, plain)) {
        run.AddPlain(plain, lineNumber, layout_);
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

// A row with more fields than the header names, or than the first data line had.
void DataLineReader::CheckFieldCount(std::string_view line, std::size_t lineNumber) const {
    const std::size_t limit = layout_.fieldsLimit;
    if (layout_.separator == FieldSeparator::Blank) {
        if (limit == 1 && std::none_of(line.begin(), line.end(), [](char c) { return IsBlank(c); })) {
            return;
        }
    } else if (line.find('"') == std::string_view::npos &&
               static_cast<std::size_t>(std::count(line.begin(), line.end(), SeparatorChar(layout_.separator))) < limit) {
        return;
    }
    if (const std::size_t count = CountFields(line, layout_.separator); count > limit) {
        FailFieldCount(line, lineNumber, count);
    }
}

void DataLineReader::FailFieldCount(std::string_view line, std::size_t lineNumber, std::size_t count) const {
    ReadProblem p;
    p.kind = layout_.headerLine != 0 ? ReadErrorKind::RowDoesNotFitHeader : ReadErrorKind::ColumnsChanged;
    p.line = lineNumber;
    p.count = count;
    p.expected = layout_.fieldsLimit;
    p.otherLine = layout_.headerLine;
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
    const std::string_view field = Unquote(rawField, quoteBuf_);
    DecimalValue v;
    const NumberStatus status = ParseNumber(field, commaAllowed, v, buf_);
    if (status != NumberStatus::Ok) {
        static constexpr ReadErrorKind kKinds[] = {ReadErrorKind::NotANumber, ReadErrorKind::EmptyField,
                                                   ReadErrorKind::NotANumber, ReadErrorKind::DecimalCommaNotRead,
                                                   ReadErrorKind::NotFinite, ReadErrorKind::BeyondDouble};
        Fail(kKinds[static_cast<int>(status)], line, field, column);
    }
    if (layout_.input == InputKind::Intervals && v.value <= 0) {
        Fail(v.value == 0 ? ReadErrorKind::ZeroInterval : ReadErrorKind::NegativeInterval, line, field, column);
    }
    run.commaValues += v.decimalComma ? 1 : 0;
    run.Add(v.value, v.simple, field, line, layout_);
}

}  // namespace kest
