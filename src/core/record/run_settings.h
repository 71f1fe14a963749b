#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/language.h"

namespace kest {

/// Everything that changes a number of a record's results, as plain values: what the JSON
/// "settings" object and the settings block of a report list, and what a re-run takes back.
/// The options appear as given (`*Option`), beside what the reader found.
struct RunSettings {
    std::string version;           ///< of the program
    std::string program = "kest-hrv-cli";  ///< the front end that computed the results (not in the JSON)
    std::size_t windowLength = 0;  ///< intervals per window (fixed)
    std::size_t windowStep = 0;    ///< intervals between window starts (fixed)

    /// How a file was read; none for the built-in record.
    struct Reading {
        std::string input;             ///< intervals, beat-times, peaks
        std::string unit;              ///< ms, s, us: as read
        bool unitDetected = false;     ///< found from the values, not given
        std::size_t column = 0;        ///< field read, 1-based
        std::string columnName;        ///< the header's name of that field, if any
        std::string separator;         ///< blank, tab, comma, semicolon: as read
        bool decimalComma = false;     ///< as read
        double sampleRateHz = 0;       ///< of peak indices (0: none)
        // The options as given.
        std::string unitOption = "auto";
        std::string columnOption;               ///< --column: N or NAME; empty: not given
        std::string separatorOption;            ///< --separator; empty: not given
        std::optional<bool> decimalCommaOption; ///< --decimal-comma
        bool thousandsComma = false;
        bool skipLinesWithoutValue = false;
        std::string rowType;                    ///< --row-type; empty: not given
        std::optional<double> sampleRateOption; ///< --sample-rate, Hz
        bool force = false;
        bool ecg = false;                       ///< --input ecg: the file holds ECG samples as text
        std::string channel;                    ///< --channel of a signal record; empty: not given
        std::string annotations;                ///< --annotations EXT; empty: the detector
        /// A signal record (input "signal"): where its beats came from.
        struct Signal {
            std::string format;   ///< wfdb, edf, ishne, fit, ecg-text…
            std::size_t channel = 0;  ///< 1-based; 0: none (FIT)
            std::string label;
            double rateHz = 0;    ///< of that channel; 0: no samples (FIT)
            std::string detector;  ///< the detector that found the beats; empty: annotations
            std::string annotationFile;
        };
        std::optional<Signal> signal;
    };
    std::optional<Reading> reading;

    struct Artefacts {
        std::string mode = "detect";     ///< off, detect, correct
        std::string method = "lipponen"; ///< lipponen, threshold
        std::optional<double> thresholdMs;  ///< threshold method only
        bool corrected = false;          ///< the analysed series is the corrected one
        std::size_t corrections = 0;     ///< artefacts corrected
        std::size_t changedIntervals = 0;  ///< intervals of the analysed series that a correction changed
    } artefacts;

    /// The settings of the standard indices (--indices); none without them.
    struct Indices {
        double welchWindowSeconds = 0;
        double bandsHz[4] = {};  ///< VLF, LF, HF low edges and the HF high edge
        // Fixed in this version.
        double resamplingHz = 0;
        double welchOverlap = 0;  ///< share of a segment shared with the next
        std::size_t sampleEntropyM = 0;
        double sampleEntropyR = 0;  ///< tolerance, share of SDNN
        std::size_t dfaAlpha1[2] = {};  ///< box sizes, from and to
        std::size_t dfaAlpha2[2] = {};
        double stressBinMs = 0;
        double triangularBinMs = 0;
    };
    std::optional<Indices> indices;

    /// The part of the record analysed; none for the whole record.
    struct Segment {
        std::string name;        ///< of a --segments item or an orthostatic phase; empty for --from/--to
        std::string fromOption;  ///< --from as given; empty: not given (then fromSeconds)
        std::string toOption;    ///< --to as given
        double fromSeconds = 0;  ///< from the first beat
        std::optional<double> toSeconds;  ///< as asked (may pass the end); none: to the end
    };
    std::optional<Segment> segment;

    /// --protocol orthostatic.
    struct Orthostatic {
        std::string standAtOption;  ///< --stand-at as given; empty: found
        double lyingSeconds = 0;
        double transitionSeconds = 0;
        std::optional<double> standingSeconds;
    };
    std::optional<Orthostatic> orthostatic;

    /// --edits.
    struct Edits {
        std::string file;
        std::string sha256;  ///< of the edits file
    };
    std::optional<Edits> edits;

    std::string lang = "ru";
};

/// The value of the JSON "settings" key (one line of JSON text).
std::string RunSettingsJson(const RunSettings& settings);

/// The settings block of a text report: a title line, then one line per group.
std::vector<std::string> RunSettingsLines(const RunSettings& settings, std::string_view decimalSeparator,
                                          Language language);

/// Appends the settings block to a text report: an empty line, then RunSettingsLines.
void AppendSettingsText(std::string& out, const RunSettings& settings, std::string_view decimalSeparator,
                        Language language);

/// The command-line options (without FILE) that re-run the analysis with the settings of a JSON
/// "settings" object. Throws std::invalid_argument when `settingsJson` is not such an object.
std::vector<std::string> SettingsToArguments(std::string_view settingsJson);

/// The options that re-run `settings` (SettingsToArguments of RunSettingsJson).
std::vector<std::string> RunSettingsArguments(const RunSettings& settings);

}  // namespace kest
