#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <optional>
#include <string>

#include "core/signal/detector.h"

namespace kest {

/// Why a signal record (or its annotations) cannot be read. The comment names the fields of
/// SignalProblem that hold values; `file` always names the file, and `offset` or `line` the place.
enum class SignalErrorKind : std::uint8_t {
    CannotOpen,            ///< errorNumber
    CannotRead,            ///< errorNumber
    IsFolder,
    FileTooLarge,          ///< value (bytes), expected (the limit)
    EmptyHeader,           ///< nothing but comments and blank lines
    BadRecordLine,         ///< line, field, text: the WFDB record line
    MultiSegment,          ///< line, text: a multi-segment WFDB record
    BadSignalLine,         ///< line, field, text
    SignalLinesMissing,    ///< line (last), count (found), expected (the record line's count)
    UnknownFormat,         ///< line, value (the format code)
    UnsupportedFeature,    ///< line, field, text: a WFDB feature not read (skew, null signal)
    MixedFormatsInFile,    ///< line, text (the signal file): signals of one file in different formats
    NoSignals,             ///< line: the record line gives no signals
    BadSampleRate,         ///< line (or 0), value (Hz)
    SignalFileTooShort,    ///< offset (file size), expected (bytes the header promises), count (frames)
    AnnotationBad,         ///< offset, text: an annotation word or field that cannot be
    AnnotationCut,         ///< offset: the file ends inside an annotation
    AnnotationRate,        ///< value: annotations in samples without a rate to time them
    NotIshne,              ///< text (the first bytes)
    IshneBadHeader,        ///< offset, text (the field), value
    IshneCrc,              ///< value (computed), expected (stored)
    EdfBadHeader,          ///< value (the library's code), text
    EdfLibRefused,         ///< text (EDFlib's reason), value (its code)
    EdfNoSignals,
    EdfBadSignal,          ///< count (1-based signal), text
    NoSuchChannel,         ///< value (the number asked for), count (channels), text (labels)
    ChannelNameNotFound,   ///< text (the name asked for), name (the labels)
    SeveralEcgChannels,    ///< text (the candidates' labels)
    NoEcgChannel,          ///< text (all labels)
    ChannelEmpty,          ///< count (1-based channel), text (label)
    NoBeats,               ///< count (annotations), expected: the annotations hold fewer than two beats
    BeatsNotRising,        ///< offset (annotation index), value (s)
    NotASignalRecord,      ///< text (the first bytes): no WFDB header, ISHNE or EDF/BDF file
    FitBadHeader,          ///< offset, text (what is wrong), value
    FitCrc,                ///< offset (of the stored CRC), value (computed), expected (stored), text ("header"/"file")
    FitCut,                ///< offset (where the message starts), count (bytes it needs), expected (bytes left)
    FitBadMessage,         ///< offset, text (what is wrong), value
    FitNoHrv,              ///< count (messages read): a FIT file without beat intervals
    TooFewBeats,           ///< count (beats): fewer than two in a row to make an interval
    NoBeatsDetected,       ///< count (1-based channel), text (the channel's label), name (why), expected (beats), detection
    EcgTextBad,            ///< line, field, text: an ECG text line that cannot be read
    EcgTextNoSamples,      ///< line (last): no sample value in the file
    EcgTextNoRate,         ///< the ECG text gives no sample rate (no --sample-rate, no time column)
    EcgTextColumn,         ///< text (the column asked for), name (the header's names), count (fields)
};

/// A reason a signal record cannot be read, with the values each front end words.
struct SignalProblem {
    SignalErrorKind kind = SignalErrorKind::CannotOpen;
    std::string file;            ///< the file it is about (as the user named it, or beside it)
    std::uint64_t offset = 0;    ///< byte offset in the file (0 with line or when none)
    std::size_t line = 0;        ///< 1-based line of a header; 0 = none
    std::size_t field = 0;       ///< 1-based field of the line; 0 = none
    std::uint64_t count = 0;
    std::uint64_t expected = 0;
    double value = 0;
    int errorNumber = 0;         ///< errno of a failed system call
    std::string text;            ///< offending text, valid UTF-8, invisible characters made visible
    std::string name;
    /// The header that names the file (a WFDB signal or annotation file), and its line; empty / 0 = none.
    std::string namedIn;
    std::size_t namedOnLine = 0;
    /// Why the detector found no beat (NoBeatsDetected; none: it found fewer than two, `expected`).
    std::optional<DetectionProblem> detection{};
};

/// A signal record that cannot be read. what() is the English message with file and place.
class SignalReadError : public std::runtime_error {
public:
    explicit SignalReadError(SignalProblem problem);
    const SignalProblem& problem() const noexcept { return problem_; }

private:
    SignalProblem problem_;
};

}  // namespace kest
