#pragma once

#include <cstddef>
#include <string>

#include "core/reading/reading_reasons.h"
#include "core/reading/rr_reader.h"

namespace kest::app {

/// A count with the Russian plural of its word: "1 строка", "3 строки", "25 строк".
std::string CountRu(std::size_t n, const char* one, const char* few, const char* many);

/// Why a record cannot be read, in Russian, without the file and line: for the window's error
/// dialog. Where the terminal names an option, this names the choice of the import dialog.
std::string ReadProblemTextRu(const ReadProblem& problem);

/// A reading note in Russian, without the file and line.
std::string ReadNoteTextRu(const ReadNote& note);

/// A kept value outside the usual range (RRSeries::warnings) in Russian, without the file and line.
std::string ReadWarningTextRu(const ReadWarning& warning);

}  // namespace kest::app
