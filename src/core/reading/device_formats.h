#pragma once

#include <optional>
#include <string_view>

namespace kest {

/// Sections of a Polar HRM file that the reader tells apart.
enum class HrmSection { Params, HRData, Other };

/// The section a line "[Name]" opens in an HRM file; nothing when the line is not a section head.
std::optional<HrmSection> HrmSectionOf(std::string_view line);

/// The value of "Interval=N" in [Params]: the recording interval in s, or kHrmRRInterval when the
/// file holds R-R intervals; nothing when the line is not that key.
std::optional<long> HrmIntervalValue(std::string_view line);

/// The Interval value of an HRM file that holds R-R intervals (in ms, one per line of [HRData]).
inline constexpr long kHrmRRInterval = 238;

/// The first line of a wristband export: its start time in unix seconds, alone (a signal at a
/// rate given on line 2) or followed by ", IBI" (inter-beat intervals: "offset_s, interval_s").
struct WristbandStart {
    double unixSeconds = 0;
    bool intervals = false;  ///< ", IBI" follows
};
std::optional<WristbandStart> WristbandFirstLine(std::string_view line);

/// A line holding one plain number (as the second line of a wristband signal: its sample rate).
std::optional<double> LoneNumber(std::string_view line);

}  // namespace kest
