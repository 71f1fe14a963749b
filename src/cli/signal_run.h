#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/artefact_output.h"
#include "cli/options.h"
#include "core/record/rr_series.h"
#include "core/signal/signal_beats.h"

namespace kest::cli {

/// A signal record read as a beat series: the series, every beat (for --export-beats) and the
/// notes for stderr on how it was read.
struct SignalSeries {
    RRSeries series;
    std::vector<SignalBeat> beats;
    std::string notes;
};

/// Whether `path` is read by the signal readers: --input ecg, a WFDB record (NAME.hea, or NAME
/// with NAME.hea beside it), an ISHNE or EDF/BDF file by its first bytes, or a .fit file. Only
/// regular files are looked into, so that a pipe's bytes stay for the RR reader.
bool IsSignalFile(const std::string& path, const Settings& settings);

/// Reads the signal record at `path` and takes its beats from the annotations (--annotations) or
/// the detector, on the channel --channel chooses. Throws SignalReadError.
SignalSeries ReadSignalSeries(const std::string& path, const Settings& settings);

/// Writes every beat to `file` as CSV "time_s,rr_ms,kind" (time to a microsecond, the interval in
/// the shortest digits that read back to the same double), mode 0600. Throws std::runtime_error
/// naming the file when it cannot be written or would overwrite one of the record's own files.
void ExportBeats(const std::string& file, const std::string& recordPath, const RRSeries& series,
                 const std::vector<SignalBeat>& beats);

/// An interval next to a beat that is not normal: 0-based, and the codes of the beats that start
/// and end it (0 for a start after a gap, which is not known).
struct OtherBeatInterval {
    std::size_t interval = 0;
    char starts = 0;
    char ends = 0;
};

/// For the note and JSON: the intervals next to a beat that is not normal, rising.
std::vector<OtherBeatInterval> IntervalsNextToOtherBeats(const RRSeries& series);

/// The stderr note on the intervals next to non-normal beats, by code, and what `mode` makes of
/// them; empty when there are none.
std::string OtherBeatsNote(const std::string& name, const RRSeries& series, ArtefactMode mode);

}  // namespace kest::cli
