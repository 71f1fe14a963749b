#pragma once

#include <QString>

#include "core/reading/rr_reader.h"

namespace kest::app {

/// What the reader did on its own and what looked odd in `file`, in Russian, one note a line with
/// its file and line; empty when the file was plain.
QString ReadingNotes(const QString& file, const kest::RRSeries& series);

/// Why `file` could not be read, in Russian: where (file and line) and what.
QString ReadFailure(const QString& file, const kest::RRReadError& error);

}  // namespace kest::app
