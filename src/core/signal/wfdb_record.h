#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/signal/signal_record.h"

namespace kest {

/// One signal line of a WFDB header.
struct WfdbSignalSpec {
    std::size_t line = 0;          ///< 1-based line of the header
    std::string fileName;          ///< the signal file, beside the header
    int format = 0;                ///< 8, 16, 24, 32, 61, 80, 212, 310, 311
    int samplesPerFrame = 1;       ///< the "xN" of the format field
    std::uint64_t byteOffset = 0;  ///< the "+N" of the format field: bytes before the first sample
    double gain = 200;             ///< ADC units per physical unit (200 when the header gives 0 or none)
    bool gainStated = false;       ///< the header gives a non-zero gain
    double baseline = 0;           ///< ADC value of physical zero (the ADC zero when not given)
    std::string unit = "mV";       ///< "mV" when the field is absent; empty when written empty ("/ ")
    int adcZero = 0;
    int initialValue = 0;          ///< first value of a format-8 signal
    std::optional<int> checksum{}; ///< 16-bit sum of the signal's samples, when the header gives it
    std::string description;       ///< the signal's label
};

/// What a WFDB header says.
struct WfdbHeader {
    std::string recordName;
    std::size_t recordLine = 0;             ///< 1-based line of the record line
    double frameRate = 250;                 ///< frames a second (WFDB's default when not given)
    std::optional<std::uint64_t> frames{};  ///< samples per signal; none when not given (or 0)
    std::optional<SignalStart> start{};
    std::vector<WfdbSignalSpec> signals;
};

/// WFDB sample codes read as "no sample" (WFDB's invalid-sample value in each format).
inline constexpr int kWfdbInvalid212 = -2048;
inline constexpr int kWfdbInvalid310 = -512;
inline constexpr int kWfdbInvalid16 = -32768;
inline constexpr int kWfdbInvalid80 = -128;

/// Whole samples of a format that `bytes` bytes hold.
std::uint64_t WfdbSamplesIn(int format, std::uint64_t bytes);

/// Parses a WFDB header (PhysioNet's header(5) layout): comment lines ('#') and blank lines
/// anywhere, LF or CRLF line ends. Throws SignalReadError naming `file` and the line.
WfdbHeader ParseWfdbHeader(std::string_view text, const std::string& file);

/// Bytes a format needs for `samples` samples in a row (212: 3 per pair; 310, 311: 4 per three).
std::uint64_t WfdbBytesFor(int format, std::uint64_t samples);

/// Decodes the signals `first`..`first+count-1` of `header`, which share one signal file whose
/// bytes are `bytes`, into `channels` (appended, in physical units). `frames`: frames to read.
/// Throws SignalReadError (SignalFileTooShort) naming `file` when the bytes hold fewer.
/// `checksums` gets, for each signal, the 16-bit sum of its ADC values (as the header's checksum
/// field sums them).
void DecodeWfdbSignalFile(const WfdbHeader& header, std::size_t first, std::size_t count, std::string_view bytes,
                          const std::string& file, std::uint64_t frames, std::vector<SignalChannel>& channels,
                          std::uint64_t& invalidSamples, std::vector<std::uint16_t>* checksums = nullptr);

/// What to read beside the header.
struct WfdbReadOptions {
    /// Annotator: the extension of the annotation file beside the header ("atr", "qrs", "ecg",
    /// "ii"); empty = none.
    std::string annotator{};
};

/// Reads a WFDB record: `path` is NAME.hea (or NAME, the header then NAME.hea) with its signal
/// files beside it, and the annotation file NAME.<annotator> when asked for. Throws SignalReadError.
SignalRecord ReadWfdbRecord(const std::string& path, const WfdbReadOptions& options = {});

}  // namespace kest
