#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/signal/signal_record.h"

namespace kest {

/// WFDB's mnemonic of an annotation type code (1 "N", 5 "V", 28 "+" ...); the number in decimal
/// for a code without one.
std::string WfdbAnnotationCode(int type);

/// Annotations read, and the rate that times their sample numbers.
struct WfdbAnnotations {
    std::vector<BeatAnnotation> items;  ///< in file order (WFDB writes them in time order)
    double rate = 0;                    ///< Hz: the file's stated time resolution, else the record's rate
};

/// Parses a WFDB annotation file in the MIT format (PhysioNet's annot(5)): 16-bit little-endian
/// words of a 6-bit type and a 10-bit time step, with the SKIP, NUM, SUB, CHN and AUX
/// pseudo-annotations, and a first note "## time resolution: R". `rate`: the record's frame rate, Hz.
/// Throws SignalReadError naming `file` and the byte offset.
WfdbAnnotations ParseWfdbAnnotations(std::string_view bytes, const std::string& file, double rate);

}  // namespace kest
