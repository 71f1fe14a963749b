#pragma once

#include <cstddef>
#include <string>

#include "core/base/language.h"
#include "core/signal/signal_reasons.h"
#include "core/signal/signal_series.h"

namespace kest::app {

/// How the signal record `file` was read, one note a line, in `language` (Russian:
/// SignalReadingNotesRu): the format and channels, the channel taken and its rate, where the beats
/// came from and how many, the reader's notes, and each stretch of bad signal with its times.
std::string SignalReadingNotesIn(const std::string& file, const SignalSeries& read, Language language);

/// Why a signal record cannot be read, with its place, in `language`.
std::string SignalProblemMessageIn(const SignalProblem& problem, Language language);

/// Why a signal record's beats are too few for the analysis, in `language`.
std::string TooFewSignalIntervalsIn(std::size_t intervals, std::size_t beats, std::size_t badSignal,
                                    Language language);

}  // namespace kest::app
