#pragma once

#include <string>
#include <string_view>

#include "core/reading/reading_reasons.h"

namespace kest {

/// English text of why a record cannot be read, without the file and line ("not a number: '12a'").
std::string ReadProblemText(const ReadProblem& problem);

/// English text of a reading note, without the file and line.
std::string ReadNoteText(const ReadNote& note);

/// "ms" or "s".
std::string_view UnitText(RRUnit unit);
/// "intervals", "beat-times", "peaks", as --input takes them.
std::string_view InputKindText(InputKind input);
/// "text", "polar-hrm", "wristband-ibi", "wristband-signal".
std::string_view RecordFormatText(RecordFormat format);
/// "gap", "row-order", "forced" ...: a note's kind as a word for machine-readable output.
std::string_view ReadNoteKindText(ReadNoteKind kind);
/// "blank", "comma", "semicolon", "tab", as --separator takes them.
std::string_view SeparatorText(FieldSeparator separator);

}  // namespace kest
