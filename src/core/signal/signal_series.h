#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/record/rr_series.h"
#include "core/signal/ecg_text.h"
#include "core/signal/signal_beats.h"
#include "core/signal/signal_quality.h"
#include "core/signal/signal_record.h"

namespace kest {

/// How a signal record is read into a beat series.
struct SignalSeriesOptions {
    bool ecgText = false;                ///< the file holds ECG samples as text (EcgTextOptions)
    EcgTextOptions ecg;
    std::optional<std::string> channel;  ///< a channel's 1-based number or label; none = choose
    std::string annotations;             ///< an annotation file's extension (or "edf"): beats from it
    /// Keep the chosen channel's samples (SignalSeries::channel), for a view of the signal; else
    /// they go with the record once its beats are found. With annotations and no channel named,
    /// the lead the labels choose (else the first) is kept to be shown beside the beats.
    bool keepSamples = false;
};

/// What a FIT file held.
struct FitSummary {
    std::size_t intervals = 0;
    std::size_t hrvMessages = 0;
    std::size_t invalidValues = 0;  ///< 0xFFFF values skipped
};

/// A signal record read as a beat series, with what each front end says of how it was read.
struct SignalSeries {
    RRSeries series;                 ///< with `signal` set
    std::vector<SignalBeat> beats;   ///< every beat, in record time
    SignalFormat format = SignalFormat::Wfdb;  ///< (not for a FIT file)
    std::size_t channelCount = 0;    ///< channels of the record (0 for a FIT file)
    std::vector<std::string> channelLabels;  ///< each channel's label, in order
    std::vector<SignalNote> notes;   ///< the reader's
    bool detected = false;           ///< the detector found the beats (not annotations, not FIT)
    /// The detector's stretches of bad signal, s from the channel's first sample (signal time).
    std::vector<BadSignalGap> badSignal;
    std::vector<SignalGap> recordGaps;  ///< where the recording is missing from the samples (EDF+D)
    std::optional<FitSummary> fit;      ///< for a FIT file
    /// The chosen channel with its samples, with SignalSeriesOptions::keepSamples; else its label
    /// and rate alone (no samples), or nothing for a FIT file.
    SignalChannel channel;
};

/// Whether `path` names a signal record by its name or first bytes: a .fit, .edf or .bdf name, a
/// WFDB record (NAME.hea, or NAME with NAME.hea beside it), an ISHNE or EDF/BDF file. Only
/// regular files are looked into, so that a pipe's bytes stay for the RR reader; "-" is none.
bool IsSignalRecordPath(const std::string& path);

/// The extensions of the beat annotation files beside the signal record `path`, as --annotations
/// takes them: a WFDB record's (NAME.hea, or NAME with NAME.hea beside it) NAME.atr, NAME.qrs and
/// NAME.ecg, an ISHNE file's (NAME.ecg) NAME.ann; those that are regular files, in that order.
std::vector<std::string> AnnotationsBeside(const std::string& path);

/// Whether `path` ends with `end`, case ignored (`end` in lower case).
bool PathEndsWithNoCase(const std::string& path, std::string_view end);

/// Reads the signal record at `path` and takes its beats from the annotations or the detector, on
/// the channel `options` choose. Throws SignalReadError.
SignalSeries ReadSignalSeries(const std::string& path, const SignalSeriesOptions& options);

/// The record time (s from the record's start) of `signalSeconds` of stored signal: the gaps of
/// the recording before it added.
double RecordTimeOfSignal(const std::vector<SignalGap>& gaps, double signalSeconds);

/// The signal time of record time `recordSeconds`; inside a gap of the recording, where the
/// signal resumes.
double SignalTimeOfRecord(const std::vector<SignalGap>& gaps, double recordSeconds);

/// Every beat as CSV "time_s,rr_ms,kind" with its header line: the time from the record's start
/// to a microsecond, the interval ending at the beat in the shortest digits that read back to the
/// same double (empty where none ends), and the beat's code.
std::string BeatsCsvText(const std::vector<SignalBeat>& beats);

/// Why a file may not take a record's beats.
enum class BeatsFileRefusal {
    None,
    RecordFile,  ///< it is one of the record's own files (the record, its header, its annotations)
    RecordName,  ///< it is named like a record's file (`extension`)
};

/// Whether `file` may be written with the beats of the record at `recordPath` (its annotation
/// file `annotationFile`, when any): never one of its own files nor a name a record's files have.
BeatsFileRefusal CheckBeatsFile(const std::string& file, const std::string& recordPath,
                                const std::string& annotationFile, std::string* extension = nullptr);

/// Writes `text` to `file`, readable by its owner only (0600); 0, or the errno of what failed.
int WritePrivateText(const std::string& file, const std::string& text);

}  // namespace kest
