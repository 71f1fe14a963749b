#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output_buffer.h"
#include "core/base/language.h"
#include "core/model/analysis.h"
#include "core/model/no_diagnosis.h"
#include "core/reading/rr_reader.h"

namespace kest::cli {

/// Appends the JSON objects of `windows`, each on a line of its own after the separator that
/// precedes it in the "windows" array.
void AppendJsonWindows(std::string& out, std::span<const WindowResult> windows,
                       std::string_view decimalSeparator);

/// The JSON document's text before its first window: the record and the opening of the "windows"
/// array, for a record of `intervals` intervals lasting `durationSeconds` (RecordDuration), of
/// which `gapWindows` windows span a gap.
std::string JsonReportHead(std::string_view source, const RRSeries* series, std::size_t intervals,
                           double durationSeconds, std::size_t gapWindows);

/// Writes the analysis as one UTF-8 JSON document (record, windows, summary, report); `series` is
/// the file's reading (null for the built-in record), `source` the record's name. With
/// `windowsWritten` the document's head (JsonReportHead) and every window (AppendJsonWindows) are
/// written to `out` already, and the rest follows. `extraReportLines` follow the report's usual
/// lines; `artefactsJson`, when not empty, is the value of an "artefacts" key after the report.
/// `indicesJson`, when given, is written as the document's last member, "indices".
/// `noDiagnosis`, given when the analysis has no summary (WhyNoDiagnosis), becomes a
/// "no_diagnosis" key after the summary. `settingsJson`, when not empty, is the value of the
/// "settings" key, the document's last member (RunSettingsJson).
void WriteJsonReport(OutputBuffer& out, std::string_view source, const RRSeries* series,
                     const Analysis& analysis, std::string_view decimalSeparator,
                     bool windowsWritten = false,
                     const std::string* indicesJson = nullptr,
                     std::span<const std::string> extraReportLines = {},
                     std::string_view artefactsJson = {},
                     const NoDiagnosis* noDiagnosis = nullptr,
                     Language language = Language::Russian,
                     std::string_view settingsJson = {});

/// Writes the JSON document of a file that could not be analysed, in the place its results would
/// take: {"file": …, "error": {"line": …, "message": …}}; the line is null when the reason
/// concerns the whole file (it could not be opened, say, or holds too few intervals).
void WriteJsonFailure(OutputBuffer& out, std::string_view file, std::size_t line,
                      std::string_view message);

}  // namespace kest::cli
