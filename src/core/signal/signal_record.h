#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kest {

/// The file layout a signal record was read from.
enum class SignalFormat : std::uint8_t {
    Wfdb,     ///< a WFDB header (NAME.hea) with its signal files
    Ishne,    ///< an ISHNE 1.0 Holter file (.ecg)
    Edf,      ///< EDF
    EdfPlus,  ///< EDF+ (continuous or discontinuous)
    Bdf,      ///< BDF (24-bit samples)
    BdfPlus,  ///< BDF+
    EcgText,  ///< ECG samples in a text or CSV file
};

/// One signal of a record, in physical units.
struct SignalChannel {
    std::string label;           ///< as the file names it ("MLII", "ECG I"); may be empty
    double sampleRate = 0;       ///< Hz, > 0
    std::string unit;            ///< physical unit as written ("mV", "uV"); empty when none is given
    double gain = 0;             ///< ADC units per physical unit, as the file states it (0 = not stated)
    /// Samples in `unit`, one per 1/sampleRate s of signal. A sample the file marks as invalid
    /// (WFDB's invalid-sample code, a lead-off marker) is NaN: never a number that was not measured.
    std::vector<float> samples;
};

/// How an annotation code counts for the beat series.
enum class BeatKind : std::uint8_t {
    Normal,   ///< N, L, R, e, j: a normal (sinus-conducted) beat
    Other,    ///< V, A, a, J, S, E, F, /, f, Q (and r, n, B): a beat, but not a normal one
    NotBeat,  ///< rhythm changes, noise, waves, comments and every other code
};

/// The kind of beat an annotation code (a WFDB mnemonic such as "N", "V", "+") stands for.
BeatKind ClassifyBeatCode(std::string_view code);

/// One annotation: a beat or another mark at a time of the record.
struct BeatAnnotation {
    /// Sample index at SignalRecord::annotationRate, counted from the record's first sample
    /// (for an EDF+ annotation: the onset times that rate, rounded; -1 when there is no rate).
    std::int64_t sample = 0;
    /// Seconds from the record's start (gaps included); an EDF+ annotation may lie before it (< 0).
    double time_s = 0;
    std::string code;          ///< the mnemonic ("N", "V", "+", "~", "(", "p", an EDF+ text)
    std::uint8_t channel = 0;  ///< 0-based signal it refers to, as the file says (WFDB CHN); 0 by default
    std::int8_t subtype = 0;   ///< WFDB SUB; 0 by default
    std::int16_t num = 0;      ///< WFDB NUM; 0 by default
    std::string aux;           ///< auxiliary text ("(AFIB"); empty when none
    double duration_s = 0;     ///< EDF+ duration; 0 when none
};

/// A stretch of the recording missing from the samples (an EDF+D discontinuity).
struct SignalGap {
    /// Where the gap falls in the samples as stored: seconds of signal before it (sample index over
    /// the channel's rate), the same for every channel.
    double signal_s = 0;
    double record_s = 0;  ///< seconds from the record's start at which the signal resumes
    double seconds = 0;   ///< time missing, > 0
};

/// A calendar date as the file states it.
struct CalendarDate {
    int year = 0;   ///< four digits
    int month = 0;  ///< 1-12
    int day = 0;    ///< 1-31
};

/// When the recording started, as far as the file says.
struct SignalStart {
    int hour = 0;         ///< 0-23
    int minute = 0;       ///< 0-59
    double second = 0;    ///< 0 to below 60 (61 for a leap second), with its fraction
    std::optional<CalendarDate> date{};
};

/// Something the reader found worth telling; the record was read.
enum class SignalNoteKind : std::uint8_t {
    TruncatedSignal,     ///< file, count (samples per channel read), expected (promised by the header)
    HeaderCrcNotStored,  ///< file: the stored CRC is 0, so it was not checked
    AnnotationsOutside,  ///< file, count: annotations after the signal's end, kept
    InvalidSamples,      ///< count: samples marked invalid in the file, now NaN
    DefaultGain,         ///< file (the header), channel: no gain given, WFDB's 200 per unit taken
    ChecksumMismatch,    ///< file (the header), channel, count (the header's checksum), expected (the samples' sum)
};

/// A note with its values.
struct SignalNote {
    SignalNoteKind kind = SignalNoteKind::TruncatedSignal;
    std::string file;           ///< the file it is about
    std::uint64_t count = 0;
    std::uint64_t expected = 0;
    std::size_t channel = 0;    ///< 1-based; 0 = all
};

/// A record of the heart's signal: its channels, its annotations and where the signal is missing.
struct SignalRecord {
    SignalFormat format = SignalFormat::Wfdb;
    std::string name;                         ///< the record's name (WFDB record name, file stem)
    std::vector<SignalChannel> channels;      ///< at least one, each with at least one sample
    std::optional<SignalStart> start{};       ///< the start date and time, when the file gives them
    /// Hz of BeatAnnotation::sample (WFDB: the record's frame rate, or the annotation file's own);
    /// 0 when the annotations carry only times.
    double annotationRate = 0;
    std::vector<BeatAnnotation> annotations;  ///< in time order
    std::string annotationFile;               ///< where they came from; empty when none were read
    std::vector<SignalGap> gaps;              ///< in signal order
    std::vector<SignalNote> notes;
};

}  // namespace kest
