#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/artefacts/artefacts.h"
#include "core/base/language.h"
#include "core/reading/rr_reader.h"

namespace kest::cli {

/// What --artefacts asks for.
enum class ArtefactMode { Off, Detect, Correct };

struct ArtefactSettings {
    ArtefactMode mode = ArtefactMode::Detect;
    /// --artefacts (or a method option) was given: the JSON key and the CSV columns appear.
    bool explicitly = false;
    ArtefactOptions options;
};

/// The artefacts of one record: found (detect), or found and corrected (correct).
struct ArtefactRun {
    ArtefactMode mode = ArtefactMode::Off;
    std::size_t intervals = 0;          ///< of the record as read
    std::vector<Artefact> artefacts;    ///< by original interval
    std::optional<ArtefactCorrection> correction;
    std::vector<std::size_t> gaps;      ///< of the series analysed (the corrected one when correcting)

    /// The series to analyse: the corrected one when correcting, else the record.
    std::span<const double> Analysed(std::span<const double> rr) const {
        return correction ? std::span<const double>(correction->intervals) : rr;
    }
    /// The report line that says the analysis ran on a corrected series, or (detecting) that it ran
    /// with beats the record's annotation calls not normal; none otherwise.
    std::vector<std::string> ReportLines(std::string_view decimalSeparator, Language language = Language::Russian) const;
};

/// Finds (and corrects) the artefacts of `rr` as the settings ask; `gaps` from the reader. A long
/// record is searched on up to `threads` threads (0: one per CPU), with the same result.
/// Each of `alongside` is run once: on one of those threads while they search, else before.
/// `otherBeats` (OtherBeatArtefacts of the record) join the method's artefacts (JoinOtherBeats),
/// and are corrected with them.
ArtefactRun RunArtefacts(std::span<const double> rr, std::span<const std::size_t> gaps,
                         const ArtefactSettings& settings, unsigned threads = 1,
                         std::span<const std::function<void()>> alongside = {},
                         std::span<const Artefact> otherBeats = {});

/// The stderr notes about a record's artefacts ("" when there is nothing to say); `series` gives
/// the file lines (null for the built-in record).
std::string ArtefactNotes(std::string_view source, const RRSeries* series, const ArtefactRun& run,
                          const ArtefactSettings& settings);

/// The value of the JSON "artefacts" key of a record (one line of JSON text).
std::string ArtefactsJson(const RRSeries* series, const ArtefactRun& run, const ArtefactSettings& settings);

/// Names of the CSV columns added by --artefacts, with their leading comma.
inline constexpr std::string_view kArtefactCsvColumns = ",artefacts,artefact_percent";

/// The CSV fields of those columns, with their leading commas.
std::string ArtefactCsvFields(const ArtefactRun& run);

/// Parses --artefact-threshold: a level name or a positive number of ms; nullopt if neither.
std::optional<double> ParseArtefactThreshold(std::string_view text);

}  // namespace kest::cli
