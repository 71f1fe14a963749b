#include "core/reading/first_data_line.h"

#include <utility>

#include "core/base/text_safety.h"

namespace kest {

void FirstDataLine::FixLayout(std::string_view text, std::size_t line, const LineSeparator& ls, bool indented) {
    text_ = text;
    line_ = line;
    ChooseSeparator(ls);
    DropTitleHeader();
    JoinWordsOverOneValue();
    headerFields_ = header_ ? header_->names.size() : 0;
    ChooseColumn();
    CheckFitsHeader();
    TakeTimeAndUnitFromHeader();
    series_.column = found_.column;
    series_.timeColumn = found_.timeColumn;
    FillLayout(ls, indented);
    series_.firstDataLine = line_;
}

// The line's own separator, unless a header of several names separated otherwise sets it.
void FirstDataLine::ChooseSeparator(const LineSeparator& ls) {
    separator_ = ls.separator;
    if (header_ && header_->names.size() >= 2 && header_->separator != FieldSeparator::Blank &&
        !options_.separator && !ls.commaPair && !ls.commaInFields) {
        separator_ = header_->separator;
    }
    found_.commaUndecided = ls.commaPair;
    series_.separator = separator_;
    found_.firstDataText = SafeText(text_, kMaxQuotedText);
    count_ = CountFields(text_, separator_);
}

// Words separated by blanks over wider data are a title ("RR intervals (ms)"), not names.
void FirstDataLine::DropTitleHeader() {
    if (header_ && header_->separator == FieldSeparator::Blank && count_ > header_->names.size() &&
        !options_.column && options_.columnName.empty()) {
        // One RR-like name over several numbers: a title over a record written several values
        // to a line, or a header that names one column of a table; the columns tell (Finish).
        if (header_->names.size() == 1 && header_->rrCount == 1) {
            found_.loneHeaderLine = header_->line;
        }
        header_.reset();
    }
}

// Words separated by blanks over lines of one value are one name ("Interval RR (ms)"), where
// read as names they would put the RR column past the line's one field.
void FirstDataLine::JoinWordsOverOneValue() {
    if (!header_ || header_->separator != FieldSeparator::Blank || header_->names.size() < 2 || count_ > 1 ||
        options_.column || !options_.columnName.empty() || header_->rrCount == 0 ||
        (header_->rrCount == 1 && header_->rrIndex == 0)) {
        return;
    }
    std::string name;
    for (const std::string& n : header_->names) {
        name += (name.empty() ? "" : " ") + n;
    }
    ColumnHeader& h = *header_;
    h.kinds = {ReadColumnName(name)};
    h.names = {std::move(name)};
    h.rrCount = h.kinds.front().interval ? 1 : 0;
    h.rrIndex = 0;
    h.timeIndex.reset();
    h.heartRateIndex.reset();
}

std::string FirstDataLine::NameOf(std::size_t column) const {
    return header_ && column <= headerFields_ ? SafeText(header_->names[column - 1], kMaxQuotedText) : std::string();
}

// The column of the values: chosen, fixed by a device format, named, or the one of a line.
void FirstDataLine::ChooseColumn() {
    RRSeries& s = series_;
    const bool wristband = s.format == RecordFormat::WristbandIbi;
    if (options_.column) {
        found_.column = *options_.column;
        s.columnName = NameOf(found_.column);
        // Numbers that, without the column, are read as one series in row order (a whole
        // record on one line): a message about too few intervals says so.
        const bool rowOrderWithout =
            !header_ || (header_->separator == FieldSeparator::Blank && count_ > headerFields_);
        if (!wristband && count_ >= 2 && rowOrderWithout && AllNumbers(text_, separator_)) {
            s.rowOrderNumbers = count_;
        }
    } else if (found_.typeColumn != 0) {
        found_.column = found_.valueColumn;  // an event log's rows of one type
    } else if (wristband) {
        found_.column = 2;
        found_.timeColumn = 1;
        found_.timeUnit = RRUnit::Seconds;
        if (found_.unit == RRUnit::Auto) {
            found_.unit = RRUnit::Seconds;
        }
        Note({.kind = ReadNoteKind::DeviceFormat, .format = RecordFormat::WristbandIbi});
    } else if (!options_.columnName.empty()) {
        const std::optional<std::size_t> c = KnownColumn(options_, header_);
        if (!c) {
            ReadProblem p = context_.Problem(ReadErrorKind::ColumnNameNotFound, line_);
            p.line = 0;
            p.name = SafeText(options_.columnName, kMaxQuotedText);
            p.otherLine = header_ ? header_->line : 0;
            p.text = header_ ? JoinNames(header_->names) : std::string();
            context_.Fail(std::move(p));
        }
        found_.column = *c;
        s.columnName = NameOf(found_.column);
        headerDecides_ = true;
    } else if (header_ && header_->rrCount > 1) {
        context_.Fail(context_.Problem(ReadErrorKind::SeveralRRColumns, header_->line, JoinNames(header_->names)));
    } else if (header_ && header_->rrCount == 1) {
        found_.column = header_->rrIndex + 1;
        s.columnName = NameOf(found_.column);
        headerDecides_ = true;
    } else if (count_ >= 2 && headerFields_ >= 2 && header_->heartRateIndex) {
        // A device's summary of heart rate (and breathing, posture...): no intervals to read.
        const std::size_t hr = *header_->heartRateIndex;
        ReadProblem p = context_.Problem(ReadErrorKind::HeartRateColumns, header_->line, JoinNames(header_->names));
        p.column = hr + 1;
        p.name = SafeText(header_->names[hr], kMaxQuotedText);
        context_.Fail(std::move(p));
    } else if (count_ >= 2 && headerFields_ >= 2) {
        ReadProblem p = context_.Problem(ReadErrorKind::NoRRColumn, line_, text_);
        p.count = count_;
        p.name = JoinNames(header_->names);
        context_.Fail(std::move(p));
    } else if (count_ <= 1) {
        found_.column = 1;
        s.columnName = headerFields_ == 1 ? NameOf(1) : std::string();
        headerDecides_ = header_.has_value();
    } else {
        found_.rowOrder = true;
        s.rowOrder = true;
        Note({.kind = ReadNoteKind::RowOrder, .line = line_, .count = count_});
    }
}

// A header that names the column sets the width of a row: a wider first row does not fit.
void FirstDataLine::CheckFitsHeader() const {
    if (headerDecides_ && count_ > headerFields_) {
        ReadProblem p = context_.Problem(ReadErrorKind::RowDoesNotFitHeader, line_, text_);
        p.count = count_;
        p.expected = headerFields_;
        p.otherLine = header_->line;
        context_.Fail(std::move(p));
    }
}

// The header's time column, and the unit the values' name states.
void FirstDataLine::TakeTimeAndUnitFromHeader() {
    if (!header_ || found_.rowOrder) {
        return;
    }
    if (header_->timeIndex && *header_->timeIndex + 1 != found_.column && found_.timeColumn == 0) {
        found_.timeColumn = *header_->timeIndex + 1;
        found_.timeUnit = header_->kinds[*header_->timeIndex].unit;
    }
    if (found_.column <= headerFields_ && options_.unit == RRUnit::Auto) {
        if (const RRUnit u = header_->kinds[found_.column - 1].unit; u != RRUnit::Auto) {
            found_.unit = u;
            Note({.kind = ReadNoteKind::UnitFromHeader, .line = header_->line, .column = found_.column, .unit = u});
        }
    }
}

void FirstDataLine::FillLayout(const LineSeparator& ls, bool indented) {
    DataLayout& l = layout_;
    const bool rowOrder = found_.rowOrder;
    l.separator = separator_;
    l.column = found_.column;
    l.columnName = series_.columnName;
    l.rowOrder = rowOrder;
    l.columnChosen = options_.column.has_value();
    if (options_.column && header_) {
        // A chosen column does not undo the header: a row wider than it is an error too. Where
        // the first data line is already wider (why the column was chosen), it sets the width.
        const bool fits = count_ <= headerFields_;
        l.fieldsLimit = fits ? headerFields_ : count_;
        l.headerLine = fits ? header_->line : 0;
    } else {
        l.fieldsLimit = headerDecides_ ? headerFields_ : (rowOrder || options_.column ? 0 : count_);
        l.headerLine = headerDecides_ ? header_->line : rowOrder ? found_.loneHeaderLine : 0;
    }
    l.oneColumn = count_ <= 1 && found_.column == 1 && !rowOrder && found_.timeColumn == 0;
    if (options_.decimalComma) {
        l.commaAllowed = *options_.decimalComma && separator_ != FieldSeparator::Comma;
    } else {
        l.commaAllowed = separator_ == FieldSeparator::Semicolon || separator_ == FieldSeparator::Tab ||
                         ls.commaInFields;
    }
    l.loneCommaAllowed = options_.decimalComma != false;
    l.groupingComma = options_.groupingComma;
    l.skipLines = options_.skipLines;
    l.leadingTabIsField = separator_ == FieldSeparator::Tab && !indented;
    if (l.groupingComma) {
        l.commaAllowed = false;
        l.loneCommaAllowed = false;
    }
    l.timeColumn = found_.timeColumn;
    l.typeColumn = found_.typeColumn;
    l.rowType = found_.rowType;
    l.input = options_.input;
    l.unit = found_.unit;
}

}  // namespace kest
