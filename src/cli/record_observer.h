#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "cli/artefact_output.h"
#include "core/record/run_settings.h"
#include "core/indices/indices.h"
#include "core/model/analysis.h"

namespace kest::cli {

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
    Language language;             ///< of the report
    std::span<const std::string> extraReportLines;  ///< the lines after the report's own
    const RunSettings& runSettings;  ///< what the numbers depend on
};

/// Sees each record a run analyses, on the thread that analysed it, before its output is written.
using RecordObserver = std::function<void(const RecordAnalysed&)>;

}  // namespace kest::cli
