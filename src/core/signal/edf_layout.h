#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/signal/signal_record.h"

namespace kest {

/// Bytes of an EDF header's fixed part, and of each signal's fields.
inline constexpr std::size_t kEdfFixedHeader = 256;

/// One signal as an EDF header describes it.
struct EdfSignalLayout {
    std::string label;
    std::string unit;               ///< the physical dimension ("uV", "mV")
    double physicalMin = 0, physicalMax = 0;
    std::int32_t digitalMin = 0, digitalMax = 0;
    std::uint32_t samplesPerRecord = 0;
    bool annotations = false;       ///< an "EDF Annotations" (BDF: "BDF Annotations") signal
    std::uint64_t offsetInRecord = 0;  ///< bytes before it in each data record
};

/// What an EDF, EDF+ or BDF(+) header says (Kemp et al. 1992; Kemp & Olivan 2003).
struct EdfLayout {
    bool bdf = false;             ///< 24-bit samples
    bool plus = false;            ///< EDF+ or BDF+
    bool discontinuous = false;   ///< EDF+D or BDF+D
    std::uint64_t headerBytes = 0;
    std::uint64_t records = 0;    ///< data records (from the file's size when the header says -1)
    double recordSeconds = 0;     ///< duration of a data record
    std::uint64_t recordBytes = 0;
    SignalStart start;            ///< with its date (two-digit years: 1985-2084)
    std::vector<EdfSignalLayout> signals;
};

/// Parses and checks an EDF or BDF header. `bytes` holds at least the header (`fileSize`: the
/// whole file's, to check the data records are there). Throws SignalReadError (EdfBadHeader) with
/// the field's name and byte offset.
EdfLayout ParseEdfHeader(std::string_view bytes, std::uint64_t fileSize, const std::string& file);

/// Ticks of 100 ns in an EDF+ time text ("+12.5", "-0.0001"); false when it is not one.
bool EdfTicks(std::string_view text, std::int64_t& ticks);

/// Reads a whole EDF(+)/BDF(+) file from its bytes with its layout: the signals in physical units,
/// the annotations (onsets in 100 ns ticks at rate 1e7) and, for a discontinuous file, its gaps.
/// `annotations` false: the annotation signals are passed over (their times unchecked, no gaps).
/// Throws SignalReadError naming `file`.
SignalRecord DecodeEdf(std::string_view bytes, const EdfLayout& layout, const std::string& file, bool annotations = true);

}  // namespace kest
