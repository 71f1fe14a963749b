#pragma once

#include <string>

#include "core/signal/detector.h"
#include "core/signal/signal_quality.h"
#include "core/signal/signal_reasons.h"
#include "core/signal/signal_record.h"
#include "core/signal/signal_series.h"

namespace kest::app {

/// A record time as h:mm:ss with its tenths after `decimalMark`.
std::string RecordClock(double seconds, char decimalMark);

/// Why a signal record cannot be read, in Russian, without the file and place: for the window's
/// error dialog. Where the terminal names an option, this names it too (the window has no choice
/// of channel or annotations).
std::string SignalProblemTextRu(const SignalProblem& problem);

/// The Russian message with its place: "FILE:LINE: …", "FILE, байт N: …" or "FILE: …".
std::string SignalProblemMessageRu(const SignalProblem& problem);

/// A reading note of a signal record in Russian (with the file it is about, when it names one).
std::string SignalNoteTextRu(const SignalNote& note);

/// Why the detector found no beat on a lead, in Russian.
std::string DetectionProblemTextRu(const DetectionProblem& problem);

/// The Russian name of a kind of bad signal: "плоская линия", "шум"…
std::string BadSignalKindRu(BadSignalKind kind);

/// Why a signal record's beats are too few for the analysis: `intervals` from `beats`, the
/// intervals one window needs, and the `badSignal` stretches (none: the record is short).
std::string TooFewSignalIntervalsRu(std::size_t intervals, std::size_t beats, std::size_t badSignal);

/// How the signal record `file` was read, in Russian, one note a line: the format and channels,
/// the channel taken and its rate, where the beats came from and how many, the reader's notes, and
/// each stretch of bad signal with its times (record time, h:mm:ss) and kind.
std::string SignalReadingNotesRu(const std::string& file, const SignalSeries& read);

}  // namespace kest::app
