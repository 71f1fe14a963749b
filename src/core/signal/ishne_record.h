#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/signal/signal_record.h"

namespace kest {

/// Bytes of the ISHNE 1.0 fixed header after the magic number and checksum.
inline constexpr std::size_t kIshneFixedHeader = 512;
/// Where the fixed header starts: after the 8-byte magic number and the 2-byte checksum.
inline constexpr std::size_t kIshnePrefix = 10;

/// CRC-16-CCITT (polynomial 0x1021, start 0xFFFF, no reflection), as the ISHNE 1.0 standard
/// checks its header with (Badilini 1998).
std::uint16_t IshneCrc(std::string_view bytes);

/// Reads an ISHNE 1.0 Holter ECG from its bytes (Badilini F., "The ISHNE Holter standard output
/// file format", Ann Noninvasive Electrocardiol 1998;3:263-266). A file shorter than its header
/// promises is read as far as it goes, with a TruncatedSignal note. Throws SignalReadError naming
/// `file` (NotIshne, IshneBadHeader, IshneCrc).
SignalRecord ParseIshneEcg(std::string_view bytes, const std::string& file);

/// Reads an ISHNE annotation file (magic "ANN  1.0", the same header) into `record`'s
/// annotations, timed at `rate` Hz: each is a label, a byte for internal use, and the samples
/// since the one before. Labels are stored as WFDB names the same beats (P paced: '/'; U unknown
/// beat: 'Q'); others as written. Throws SignalReadError naming `file`.
/// `notes` gets a HeaderCrcNotStored note when the file's checksum is 0.
std::vector<BeatAnnotation> ParseIshneAnnotations(std::string_view bytes, const std::string& file, double rate,
                                                  std::vector<SignalNote>* notes = nullptr);

/// Reads NAME.ecg and, when `annotator` is not empty, NAME.<annotator> beside it ("ann").
SignalRecord ReadIshneRecord(const std::string& path, const std::string& annotator = {});

}  // namespace kest
