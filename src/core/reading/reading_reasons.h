#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/record/record_form.h"

namespace kest {

/// Why a record cannot be read.
enum class ReadErrorKind : std::uint8_t {
    CannotOpen,            ///< errorNumber
    CannotRead,            ///< errorNumber
    IsFolder,
    SpecialFile,           ///< count = the file's type (S_IFIFO, S_IFSOCK, S_IFCHR or S_IFBLK): not a file to read
    BinaryContent,         ///< line, count = the byte
    LineTooLong,           ///< line, count = the limit in bytes
    TooManyLines,          ///< line, count = the limit
    NoValues,              ///< count = text lines (0: nothing but comments and empty lines), text = first
    EmptyField,            ///< line, column
    NotANumber,            ///< line, column, text
    DecimalCommaNotRead,   ///< line, column, text: a comma where fields are separated by ',' or blanks
    NotFinite,             ///< line, column, text
    BeyondDouble,          ///< line, column, text
    BeyondDoubleInMs,      ///< line, column, text (a value in s)
    ZeroInterval,          ///< line, column, text
    NegativeInterval,      ///< line, column, text
    NoSuchColumn,          ///< line, column (wanted), count (fields on the line), text
    RowDoesNotFitHeader,   ///< line, count (fields on the line), expected (header fields), otherLine (header),
                           ///< columnChosen and column (the chosen one)
    SeveralRRColumns,      ///< line (header), text (the names)
    NoRRColumn,            ///< line, count (fields), text, name (header names; empty: no header)
    MixedLine,             ///< line, count (fields), text: numbers beside words, no column chosen
    ColumnNameNotFound,    ///< name (asked for), text (the header names), otherLine (header; 0 = none)
    ColumnsChanged,        ///< line, count (fields), expected (fields of the first data line), columnChosen
                           ///< and column (the chosen one)
    AmbiguousComma,        ///< line, text: both a decimal comma and a field separator
    BeatsNotRising,        ///< line, text: a beat time or peak not after the one before
    NeedSampleRate,        ///< peaks without a sample rate
    BadSampleRate,         ///< value
    HeartRateFile,         ///< format, value = sample rate (Hz, wristband) or interval (s, HRM)
    HrmUnknownMode,        ///< line, text: the Interval value of [Params]
    HrmWithoutData,        ///< no [HRData] section
    Implausible,           ///< count (outside 250-2500 ms), expected (all), looksLike, unit, column, name
    RisingValues,          ///< count (values), looksLike, unit, column, name, value (stated rate): every value above the last
    TooFewIntervals,       ///< count (read), expected (needed), unit, column, name, firstLine..lastLine,
                           ///< rowOrderNumbers
    BadOption,             ///< text: an option that cannot hold (e.g. column 0)
    ColumnsDiffer,         ///< line (first data line), count (numbers per line), column (a rising column; 0 =
                           ///< none), firstLine / value and lastLine / otherValue (columns of the lowest and
                           ///< highest median; 0 = alike), expected (the column like RR; 0 = none), otherLine
                           ///< (a one-name header over the table; 0 = none)
    UnitChanges,           ///< line (first value of the stretch), count (values in it), looksLike, unit (read)
    GroupingComma,         ///< line, text, count (such values): "1,012" among whole ms, a thousands separator
    ImpossibleInterval,    ///< line, text, value (ms): longer than kMaxPause, no pause in a recording
    SpecialByte,           ///< line, count = the byte: a DOS end-of-file mark (0x1A) or a page break (0x0C)
    WideTextWithoutMark,   ///< count = 16 or 32 (UTF-16 or UTF-32 without a byte order mark), expected = 1
                           ///< when big-endian
    ForeignComment,        ///< line, text = the mark ("//", ";" or "%"): a comment line not marked with '#'
    UnitInValue,           ///< line, column, text: a value written with its unit ("812ms")
    SecondsAmongMs,        ///< line (the first), text, count: values like "1.012" among whole ms, each about
                           ///< 1 ms as read: seconds, or a point that groups thousands
    HeartRateColumns,      ///< line (header), column, name: the header names heart rate and no RR column
    /// column (of the type), count (types), expected (rows), text ("TYPE (rows), ..."): an event
    /// log none of whose row types names beat intervals
    RowTypeUnclear,
    RowTypeNotFound,       ///< as RowTypeUnclear, name (--row-type): no row has that type
    /// column (of the type), text (the types naming beat intervals, "TYPE (rows), ..."): more than
    /// one type of an event log names beat intervals
    SeveralRowTypes,
};

/// The last ReadErrorKind, for tables over all of them.
inline constexpr ReadErrorKind kLastReadErrorKind = ReadErrorKind::SeveralRowTypes;

/// A reason a record cannot be read, with the values each front end words. Only the fields that
/// the kind names hold values.
struct ReadProblem {
    ReadErrorKind kind = ReadErrorKind::NoValues;
    std::size_t line = 0;       ///< 1-based line of the file; 0 = the whole file
    std::size_t column = 0;     ///< 1-based field; 0 = none
    std::size_t count = 0;
    std::size_t expected = 0;
    std::size_t otherLine = 0;  ///< a second line the reason refers to
    std::size_t firstLine = 0;  ///< a range of lines the reason refers to
    std::size_t lastLine = 0;
    double value = 0;
    double otherValue = 0;
    int errorNumber = 0;        ///< errno of a failed system call
    RRUnit unit = RRUnit::Milliseconds;
    LooksLike looksLike = LooksLike::Nothing;
    RecordFormat format = RecordFormat::Text;
    InputKind input = InputKind::Intervals;
    FieldSeparator separator = FieldSeparator::Blank;
    bool rowOrder = false;      ///< the values were read as several per line, in row order
    bool skippable = false;     ///< a line of words or a row without its RR value: --skip-lines-without-value
    /// The column was chosen (--column N), so choosing one cannot resolve a row that does not fit.
    bool columnChosen = false;
    /// Numbers on the record's one data line (firstLine), of which --column N read one, and which
    /// without it are read as one series in row order; 0 = not so.
    std::size_t rowOrderNumbers = 0;
    std::string text;           ///< offending text, valid UTF-8, invisible characters made visible
    std::string name;           ///< a column name, valid UTF-8
};

}  // namespace kest
