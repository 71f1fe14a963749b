#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/record/beat_edit.h"
#include "core/record/record_form.h"

namespace kest {

/// A value kept but worth the user's attention (outside 250-2500 ms).
struct ReadWarning {
    std::size_t line;     ///< 1-based line of the file
    std::string message;  ///< English, e.g. "value 3120 ms is outside the usual 250-2500 ms"
    double value = 0;     ///< the interval, ms
};

/// A stretch of the recording without beats, found in its time column, or a value longer than
/// any heartbeat (a pause in the recording).
struct RecordGap {
    std::size_t before = 0;  ///< intervals before the gap (so the gap follows interval `before`)
    std::size_t line = 0;    ///< 1-based line of the first value after the gap, or of the pause's value
    double seconds = 0;      ///< time missing: the step in time less the interval, or the pause's value
    /// A value (or several in a row) longer than any heartbeat, at `line`: it may stand before the
    /// first interval (`before` 0) or after the last.
    bool pause = false;
};

/// When a record began, as its file states it: the date and the local time of day written there.
struct RecordStart {
    int year = 0;
    int month = 0;           ///< 1-12
    int day = 0;             ///< 1-31
    double secondOfDay = 0;  ///< s since midnight, [0, 86400)
};

/// Most warnings kept in RRSeries::warnings; RRSeries::warningCount counts them all.
inline constexpr std::size_t kMaxWarnings = 100;
/// Most header line texts kept in RRSeries::headers; RRSeries::headerLines counts them all.
inline constexpr std::size_t kMaxHeaderTexts = 16;
/// Lower and upper end of the usual range of an RR interval, ms; values outside get a warning.
inline constexpr double kUsualMinRR = 250;
inline constexpr double kUsualMaxRR = 2500;
/// A step in the time column longer than the interval by more than this is a gap, s.
inline constexpr double kGapSeconds = 1.0;

/// Fewest intervals a record must hold for the analysis: one window.
inline constexpr std::size_t kMinIntervals = 256;

/// Where a record's intervals came from.
enum class SeriesSource : std::uint8_t {
    File,         ///< values of an RR, beat-time or peak file
    Annotations,  ///< the beats of a signal record's annotation file
    Detected,     ///< beats found in a signal record's ECG
};

/// Where the beats of a record read from a heart's signal (ECG, a device's beat file) came from.
struct SignalOrigin {
    std::string format;        ///< "wfdb", "edf", "edf+", "bdf", "ishne", "fit", "ecg-text"
    std::size_t channel = 0;   ///< 1-based channel the beats were found on or annotated for; 0 = none
    std::string label;         ///< that channel's label; empty when none
    double rateHz = 0;         ///< that channel's sample rate; 0 when the file holds no samples (FIT)
    std::string detector;      ///< the detector's name when it found the beats; empty otherwise
    std::string annotationFile;  ///< the annotation file the beats came from; empty otherwise
    std::string start;         ///< the record's start as the file gives it (ISO 8601); empty when none
};

/// A record read from a file, and what the reader did to get it.
struct RRSeries {
    std::vector<double> intervals;           ///< RR intervals in ms, in file order
    std::vector<std::uint32_t> lines;        ///< 1-based file line of each interval
    RRUnit unit = RRUnit::Milliseconds;      ///< unit the values were read in (never Auto)
    bool unitDetected = false;               ///< the reader chose the unit (median rule or header), no option
    std::size_t column = 1;                  ///< 1-based field the values were taken from
    std::string columnName;                  ///< header name of that field; empty when none
    FieldSeparator separator = FieldSeparator::Blank;
    bool decimalComma = false;               ///< some value was written with a decimal comma
    std::size_t lineCount = 0;               ///< lines in the file
    std::size_t firstDataLine = 0;           ///< 1-based line of the first value
    std::size_t lastDataLine = 0;            ///< 1-based line of the last value
    std::size_t commentLines = 0;            ///< lines starting with '#'
    std::size_t headerLines = 0;             ///< text lines before the first value
    std::size_t emptyLines = 0;              ///< lines holding only white space
    std::vector<std::string> headers;        ///< first kMaxHeaderTexts header lines, valid UTF-8
    std::vector<ReadWarning> warnings;       ///< the first kMaxWarnings warnings, in line order
    std::size_t warningCount = 0;            ///< all warnings, also those not kept

    InputKind input = InputKind::Intervals;  ///< what the values were: intervals, beat times, peaks
    RecordFormat format = RecordFormat::Text;
    double sampleRate = 0;                   ///< Hz of peak indices; 0 when none
    bool rowOrder = false;                   ///< several values per line, read in row order
    /// Numbers on the first data line when --column N read one of them, and without it they are
    /// read as one series in row order; 0 = not so.
    std::size_t rowOrderNumbers = 0;
    std::size_t timeColumn = 0;              ///< 1-based field of the time column; 0 when none
    std::vector<RecordGap> gaps;             ///< in record order
    bool forced = false;                     ///< analysed despite many values outside the usual range
    std::vector<ReadNote> notes;             ///< what the reader did on its own (not the warnings)
    std::optional<RecordStart> startTime;    ///< when the record began; none when the file does not say
    std::optional<AppliedEdits> edits;       ///< the hand edits applied after reading, if any

    SeriesSource source = SeriesSource::File;
    /// The code of the beat that ends each interval ('N', 'V', 'A' ..., as WFDB names beats), one
    /// per interval, when the beats came with their kinds; empty otherwise (every beat normal).
    std::string beatCodes;
    char firstBeatCode = 0;                  ///< code of the first beat, which ends no interval; 0 = none
    double firstBeat_s = 0;                  ///< time of the first beat from the record's start, s
    std::optional<SignalOrigin> signal;      ///< set for a record read from a signal file only
};

/// For each gap, the index of the first interval after it (AnalysisOptions::gaps).
std::vector<std::size_t> GapStarts(const RRSeries& series);

}  // namespace kest
