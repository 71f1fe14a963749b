#pragma once

#include <QString>

#include "core/reading/rr_reader.h"

namespace kest::app {

/// Why a record cannot be read, what the reader noted and a value kept outside the usual range,
/// without the file and line, in the window's language: the core's English wording, or the
/// Russian of reading_messages_ru.h.
QString ReadProblemWords(const kest::ReadProblem& problem);
QString ReadNoteWords(const kest::ReadNote& note);
QString ReadWarningWords(const kest::ReadWarning& warning);

/// What the reader did on its own and what looked odd in `file`, in the window's language, one note a line with
/// its file and line; empty when the file was plain.
QString ReadingNotes(const QString& file, const kest::RRSeries& series);

/// Why `file` could not be read, in the window's language: where (file and line) and what.
QString ReadFailure(const QString& file, const kest::RRReadError& error);

}  // namespace kest::app
