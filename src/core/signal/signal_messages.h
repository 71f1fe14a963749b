#pragma once

#include <string>
#include <string_view>

#include "core/signal/signal_reasons.h"
#include "core/signal/signal_record.h"

namespace kest {

/// English text of why a signal record cannot be read, without the file and place.
std::string SignalProblemText(const SignalProblem& problem);

/// "FILE:LINE: text", "FILE, byte N: text" or "FILE: text": the English message with its place.
std::string SignalProblemMessage(const SignalProblem& problem);

/// English text of a reading note of a signal record.
std::string SignalNoteText(const SignalNote& note);

/// "wfdb", "ishne", "edf", "edf+", "bdf", "bdf+".
std::string_view SignalFormatText(SignalFormat format);

}  // namespace kest
