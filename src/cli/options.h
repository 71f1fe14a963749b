#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/artefact_output.h"
#include "cli/part_settings.h"
#include "cli/record_observer.h"
#include "core/indices/indices.h"
#include "core/reading/rr_reader.h"
#include "core/signal/ecg_text.h"

namespace kest::cli {

enum class OutputForm { Text, Json, SummaryCsv };

/// How signal records (ECG files, WFDB, EDF, ISHNE, FIT) are read.
struct SignalSettings {
    bool ecgText = false;                ///< --input ecg: the FILE holds ECG samples as text
    EcgTextOptions ecg;                  ///< its rate and column
    std::optional<std::string> channel;  ///< --channel N|NAME
    std::string annotations;             ///< --annotations EXT: beats from NAME.EXT, not the detector
    std::string exportBeats;             ///< --export-beats FILE
};

/// How every record of a run is read, analysed and written, as the options ask.
struct Settings {
    OutputForm form = OutputForm::Text;
    ReadOptions read;
    unsigned threads = 0;  // 0: all CPUs the process may use
    std::string decimalSeparator;
    bool sections = false;  // text of several files, each under a line naming it
    ArtefactSettings artefacts;
    std::optional<IndexOptions> indices;  // --indices: the standard indices too
    PartSettings parts;                   // --from/--to, --segments, --protocol orthostatic
    std::string editsFile;                // --edits: hand edits to apply to the record
    Language language = Language::Russian;  // --lang: of the report and its blocks
    const RecordObserver* observer = nullptr;  // sees each record analysed (the examination store)
    SignalSettings signal;
};

/// What the command line asks for: the settings and the files to analyse (none: the built-in
/// record), or, when the run ends here, the status to exit with.
struct CommandLine {
    Settings settings;
    std::vector<std::string> files;
    /// Help or the version (written to `out`: 0, or 1 if it could not be), or a usage error
    /// (said on `err`: 2).
    std::optional<int> exitStatus;
};

/// Parses and checks the arguments (without the program name). Help, the version and usage
/// errors are written here, and given as CommandLine::exitStatus.
CommandLine ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kest::cli
