#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kest {

/// One examination as the history sees it.
struct HistoryPoint {
    std::int32_t day = 0;  ///< calendar day of the recording, days since 1970-01-01
    std::string conditions;
    std::optional<double> rmssdMs;  ///< none when undefined
};

/// Where ln_rmssd_7d lies against the usual range.
enum class Outside : std::uint8_t { No, Low, High };

/// The history's values of one examination (each empty when it cannot be computed).
struct HistoryValues {
    std::optional<double> lnRmssd;      ///< ln(RMSSD in ms)
    std::optional<double> lnRmssd7d;    ///< mean ln_rmssd, same conditions, days d-6..d
    std::optional<double> lnRmssd7dCv;  ///< SD(n-1) / mean x 100 of those, n >= 2
    std::optional<double> usualLow;     ///< mean - k SD(n-1), same conditions, days d-N..d-1, n >= 5
    std::optional<double> usualHigh;    ///< mean + k SD(n-1)
    Outside outside = Outside::No;
};

/// How the usual range is taken.
struct UsualRange {
    int days = 60;       ///< days before the examination's day
    double sd = 0.5;     ///< half-width in SDs (the smallest worthwhile change)
};

/// Fewest examinations for the usual range, and for the rolling CV.
inline constexpr std::size_t kUsualMinimum = 5;
inline constexpr std::size_t kRollingCvMinimum = 2;

/// The history values of each point (in any order), each from the points of its own conditions:
/// the 7-day rolling mean of ln RMSSD and its CV (Plews et al. 2014, Int J Sports Physiol Perform
/// 9:783-790; Flatt & Esco 2015, Int J Sports Physiol Perform 10:994-1000) and the usual range
/// (mean ± k SD, the smallest worthwhile change). Definitions: docs/store.md.
std::vector<HistoryValues> ComputeHistory(std::span<const HistoryPoint> points, const UsualRange& usual = {});

/// Days since 1970-01-01 of "YYYY-MM-DD" (the first ten characters of `text`); nullopt when it
/// is not a valid date of the Gregorian calendar.
std::optional<std::int32_t> CivilDay(std::string_view text);

}  // namespace kest
