#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kest {

/// Unit of the values in a record file.
enum class RRUnit : std::uint8_t {
    Auto,          ///< milliseconds, unless the median of the values is below 10 (then seconds)
    Milliseconds,  ///< values are ms
    Seconds,       ///< values are s, scaled to ms exactly in decimal
    Microseconds,  ///< values are µs, divided by 1000
};

/// How the fields of the data lines are separated.
enum class FieldSeparator : std::uint8_t {
    Blank,      ///< runs of spaces (also: one value per line)
    Comma,      ///< `,` (a comma is then never a decimal comma)
    Semicolon,  ///< `;`
    Tab,        ///< each tab ends a field, so an empty cell is a field of its own
};

/// What the values of a record file are.
enum class InputKind : std::uint8_t {
    Intervals,  ///< RR (or NN, PP, inter-beat) intervals
    BeatTimes,  ///< the time of each beat, rising; the intervals are their differences
    Peaks,      ///< the sample index of each R peak, rising; needs the sample rate
};

/// The layout a file was recognised as.
enum class RecordFormat : std::uint8_t {
    Text,          ///< values in lines, with or without a header
    PolarHrm,      ///< sections [Params] ... [HRData], RR intervals in ms
    WristbandIbi,  ///< start time in unix seconds, then "offset, interval" in s
    WristbandSignal,  ///< start time in unix seconds, sample rate, then one value per sample
};

/// What a refused record looks like, judged from its values.
enum class LooksLike : std::uint8_t {
    Nothing,        ///< no known kind of values
    HeartRate,      ///< heart rate in beats per minute
    BeatTimes,      ///< rising times of beats
    SampleIndices,  ///< rising whole numbers where the header states a sample rate or index unit
    BeatTimesOrPeaks,  ///< rising whole numbers: beat times in ms or sample indices
    Seconds,        ///< intervals in seconds read as ms
    Milliseconds,   ///< intervals in ms read as seconds
    Microseconds,   ///< intervals in µs read as ms
};

/// Something the reader did on its own or found worth telling; the record was read.
enum class ReadNoteKind : std::uint8_t {
    OutsideUsualRange,    ///< line, value (ms): kept, but likely an artefact
    UnitFromMedian,       ///< the median is below 10: read as seconds
    SampleRateFromHeader, ///< line, value (Hz)
    UnitFromHeader,       ///< line, unit (the column name or a header key states it)
    RowOrder,             ///< count (numbers on the first data line): several per line, read in row order
    Forced,               ///< count (outside), expected (all), looksLike: analysed because of --force
    Gap,                  ///< line (after the gap), count (intervals before it), value (s)
    TimeColumnNotRead,    ///< line, column, text: gaps not checked
    DeviceFormat,         ///< format
    TextLineSkipped,      ///< line, text: a line of words after the first value (a footer, a label)
    BeatMissing,          ///< line, column: a row with its time but an empty RR field (a dropped beat)
    ValueMissing,         ///< line, column: a row of numbers with an empty RR field, and no time column
    Pause,                ///< line (of the value), count (intervals before it), value (s): a value longer than
                          ///< kMaxPossibleRR, a pause in the recording taken as a gap
    TimeAndIntervals,     ///< line (first data line), column (the intervals), count (the time column): pairs
                          ///< of numbers read as a beat time and its interval, not in row order
    /// line (the table's header), count (lines before it, left out), expected (the first of them
    /// that could not be read as data): a report or export whose table of RR values comes later
    TableFound,
    StartTime,            ///< line, text (the start as read, "YYYY-MM-DD HH:MM:SS"): the record's start
    FillerLeftOut,        ///< line (of the first), count, value (as written), unit: one value outside the
                          ///< usual range repeated at the end of the record, a device's filler
    RowTypeRead,          ///< line (first row read), column (of the type), text (the type): an event log
    RowTypesSkipped,      ///< column (of the type), count (rows), expected (types), text ("TYPE (rows), ...")
};

/// The last ReadNoteKind, for tables over all of them.
inline constexpr ReadNoteKind kLastReadNoteKind = ReadNoteKind::RowTypesSkipped;

/// A reading note with its values.
struct ReadNote {
    ReadNoteKind kind = ReadNoteKind::OutsideUsualRange;
    std::size_t line = 0;
    std::size_t column = 0;
    std::size_t count = 0;
    std::size_t expected = 0;
    double value = 0;
    RRUnit unit = RRUnit::Milliseconds;
    LooksLike looksLike = LooksLike::Nothing;
    RecordFormat format = RecordFormat::Text;
    std::string text{};
};

}  // namespace kest
