/*
 * Turns the refusals and notes of a reading into English sentences, and its enums into short fixed
 * names. ReadProblemText has ProblemText pick the sentence by kind and then adds advice on leaving
 * lines out; ReadNoteText picks the sentences of notes. Both are put together from the small
 * helpers at the top. A problem or note has a few general fields to which each kind gives its own
 * meaning, so a case here must agree with the code that fills them. Nothing is kept between calls.
 */
#include "core/reading/reading_messages.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "core/reading/decimal_value.h"

namespace kest {

namespace {

std::string N(std::size_t n) { return std::to_string(n); }

// Only exactly 1 takes the singular, so 0 gives "0 columns". The plural is passed in whole, which
// allows phrases such as "other types".
std::string Count(std::size_t n, std::string_view one, std::string_view many) {
    return N(n) + " " + std::string(n == 1 ? one : many);
}

// Brings its own colon and space, so it goes straight after a sentence: abc gives : 'abc', and an
// empty text adds nothing at all.
std::string Quoted(const std::string& text) { return text.empty() ? std::string() : ": '" + text + "'"; }

// Column 3 named RR gives: column 3 "RR". Without a name only the number is written, so no empty
// quotes appear.
std::string ColumnText(std::size_t column, const std::string& name) {
    return name.empty() ? "column " + N(column) : "column " + N(column) + " \"" + name + "\"";
}

std::string Percent(std::size_t part, std::size_t all) {
    // Rounds to one decimal by adding a half to the tenths of a percent and cutting off the rest:
    // 2 of 3 gives 666.67 + 0.5 = 667.17, cut to 667, so 66.7. A total of zero is answered first,
    // as it would divide by zero.
    return all == 0 ? "0" : FormatShortest(static_cast<double>(static_cast<long long>(1000.0 * static_cast<double>(part) / static_cast<double>(all) + 0.5)) / 10);
}

// A guess at what the values really are, followed by a colon and the option that reads them so.
// ReadNoteText cuts the text at its first colon to keep only the guess, so the guess itself must
// not hold one. The result is empty where there is no guess, which callers test before adding
// their own punctuation.
std::string LooksLikeText(LooksLike l, double sampleRate) {
    switch (l) {
        case LooksLike::HeartRate:
            return "they look like heart rate in beats per minute, not RR intervals";
        case LooksLike::BeatTimes:
            return "they rise like beat times: --input beat-times reads them as the times of the beats";
        case LooksLike::SampleIndices:
            // A rate above zero is one the header gave, so the user need not type it; with 0 the
            // advice asks for --sample-rate as well.
            return sampleRate > 0 ? "they rise like sample indices of R peaks: --input peaks reads them at the "
                                    "header's " + FormatShortest(sampleRate) + " Hz"
                                  : "they rise like sample indices of R peaks: --input peaks --sample-rate HZ "
                                    "reads them";
        case LooksLike::BeatTimesOrPeaks:
            return "they rise like beat times or sample indices of R peaks: --input beat-times or --input peaks "
                   "--sample-rate HZ reads them";
        case LooksLike::Seconds:
            return "they look like seconds: --unit s reads them so";
        case LooksLike::Milliseconds:
            return "they look like milliseconds: --unit ms reads them so";
        case LooksLike::Microseconds:
            return "they look like microseconds: --unit us reads them so";
        case LooksLike::Nothing:
            break;
    }
    return {};
}

// Starts with a semicolon, so it can follow a finished sentence or a quote; it is empty when the
// values were not read in row order.
std::string RowOrderHint(bool rowOrder) {
    return rowOrder ? "; the lines hold several numbers, read as one series in row order: --column N takes one column"
                    : std::string();
}

}  // namespace

// The view refers to a string literal and stays valid for the whole program. Milliseconds is the
// fallback for whatever is neither seconds nor microseconds.
std::string_view UnitText(RRUnit unit) {
    return unit == RRUnit::Seconds ? "s" : unit == RRUnit::Microseconds ? "µs" : "ms";
}

std::string_view InputKindText(InputKind input) {
    // Intervals leaves the switch and shares the return below, so the function has a result on
    // every path without a default label; a compiler that checks enum switches can then still
    // point out an enumerator that was added without a name.
    switch (input) {
        case InputKind::BeatTimes: return "beat-times";
        case InputKind::Peaks: return "peaks";
        case InputKind::Intervals: break;
    }
    return "intervals";
}

std::string_view RecordFormatText(RecordFormat format) {
    switch (format) {
        case RecordFormat::PolarHrm: return "polar-hrm";
        case RecordFormat::WristbandIbi: return "wristband-ibi";
        case RecordFormat::WristbandSignal: return "wristband-signal";
        case RecordFormat::Text: break;
    }
    return "text";
}

// A fixed name for the kind alone, without the values that ReadNoteText writes into its sentence.
// DeviceFormat shares the final return, so a kind added without a case here would be named
// device-format too.
std::string_view ReadNoteKindText(ReadNoteKind kind) {
    switch (kind) {
        case ReadNoteKind::OutsideUsualRange: return "outside-usual-range";
        case ReadNoteKind::UnitFromMedian: return "unit-from-median";
        case ReadNoteKind::SampleRateFromHeader: return "sample-rate-from-header";
        case ReadNoteKind::UnitFromHeader: return "unit-from-header";
        case ReadNoteKind::RowOrder: return "row-order";
        case ReadNoteKind::Forced: return "forced";
        case ReadNoteKind::Gap: return "gap";
        case ReadNoteKind::TimeColumnNotRead: return "time-column-not-read";
        case ReadNoteKind::TextLineSkipped: return "text-line-skipped";
        case ReadNoteKind::BeatMissing: return "beat-missing";
        case ReadNoteKind::ValueMissing: return "value-missing";
        case ReadNoteKind::Pause: return "pause";
        case ReadNoteKind::TimeAndIntervals: return "time-and-intervals";
        case ReadNoteKind::TableFound: return "table-found";
        case ReadNoteKind::StartTime: return "start-time";
        case ReadNoteKind::FillerLeftOut: return "filler-left-out";
        case ReadNoteKind::RowTypeRead: return "row-type-read";
        case ReadNoteKind::RowTypesSkipped: return "row-types-skipped";
        case ReadNoteKind::DeviceFormat: break;
    }
    return "device-format";
}

std::string_view SeparatorText(FieldSeparator separator) {
    switch (separator) {
        case FieldSeparator::Comma: return "comma";
        case FieldSeparator::Semicolon: return "semicolon";
        case FieldSeparator::Tab: return "tab";
        case FieldSeparator::Blank: break;
    }
    return "blank";
}

namespace {

// A measured value for a message: to three decimals.
std::string Rounded(double v) { return FormatShortest(std::round(v * 1000) / 1000); }

// The sentence for one problem, without its line number: phrases such as "on this line" make sense
// only beside p.line, which the text does not contain. What count, expected, value, column and the
// line fields mean depends on the kind.
std::string ProblemText(const ReadProblem& p) {
    // Built once for all kinds. As it begins with a colon when there is a text, the sentences
    // below stop right before it without punctuation of their own.
    const std::string q = Quoted(p.text);
    switch (p.kind) {
        case ReadErrorKind::CannotOpen:
            // Uses the error number stored in the problem, not errno, which other calls may have
            // changed since the failure.
            return std::string("cannot open the file: ") + std::strerror(p.errorNumber);
        case ReadErrorKind::CannotRead:
            return std::string("cannot read the file: ") + std::strerror(p.errorNumber);
        case ReadErrorKind::IsFolder:
            return "is a folder, not a file";
        case ReadErrorKind::SpecialFile: {
            // For this kind count holds the file type bits of the stat mode, not a number of
            // things. Whatever is neither a FIFO nor a socket is called a device.
            const char* what = p.count == S_IFIFO ? "is a named pipe (FIFO)" : p.count == S_IFSOCK ? "is a socket" : "is a device";
            return std::string(what) + ", not a file: give a record file, or '-' and pipe the data into standard input";
        }
        case ReadErrorKind::BinaryContent: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            // Here count is the byte itself, written as two hex digits: 0x1B gives 1 from the high
            // four bits and B from the low four. The sum has to start as a std::string, since
            // adding a char to a literal would move a pointer instead of appending.
            return std::string("binary content (byte 0x") + kHex[(p.count >> 4) & 15] + kHex[p.count & 15] +
                   "), not a text file";
        }
        case ReadErrorKind::LineTooLong:
            // The count is the limit that was passed, not the length of the line. The doubled
            // backslashes print as single ones, so the command shown turns each comma, semicolon
            // and space into a line end.
            return "line is longer than " + N(p.count) +
                   " bytes; a record written on one line that long is read once each value is on a line of its "
                   "own (for example: tr ',; ' '\\n\\n\\n' < FILE > FILE.lines.txt)";
        case ReadErrorKind::TooManyLines:
            return "the file has more lines than the reader counts (" + N(p.count) + ")";
        case ReadErrorKind::NoValues:
            // Here count is the number of text lines taken as headers. With none there is nothing
            // to quote; otherwise the text is the first of them, and the wording for one line
            // differs from that for several.
            if (p.count == 0) {
                return "no RR values found";
            }
            return p.count == 1 ? "no RR values found: the only text line was taken as a header line" + q
                                : "no RR values found: all " + N(p.count) +
                                      " text lines were taken as header lines, the first being" + q;
        case ReadErrorKind::EmptyField:
            // Names the column in place of a quote, as an empty field has no text to show.
            return "empty field where an RR value was expected (" + ColumnText(p.column, p.name) + ")";
        case ReadErrorKind::NotANumber:
            return "not a number" + q + RowOrderHint(p.rowOrder);
        case ReadErrorKind::DecimalCommaNotRead:
            // In a comma-separated file the comma is already taken as separator, so this answer
            // leaves out the --decimal-comma advice that the other one gives.
            if (p.separator == FieldSeparator::Comma) {
                return "not a number" + q + " (fields are separated by ',', so a comma cannot be a decimal comma)";
            }
            return "not a number" + q +
                   " (a decimal comma is read only where fields are separated by ';' or tabs, or where a line "
                   "holds one value; --decimal-comma yes reads it)";
        case ReadErrorKind::NotFinite:
            return "value is not a finite number" + q;
        case ReadErrorKind::BeyondDouble:
            return "value is beyond a double's range" + q;
        case ReadErrorKind::BeyondDoubleInMs:
            return "value in seconds is beyond a double's range in ms" + q;
        case ReadErrorKind::ZeroInterval:
            return "an RR interval cannot be zero" + q + RowOrderHint(p.rowOrder);
        case ReadErrorKind::NegativeInterval:
            return "an RR interval cannot be negative" + q + RowOrderHint(p.rowOrder);
        case ReadErrorKind::NoSuchColumn:
            // Here count is how many columns the line has, and column is the one asked for.
            return "the line has " + Count(p.count, "column", "columns") + ", so it has no column " + N(p.column) + q;
        case ReadErrorKind::RowDoesNotFitHeader:
            // Someone who already gave --column is not helped by advice to give it, so this branch
            // says to correct the line or the header. In both sentences count is the fields on
            // this line, expected the names in the header, and otherLine the header's line.
            if (p.columnChosen) {
                return "the line has " + Count(p.count, "field", "fields") + " but the header on line " +
                       N(p.otherLine) + " names " + N(p.expected) + ", so it does not fit the header even with --column " +
                       N(p.column) + ": correct the line, or add the missing name to the header" + q;
            }
            return "the line has " + Count(p.count, "field", "fields") + " but the header on line " + N(p.otherLine) +
                   " names " + N(p.expected) + ": choose the RR column with --column N" + q;
        case ReadErrorKind::SeveralRRColumns:
            return "several columns are named like RR: choose one with --column N or --column NAME" + q;
        case ReadErrorKind::NoRRColumn:
            // The name field holds what to offer for --column NAME; when it is empty only the
            // choice by number is offered.
            return "the line has " + N(p.count) + " columns and none is named like RR: choose one with --column N" +
                   (p.name.empty() ? std::string() : " or --column NAME (" + p.name + ")") + q;
        case ReadErrorKind::MixedLine:
            return "the line holds numbers and text, and no header names the RR column: choose it with --column N" + q;
        case ReadErrorKind::ColumnNameNotFound:
            // The name is the one asked for, and otherLine is the header's line, with 0 for no
            // header. Only with a header is the text quoted, as the list of names it does have.
            return "no column is named \"" + p.name + "\"" +
                   (p.otherLine == 0 ? std::string(": no header line names the columns")
                                     : ": the header on line " + N(p.otherLine) + " names" + q);
        case ReadErrorKind::ColumnsChanged:
            // As with a header that does not fit, the advice depends on whether a column was
            // chosen. Here expected is the number of columns on the lines before, not a count of
            // those lines.
            if (p.columnChosen) {
                return "the line has " + Count(p.count, "column", "columns") + ", the lines before " + N(p.expected) +
                       ", so it does not fit them even with --column " + N(p.column) +
                       ": correct the line, or name every column in the header" + q;
            }
            return "the line has " + Count(p.count, "column", "columns") + ", the lines before " + N(p.expected) +
                   ": choose the RR column with --column N" + q;
        case ReadErrorKind::AmbiguousComma:
            // The text stands inside the sentence, so the ready-made quote is not used. A value
            // such as 0,812 could be the number 0.812 or the two fields 0 and 812, and only the
            // option can decide.
            return "every value is written like '" + p.text +
                   "', which reads both as one number with a decimal comma and as two fields: "
                   "--decimal-comma yes reads one number, --decimal-comma no reads two fields";
        case ReadErrorKind::BeatsNotRising:
            // One kind serves both inputs whose values must rise; the input field only picks the
            // noun. An equal value is refused in the same words, as it is not after the one
            // before.
            return std::string(p.input == InputKind::Peaks ? "peak positions" : "beat times") +
                   " must rise, and this one is not after the one before" + q +
                   " (--input intervals reads the values as intervals)";
        case ReadErrorKind::NeedSampleRate:
            return "peak positions are sample indices: give the sample rate with --sample-rate HZ";
        case ReadErrorKind::BadSampleRate:
            return "the sample rate must be a positive number of Hz" + q;
        case ReadErrorKind::HeartRateFile:
            // The format has to be tested before the value: a Polar file with Interval=1 also has
            // the value 1 and would otherwise be described as a wristband export. For Polar the
            // value is a time in seconds, for the wristband files a rate in Hz.
            if (p.format == RecordFormat::PolarHrm) {
                return "a Polar HRM file in heart-rate mode (Interval=" + FormatShortest(p.value) +
                       ": a heart rate every " + FormatShortest(p.value) +
                       " s), not R-R intervals; only a recording with R-R intervals (Interval=238) can be analysed";
            }
            if (p.value == 1) {
                return "a wristband heart-rate export (line 1 the start time in unix seconds, line 2 the rate 1 Hz, "
                       "then heart rate in bpm), not RR intervals; the device's IBI export holds the intervals";
            }
            return "a wristband signal export (line 1 the start time in unix seconds, line 2 the rate " +
                   FormatShortest(p.value) + " Hz, then one value per sample), not RR intervals";
        case ReadErrorKind::HrmUnknownMode:
            return "this HRM file's [Params] says neither that it holds R-R intervals (Interval=238) nor at what "
                   "interval it recorded" + q;
        case ReadErrorKind::HrmWithoutData:
            return "an HRM file without an [HRData] section";
        case ReadErrorKind::Implausible: {
            // Here count is the values outside the range and expected all values, so 30 of 100
            // reads "30 of 100 values (30 %)". The column and unit are named because a wrong
            // choice of either can put good intervals outside the range.
            std::string s = N(p.count) + " of " + N(p.expected) + " values (" + Percent(p.count, p.expected) +
                            " %) lie outside 250-2500 ms as read (" + ColumnText(p.column, p.name) + ", in " +
                            std::string(UnitText(p.unit)) + ")";
            // For this kind and for rising values, value carries the sample rate that was found,
            // which the hint about peaks needs. With no guess the colon is left out too.
            if (const std::string l = LooksLikeText(p.looksLike, p.value); !l.empty()) {
                s += ": " + l;
            }
            return s + RowOrderHint(p.rowOrder) + "; --force analyses them anyway";
        }
        case ReadErrorKind::RisingValues: {
            // Every value takes part in the rise, so count alone is enough and no share is given.
            std::string s = "all " + N(p.count) + " values rise, each above the one before, which RR intervals do not (" +
                            ColumnText(p.column, p.name) + ")";
            if (const std::string l = LooksLikeText(p.looksLike, p.value); !l.empty()) {
                s += ": " + l;
            }
            return s + "; --force analyses them as intervals anyway";
        }
        case ReadErrorKind::TooFewIntervals:
            // Built from optional parts. A row-order series has no single column to name, a
            // firstLine of 0 leaves out the line range, and a rowOrderNumbers other than 0 adds
            // how many numbers firstLine holds. The required minimum is in expected.
            return "only " + Count(p.count, "RR interval", "RR intervals") + " (" +
                   (p.rowOrder ? std::string("every number in row order") : ColumnText(p.column, p.name)) +
                   ", in " + std::string(UnitText(p.unit)) +
                   (p.firstLine != 0 ? ", lines " + N(p.firstLine) + "-" + N(p.lastLine) : std::string()) + "); at least " +
                   N(p.expected) + " are needed for one analysis window" +
                   (p.rowOrderNumbers != 0 ? "; line " + N(p.firstLine) + " holds " + N(p.rowOrderNumbers) +
                                                 " numbers: without --column they are read as one series in row "
                                                 "order"
                                           : std::string());
        case ReadErrorKind::BadOption:
            // The text is already the whole message, so it is neither quoted nor added to.
            return p.text;
        case ReadErrorKind::ColumnsDiffer: {
            // Several fields have another meaning here: column is the one that rises, firstLine
            // and lastLine are column numbers rather than lines, value and otherValue are the
            // medians of those two columns, and expected is the column to suggest. A 0 in column,
            // firstLine or expected means there is none.
            std::string s = "every line holds " + N(p.count) + " numbers, and their columns differ (";
            if (p.column != 0) {
                s += "column " + N(p.column) + " rises line after line like beat numbers or beat times";
            }
            if (p.firstLine != 0) {
                // The semicolon is written only when the part about the rising column came before,
                // so either part can stand alone inside the brackets.
                s += std::string(p.column != 0 ? "; " : "") + "the median of column " + N(p.firstLine) + " is " +
                     Rounded(p.value) + ", of column " + N(p.lastLine) + " " + Rounded(p.otherValue);
            }
            s += "), so they are not one series of intervals in row order: ";
            // With a candidate of 2 the sentence ends in the ready option --column 2; without one
            // the choice is left to the user.
            s += p.expected != 0 ? "column " + N(p.expected) + " looks like RR intervals, --column " + N(p.expected) +
                                       " reads it"
                                 : "choose the RR column with --column N";
            return s + q;
        }
        case ReadErrorKind::UnitChanges:
            // Here count is the length of the stretch and lastLine its last line. The stretch is
            // described in the opposite unit: in a record read as ms, values such as 0.812 fit the
            // range only as seconds.
            return "from this line on " + N(p.count) + " values in a row (to line " + N(p.lastLine) +
                   ") lie inside 250-2500 ms only " + (p.unit == RRUnit::Milliseconds ? "as seconds" : "as milliseconds") +
                   ", while the rest of the record is in " + std::string(UnitText(p.unit)) +
                   ": the unit changes inside the record (two records joined?); split the file there and read "
                   "each part on its own" + q;
        case ReadErrorKind::GroupingComma:
            // Here count is how many values are written this way, and the text is the first of
            // them. Read with a decimal comma, 1,012 would be 1.012 ms, far below any interval; as
            // a thousands comma it is 1012 ms.
            return Count(p.count, "value", "values") + " written like '" + p.text +
                   "' (the first on this line) among whole ms values would be about 1 ms with a decimal comma; "
                   "such a comma groups thousands (1,012 = 1012 ms): --thousands-comma reads them so";
        case ReadErrorKind::ImpossibleInterval:
            // Writes the number that was read, in ms, not the text of the file.
            return "a value of " + FormatShortest(p.value) +
                   " ms is longer than a week, which is neither a heartbeat nor a pause in a recording; remove the "
                   "line, or --force keeps it";
        case ReadErrorKind::SpecialByte:
            // Here count is the byte. Anything other than 0x1A is described as a page break, so
            // only 0x0C may be passed besides it.
            return std::string(p.count == 0x1A ? "a DOS end-of-file mark (byte 0x1A)" : "a page break (byte 0x0C)") +
                   " is no part of a record: remove it";
        case ReadErrorKind::WideTextWithoutMark:
            // Here count is the width in bits, 32 or else taken as 16, and an expected of 1 means
            // big-endian. Both also make up the encoding name for iconv: 32 and 1 give UTF-32BE,
            // 16 and 0 give UTF-16LE.
            return "the file looks like " + std::string(p.count == 32 ? "UTF-32" : "UTF-16") +
                   (p.expected == 1 ? " big-endian" : " little-endian") + " text (" +
                   (p.count == 32 ? "three zero bytes beside each character), which is not read"
                                  : "a zero byte beside each character) without a byte order mark") +
                   ": save it as UTF-8 (in a text editor: save as, encoding UTF-8), or convert it with iconv -f " +
                   (p.count == 32 ? "UTF-32" : "UTF-16") + (p.expected == 1 ? "BE" : "LE") + " -t UTF-8";
        case ReadErrorKind::ForeignComment:
            return "the line starts with '" + p.text +
                   "', which does not mark a comment here: comment lines start with '#'; write '#' in its place, "
                   "or remove the line";
        case ReadErrorKind::UnitInValue:
            return "a value written with its unit" + q +
                   ": remove the unit from the values; a header (\"RR (ms)\") or --unit gives the unit";
        case ReadErrorKind::SecondsAmongMs:
            // The counterpart with a decimal point of the grouping comma above: 1.012 may be
            // seconds or 1012 ms with a grouping point. Both readings are a thousand times the
            // value as read, so one piece of advice serves for both.
            return Count(p.count, "value", "values") + " written like '" + p.text +
                   "' (the first on this line) among whole ms values would be about 1 ms; in seconds, or with a "
                   "point that groups thousands (1.012 = 1012 ms), each is a thousand times that: write them in "
                   "ms without the point, or --force keeps them as read";
        case ReadErrorKind::HeartRateColumns:
            return "the header names heart rate (" + ColumnText(p.column, p.name) +
                   ") and no RR intervals: this is a heart-rate summary, not RR intervals; the device's RR or "
                   "beat-to-beat export holds the intervals, or --column N reads a column that holds them" + q;
        case ReadErrorKind::RowTypeUnclear:
            // Here the text is the list of row types that were found, written without quotes, and
            // column is where the rows name their type.
            return "an event log whose rows name their type in column " + N(p.column) + " (" + p.text +
                   "), and no type names beat intervals: choose the type of the rows that hold them with "
                   "--row-type NAME";
        case ReadErrorKind::RowTypeNotFound:
            return "no row of the event log has the type \"" + p.name + "\" given by --row-type; its types in column " +
                   N(p.column) + " are " + p.text;
        case ReadErrorKind::SeveralRowTypes:
            return "more than one row type of the event log names beat intervals (" + p.text + ", in column " +
                   N(p.column) + "): choose one with --row-type NAME";
    }
    // Reached only by a kind that has no case above, since every case returns.
    return "cannot be read";
}

}  // namespace

