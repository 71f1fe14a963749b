#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/artefacts/artefacts.h"
#include "core/indices/indices.h"
#include "core/model/classes.h"
#include "core/record/beat_edit.h"

namespace kest {

enum class Sex : std::uint8_t { Female, Male };

/// A person examined. Dates are "YYYY-MM-DD"; times are UTC, "YYYY-MM-DDTHH:MM:SSZ".
struct Subject {
    std::int64_t id = 0;      ///< given by the store
    std::string uid;          ///< 32 hex digits, the same on every computer (export, import)
    std::string surname;
    std::string givenName;
    std::optional<std::string> patronymic;
    std::string birthDate;
    Sex sex = Sex::Female;
    std::optional<std::string> group;  ///< group or team
    std::string notes;
    std::string createdAt;  ///< given by the store when empty
    std::string changedAt;  ///< given by the store when empty
};

/// Where an examination's recording time came from.
enum class TimeSource : std::uint8_t {
    File,      ///< the record says when it was made (a header, a start time)
    Entered,   ///< typed in by the user
    FileTime,  ///< the file's modification time
};

/// What --artefacts asked for when the examination was analysed.
enum class StoredArtefactMode : std::uint8_t { Off, Detect, Correct };

/// The settings that change a result beyond the series itself.
struct ResultSettings {
    StoredArtefactMode artefactMode = StoredArtefactMode::Detect;
    bool artefactsExplicit = false;  ///< an artefact option was given (it shows in the output)
    ArtefactOptions artefacts;
    std::optional<IndexOptions> indices;  ///< the standard indices were computed, so
    std::string readOptions;  ///< the reading options as given (for the record; the series is stored as read)
};

/// The record's diagnosis: the averages over the stationary windows and their class.
struct StoredSummary {
    std::int32_t stationaryWindows = 0;
    double meanMs = 0;
    double sdnnMs = 0;
    double b1 = 0;
    LevelProfile levels;
    std::uint8_t functionalClass = 0;
    std::uint8_t score = 0;
    std::int64_t percent = 0;  ///< expression, %
};

/// What the analysis found.
struct ExamResults {
    std::optional<StoredSummary> summary;  ///< none when no window is stationary
    std::int64_t windows = 0;
    std::int64_t gapWindows = 0;
    std::optional<double> rmssdMs;  ///< of the series analysed; none when undefined
    std::optional<HrvIndices> indices;
};

/// One examination: who, when, under what conditions, the series and what it gave.
struct Examination {
    std::int64_t id = 0;  ///< given by the store
    std::int64_t subjectId = 0;
    std::string uid;  ///< given by the store when empty
    std::string recordedAt;  ///< local time of the recording, "YYYY-MM-DDTHH:MM:SS"
    TimeSource timeSource = TimeSource::Entered;
    std::string conditions;  ///< lying, sitting, standing, orthostatic, or free text; "" when not said
    std::string examiner;
    std::string notes;
    std::string sourceName;    ///< the file's name as given
    std::string sourceSha256;  ///< of the file's bytes, 64 lower-case hex digits
    std::vector<double> rr;    ///< the series as read, ms, bit for bit
    std::vector<double> corrected;  ///< the series analysed when artefacts were corrected; else empty
    std::vector<std::size_t> gaps;  ///< gap starts in the series analysed
    std::vector<Artefact> artefacts;  ///< the artefact decisions: found (detect) or corrected (correct)
    ResultSettings settings;
    std::string programVersion;
    ExamResults results;
    std::string outputText;  ///< what the run printed as text
    std::string outputJson;  ///< what the run printed as JSON
    std::string savedAt;     ///< given by the store
    std::vector<BeatEdit> edits;  ///< the hand edits applied to the record, in order; empty when none
    std::string editsBy;          ///< who made them, as in the edits file; "" when not known
    std::string editsAt;          ///< when, as in the edits file (UTC); "" when not known
    std::string settingsJson;     ///< the run's "settings" object as JSON text; "" when not known

    /// The series the analysis saw.
    const std::vector<double>& Analysed() const { return corrected.empty() ? rr : corrected; }
};

/// An examination as listed: without its series and outputs.
struct ExamListing {
    std::int64_t id = 0;
    std::int64_t subjectId = 0;
    std::string recordedAt;
    TimeSource timeSource = TimeSource::Entered;
    std::string conditions;
    std::string examiner;
    std::string sourceName;
    std::optional<StoredSummary> summary;
    std::optional<double> rmssdMs;
};

/// A subject with every examination, as moved between stores.
struct SubjectRecord {
    Subject subject;
    std::vector<Examination> examinations;
};

/// The four conditions the program knows by name; anything else is kept as free text.
/// Returns the canonical word for a known one (any case), else the text as given.
std::string CanonicalConditions(std::string_view text);

}  // namespace kest
