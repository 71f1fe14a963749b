#pragma once

#include <string>

#include "core/signal/signal_record.h"

namespace kest {

/// Reads an EDF, EDF+ or BDF(+) file: the header checked field by field first (so that a fault
/// names its field and byte), then the signals and annotations through EDFlib; a discontinuous
/// EDF+D / BDF+D file, which EDFlib does not open, by our own decoder with its gaps.
/// Annotations are timed in 100 ns ticks (annotationRate 1e7). Throws SignalReadError.
SignalRecord ReadEdfRecord(const std::string& path);

}  // namespace kest