std::string ReadProblemText(const ReadProblem& p) {
    std::string text = ProblemText(p);
    // Added for any kind, as the flag and not the kind tells whether the line may be left out. The
    // leading semicolon lets it follow a sentence that ends in a quote.
    if (p.skippable) {
        text += "; the line holds no RR value: remove it or make it a comment (#), or --skip-lines-without-value "
                "leaves such lines out, each with a note";
    }
    return text;
}

// Notes describe what was done rather than refuse it, so many name the option that changes the
// outcome. As with problems, the meaning of the general fields depends on the kind.
std::string ReadNoteText(const ReadNote& n) {
    switch (n.kind) {
        case ReadNoteKind::OutsideUsualRange:
            return "value " + FormatShortest(n.value) + " ms is outside the usual 250-2500 ms";
        case ReadNoteKind::UnitFromMedian:
            return "read as seconds because the median is below 10; --unit ms overrides";
        case ReadNoteKind::SampleRateFromHeader:
            return "sample rate " + FormatShortest(n.value) + " Hz from the header; --sample-rate overrides";
        case ReadNoteKind::UnitFromHeader:
            return std::string("unit ") + std::string(UnitText(n.unit)) + " from the header; --unit overrides";
        case ReadNoteKind::RowOrder:
            // Here count is how many numbers the first line holds, not the lines or values of the
            // record.
            return "several numbers per line (" + N(n.count) +
                   " on the first), read as one series in row order; --column N takes one column";
        case ReadNoteKind::Forced: {
            std::string s = N(n.count) + " of " + N(n.expected) + " values lie outside 250-2500 ms";
            // Passes 0 as the sample rate because only the guess is kept: "they look like seconds:
            // --unit s reads them so" is cut to "they look like seconds". The heart-rate text has
            // no colon, so find gives npos and substr keeps all of it.
            if (const std::string l = LooksLikeText(n.looksLike, 0); !l.empty()) {
                s += " (" + l.substr(0, l.find(':')) + ")";
            }
            return s + "; analysed anyway because of --force";
        }
        case ReadNoteKind::Gap:
            // The value is in seconds, rounded to three decimals: 1.23456 is written as 1.235. The
            // gap lies after interval number count.
            return "gap of " + FormatShortest(std::round(n.value * 1000) / 1000) + " s after interval " + N(n.count) +
                   ": windows spanning it are marked and not averaged";
        case ReadNoteKind::TimeColumnNotRead:
            return "time column " + N(n.column) + " does not follow the intervals" +
                   (n.text.empty() ? std::string() : " ('" + n.text + "')") + ": gaps are not checked";
        case ReadNoteKind::TextLineSkipped:
            if (n.line == 0) {
                return N(n.count) + " more text lines left out";
            }
            return "a line of words among the values, left out" + (n.text.empty() ? std::string() : ": '" + n.text + "'");
        case ReadNoteKind::BeatMissing:
            // Unlike the next kind, here the row does have a time, so a beat is known to be there
            // although its interval is not.
            return "no RR value in column " + N(n.column) + " beside its time (a beat the device did not measure), "
                   "left out" + (n.text.empty() ? std::string() : ": '" + n.text + "'");
        case ReadNoteKind::ValueMissing:
            return "no RR value in column " + N(n.column) + ", left out" + (n.text.empty() ? std::string() : ": '" + n.text + "'");
        case ReadNoteKind::Pause:
            // The value is in seconds, though intervals are in ms, and is rounded like that of a
            // gap. A count of 0 means the pause comes before any interval, where "after interval
            // 0" would make no sense.
            return "a value of " + FormatShortest(std::round(n.value * 1000) / 1000) +
                   " s is longer than a minute, which no heartbeat is: a pause in the recording, taken as a gap " +
                   (n.count == 0 ? std::string("before the first interval") : "after interval " + N(n.count)) +
                   ", not as an interval; windows spanning it are marked and not averaged";
        case ReadNoteKind::TimeAndIntervals:
            // Here count is a column number, that of the times, while column is that of the
            // intervals.
            return "two numbers a line: column " + N(n.count) + " rises by the intervals of column " + N(n.column) +
                   ", so it is read as the time of each beat and column " + N(n.column) +
                   " as the intervals";
        case ReadNoteKind::TableFound:
            // Here count is how many lines were left out and expected is the number of the line
            // that could not be read as data.
            return "the table of RR values starts at its header on this line; the " + Count(n.count, "line", "lines") +
                   " before it were left out (line " + N(n.expected) + " could not be read as data)";
        case ReadNoteKind::StartTime:
            return "the record starts at " + n.text + ", as its header says";
        case ReadNoteKind::FillerLeftOut:
            // The value is written in the unit it carries, without conversion, while the range
            // beside it is in ms: a filler of 0.1 s is shown as 0.1 s.
            return "the last " + Count(n.count, "value", "values") + " repeat " + FormatShortest(n.value) + " " +
                   std::string(UnitText(n.unit)) +
                   ", outside 250-2500 ms: a device's filler after the beats, left out";
        case ReadNoteKind::RowTypeRead:
            return "an event log: the rows of type " + n.text + " (column " + N(n.column) +
                   ") hold the intervals; --row-type NAME reads another type";
        case ReadNoteKind::RowTypesSkipped:
            // Here count is the rows left out and expected the number of types among them, each
            // with its own singular and plural; the text lists them.
            return Count(n.count, "row", "rows") + " of " + Count(n.expected, "other type", "other types") +
                   " left out: " + n.text;
        case ReadNoteKind::DeviceFormat:
            // Any format other than Polar HRM gets the wristband sentence, so another device
            // format needs a branch of its own here.
            if (n.format == RecordFormat::PolarHrm) {
                return "a Polar HRM file: R-R intervals in ms from [HRData]";
            }
            return "a wristband IBI export: time offset and interval in s";
    }
    // A kind without a case gives an empty text, unlike ProblemText, which falls back to a general
    // sentence.
    return {};
}

}  // namespace kest
