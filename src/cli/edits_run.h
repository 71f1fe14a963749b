#pragma once

#include <stdexcept>
#include <string>

#include "cli/options.h"
#include "core/record/rr_series.h"

namespace kest::cli {

/// An edits file that cannot be applied to its record; what() says why, in English, naming the
/// edits file and, where it helps, the edit, the key or the byte.
class EditsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The record read from `recordPath` with the hand edits of settings.editsFile applied: its SHA-256
/// must match the one the edits were saved with (unless --force), and every edit must apply, or
/// none does. The automatic corrections the edits accept or reject are those of the record as read,
/// by the settings' artefact method. Throws EditsError.
RRSeries ApplyEditsFile(const std::string& recordPath, const RRSeries& series, const Settings& settings);

}  // namespace kest::cli
