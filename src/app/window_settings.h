#pragma once

#include <span>
#include <string>

#include "core/base/language.h"
#include "core/record/beat_edit.h"
#include "core/record/run_settings.h"

namespace kest::app {

class RecordSession;

/// The hand edits in force for a window's settings: their number, and the edits file beside the
/// record when it holds exactly them (so that the terminal can re-run with it).
struct WindowEdits {
    std::span<const kest::BeatEdit> done;
    std::string file;  ///< the edits file's path; empty when there is none
};

/// Everything that changes a number of what `session` shows, as the terminal's settings have it:
/// the program, the windows, how the record file was read, the artefacts (the window looks for
/// them with the default method; the built-in record is taken as it is), the standard indices with
/// their default settings, the segment shown and the hand edits. A stored examination gives no
/// reading: its series was stored as analysed.
kest::RunSettings WindowRunSettings(const RecordSession& session, const WindowEdits& edits);

/// The report's settings block: a title line, then one line per group, in `language`.
std::vector<std::string> WindowSettingsLines(const kest::RunSettings& settings, kest::Language language);

}  // namespace kest::app
