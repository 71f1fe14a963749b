#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/artefact_output.h"
#include "core/indices/indices.h"
#include "core/model/analysis.h"

namespace kest::cli {

/// Runs the terminal front end on the arguments (without the program name); returns the exit
/// status: 0 on success, 1 when an input could not be analysed, 2 on a usage error.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// One record as a run analysed it: what it read, the settings, and what the analysis found.
struct RecordAnalysed {
    std::string_view source;       ///< the record's name as printed
    const RRSeries* series;        ///< how it was read (null for the built-in record)
    std::span<const double> rr;    ///< the intervals as read, ms
    const ArtefactRun& artefacts;  ///< what the artefact search found (and corrected)
    const ArtefactSettings& artefactSettings;
    const Analysis& analysis;      ///< of artefacts.Analysed(rr)
    const std::optional<HrvIndices>& indices;
    const std::optional<IndexOptions>& indexOptions;  ///< set when --indices was given
    std::string_view decimalSeparator;
};

/// Sees each record a run analyses, on the thread that analysed it, before its output is written.
using RecordObserver = std::function<void(const RecordAnalysed&)>;

/// RunCli, with each record analysed shown to `observer` as well.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const RecordObserver& observer);

/// Whether neither the address space nor the data of the process is limited (RLIMIT_AS,
/// RLIMIT_DATA): only then may the heap take address space well ahead of what it holds.
bool MemoryUnlimited();

}  // namespace kest::cli
