#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/artefact_output.h"
#include "cli/options.h"
#include "cli/output_buffer.h"
#include "core/record/run_settings.h"
#include "core/model/analysis.h"
#include "core/reading/rr_reader.h"

namespace kest::cli {

/// Why a file could not be analysed: the line concerned (0: the whole file) and the reason, as
/// printed after "FILE:LINE: ".
struct Failure {
    std::size_t line = 0;
    std::string message;
    std::string what;  ///< the whole message: "FILE:LINE: reason"
};

/// What one record produced: its output when collected rather than streamed, its notes for
/// stderr, and why it could not be analysed, if so.
struct RecordOutput {
    std::string out;
    std::string err;
    std::optional<Failure> failure;
};

/// What AnalyseAndRender tells its caller for stderr.
struct Rendered {
    std::size_t gapWindows = 0;  ///< windows that span a gap
    std::string artefactNotes;   ///< what was found (and corrected)
    std::optional<std::string> noDiagnosis;  ///< why the record has no diagnosis, if so
};

/// Analyses the intervals `rr` of a record on `threads` threads (0: one per CPU) and writes its
/// output to `out` in the settings' form; `series` is the file's reading (null for the built-in
/// record), `source` the record's name. On several threads each thread also formats the windows
/// it analysed, written in window order as they are done; on one thread the windows are
/// formatted as they are written. Either way the memory held for the text stays small. With
/// --artefacts correct the corrected series is analysed.
Rendered AnalyseAndRender(OutputBuffer& out, const Settings& settings, std::string_view source,
                          const RRSeries* series, std::span<const double> rr, unsigned threads);

/// AnalyseAndRender with the artefacts of `rr` found already (for a part of a record, those of the
/// whole record that fall in it). `duration` and `results`, when given, are what the analysis
/// needs set up ahead (RecordDuration, the room for the window results); `segment`, the part of
/// the record that `rr` is, for the settings of the output.
Rendered RenderWithArtefacts(OutputBuffer& out, const Settings& settings, std::string_view source,
                             const RRSeries* series, std::span<const double> rr, const ArtefactRun& artefacts,
                             unsigned threads, const std::optional<double>* duration = nullptr,
                             std::vector<WindowResult>* results = nullptr,
                             const RunSettings::Segment* segment = nullptr);

/// Reads and analyses one file ("-": standard input), writing its output to `out` and returning
/// its notes for stderr. When the file fails, what it wrote is taken back unless a block of it
/// has been written already (a failure that late is on stderr and in the exit status only).
/// Throws OutputError when the output cannot be written.
RecordOutput AnalyseFile(const std::string& path, const Settings& settings, unsigned threads, OutputBuffer& out);

}  // namespace kest::cli
