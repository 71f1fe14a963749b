#pragma once

#include <QString>

#include "core/rr_reader.h"

namespace kest::app {

/// What the reader did on its own and what looked odd in `file`, worded for the window, one note a
/// line; empty when the file was plain.
QString ReadingNotes(const QString& file, const kest::RRSeries& series);

/// Why `file` could not be read, worded for the window: where (file and line) and what.
QString ReadFailure(const kest::RRReadError& error);

}  // namespace kest::app
