#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/signal/signal_record.h"

namespace kest {

/// How to read ECG samples from text.
struct EcgTextOptions {
    std::optional<double> sampleRate{};  ///< Hz (--sample-rate); else from the time column
    std::size_t column = 0;              ///< 1-based field of the samples (--column N); 0 = choose
    std::string columnName{};            ///< the header's name of that field (--column NAME)
};

/// Whether a header name marks the time column, and its unit: "time", "t", "time_s", "seconds",
/// "sec", "s" are seconds, "time_ms", "ms" milliseconds (case ignored); 0 when it is none.
double TimeColumnScale(std::string_view name);

/// ECG samples in text: '#' comments and blank lines passed over anywhere; a first line with a
/// field that is no number is the header (names, matched without regard to case); fields
/// separated by tabs, ';', ',' or blanks, as the first data line has them (with ';' a comma is a
/// decimal comma). The samples' field: the option's, else the only one, else the header's first
/// name that LooksLikeEcgLabel, else the only one beside the time column. The rate: the option's,
/// else from the time column (a whole number of Hz when within 1e-6 of one), whose steps must be
/// even (each time within half a sample of its
/// place). One channel, in the file's units (none stated). Throws SignalReadError naming `file`
/// with the line (EcgTextBad, EcgTextNoSamples, EcgTextNoRate, EcgTextColumn, BadSampleRate).
SignalRecord ParseEcgText(std::string_view text, const std::string& file, const EcgTextOptions& options);

/// ParseEcgText of the file at `path`.
SignalRecord ReadEcgText(const std::string& path, const EcgTextOptions& options);

}  // namespace kest
