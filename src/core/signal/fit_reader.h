#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/record/rr_series.h"

namespace kest {

/// Seconds from the Unix epoch to the FIT epoch, 1989-12-31T00:00:00Z.
inline constexpr std::int64_t kFitEpochUnixSeconds = 631'065'600;
/// FIT times below this are seconds since the device started, not dates.
inline constexpr std::uint32_t kFitFirstDate = 0x10000000;
/// The FIT profile's global message numbers read here.
inline constexpr std::uint16_t kFitFileId = 0;
inline constexpr std::uint16_t kFitSession = 18;
inline constexpr std::uint16_t kFitRecordMessage = 20;
inline constexpr std::uint16_t kFitHrv = 78;

/// What a FIT file's HRV messages hold.
struct FitBeats {
    /// The beat intervals in file order, ms (the HRV message's field 0 "time" is in 1/1000 s).
    std::vector<double> intervals_ms;
    /// Offset in the file of the data message each interval came from.
    std::vector<std::uint64_t> offsets;
    std::size_t invalidValues = 0;  ///< 0xFFFF values (no interval: the arrays' padding), skipped
    std::size_t messages = 0;       ///< data messages read, all kinds
    std::size_t hrvMessages = 0;
    /// The record's start, seconds since the FIT epoch: file_id's time_created, else the first
    /// session's or record's timestamp; none when the file gives no date.
    std::optional<std::uint32_t> start{};
};

/// The FIT protocol's CRC-16 (polynomial 0x8005 reflected, start `crc`) of `bytes`.
std::uint16_t FitCrc(std::string_view bytes, std::uint16_t crc = 0);

/// Parses a FIT file (one or several chained): each header (size, protocol version, data size,
/// ".FIT", header CRC when stored), the definition and data messages (normal and compressed-
/// timestamp headers, either byte order, developer fields skipped by their sizes) and each
/// file's CRC. Throws SignalReadError naming `file` and the byte offset (FitBadHeader, FitCrc,
/// FitCut, FitBadMessage); a file without HRV data: FitNoHrv.
FitBeats ParseFit(std::string_view bytes, const std::string& file);

/// ParseFit of the file at `path`.
FitBeats ReadFitFile(const std::string& path);

/// The RR series of a FIT file's beat intervals (`lines`: the data message's byte offset + 1 is
/// not a line, so the 1-based number of each interval). Its SignalOrigin says "fit" and the start.
RRSeries SeriesOfFitBeats(const FitBeats& beats);

/// "YYYY-MM-DDTHH:MM:SSZ" of FIT seconds.
std::string FitTimeText(std::uint32_t fitSeconds);

}  // namespace kest
