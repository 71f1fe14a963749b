#pragma once

#include <stdexcept>
#include <string>

#include "cli/options.h"
#include "cli/output_buffer.h"
#include "core/reading/rr_reader.h"

namespace kest::cli {

/// A part of a record that names nothing of it (a range outside it, empty or reversed), or an
/// orthostatic test that cannot be read; what() is the reason, in English.
class PartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The summary CSV's column of the segment's name, with its leading comma (before `error`).
inline constexpr std::string_view kSegmentCsvColumn = ",segment";

/// Analyses the parts of `series` that settings.parts asks for, each as a record of its own, and
/// writes them to `out` in the settings' form: a range (--from/--to) as the usual output of its
/// intervals; named segments each in a block of its own (a "segments" array in JSON, a row each in
/// the summary CSV); an orthostatic test as the record's usual output followed by its phases and
/// reactions. The artefacts are found on the whole record, before it is cut. Returns the notes for
/// stderr. Throws PartError.
std::string AnalyseParts(OutputBuffer& out, const Settings& settings, const std::string& name,
                         const RRSeries& series, unsigned threads);

}  // namespace kest::cli
