/*
 * Computes, for each examination, the logarithm of its RMSSD, a rolling mean over seven days and a
 * usual range from earlier days, and converts date text to the day numbers these windows count in.
 * ComputeHistory fills every logarithm first, then passes Spread a test that picks the points of
 * each window. The points need no order, since each window scans them all; the work therefore
 * grows with the square of their number.
 */
#include "core/store/history.h"

#include <chrono>
#include <cmath>
#include <charconv>

#include "core/base/extended.h"

namespace kest {

namespace {

struct MeanSd {
    std::size_t n = 0;
    double mean = 0;
    double sd = 0;  ///< n - 1 in the denominator; 0 when n < 2
};

// In extended, so that the mean and the spread of a few dozen logarithms lose nothing.
template <class Take>
MeanSd Spread(std::span<const HistoryValues> values, std::span<const HistoryPoint> points, Take take) {
    // The test `take` gets an index, so values and points must run in parallel. Points without a
    // logarithm are skipped and do not count towards n.
    Extended sum = 0;
    std::size_t n = 0;
    for (std::size_t j = 0; j < points.size(); ++j) {
        if (take(j) && values[j].lnRmssd) {
            sum += *values[j].lnRmssd;
            ++n;
        }
    }
    MeanSd r;
    r.n = n;
    // Leaves before the division by n; callers look at n before they use the mean.
    if (n == 0) return r;
    const Extended mean = sum / static_cast<Extended>(n);
    Extended squares = 0;
    for (std::size_t j = 0; j < points.size(); ++j) {
        if (take(j) && values[j].lnRmssd) {
            const Extended d = *values[j].lnRmssd - mean;
            squares += d * d;
        }
    }
    r.mean = static_cast<double>(mean);
    r.sd = n > 1 ? static_cast<double>(std::sqrt(squares / static_cast<Extended>(n - 1))) : 0;
    return r;
}

}  // namespace

std::vector<HistoryValues> ComputeHistory(std::span<const HistoryPoint> points, const UsualRange& usual) {
    std::vector<HistoryValues> out(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A zero, negative or infinite RMSSD has no usable logarithm. Its point stays empty and
        // drops out of all the means.
        if (points[i].rmssdMs && *points[i].rmssdMs > 0 && std::isfinite(*points[i].rmssdMs)) {
            out[i].lnRmssd = std::log(*points[i].rmssdMs);
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const HistoryPoint& p = points[i];
        const auto same = [&](std::size_t j) { return points[j].conditions == p.conditions; };
        // The examination's own day is included: for day 100 the window is days 94 to 100. Several
        // examinations on one day each count.
        const MeanSd week = Spread(out, points, [&](std::size_t j) {
            return same(j) && points[j].day <= p.day && points[j].day >= p.day - 6;
        });
        HistoryValues& v = out[i];
        if (week.n > 0) v.lnRmssd7d = week.mean;
        // A mean of zero, which an RMSSD of 1 ms gives, would divide by zero. With mean 4.0 and SD
        // 0.08 the result is 2 percent.
        if (week.n >= kRollingCvMinimum && week.mean != 0) v.lnRmssd7dCv = week.sd / week.mean * 100;
        // Ends the day before, so neither this examination nor another of the same day shifts the
        // range it is judged by. With 60 days, day 100 uses days 40 to 99.
        const MeanSd before = Spread(out, points, [&](std::size_t j) {
            return same(j) && points[j].day < p.day && points[j].day >= p.day - usual.days;
        });
        if (before.n >= kUsualMinimum) {
            // With mean 4.0, SD 0.2 and a half-width of 0.5 SD the range is 3.9 to 4.1.
            v.usualLow = before.mean - usual.sd * before.sd;
            v.usualHigh = before.mean + usual.sd * before.sd;
            if (v.lnRmssd7d) {
                // The rolling mean is compared, not the single examination, and a value exactly on
                // a bound is still inside.
                v.outside = *v.lnRmssd7d < *v.usualLow ? Outside::Low : *v.lnRmssd7d > *v.usualHigh ? Outside::High : Outside::No;
            }
        }
    }
    return out;
}

std::optional<std::int32_t> CivilDay(std::string_view text) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Accepts digits only, so a sign or a space inside a field is refused.
    const auto number = [&](std::size_t at, std::size_t len) -> std::optional<int> {
        int v = 0;
        for (std::size_t k = at; k < at + len; ++k) {
            if (text[k] < '0' || text[k] > '9') return std::nullopt;
            v = v * 10 + (text[k] - '0');
        }
        return v;
    };
    const auto y = number(0, 4);
    const auto m = number(5, 2);
    const auto d = number(8, 2);
    if (!y || !m || !d) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*y), std::chrono::month(static_cast<unsigned>(*m)),
                                           std::chrono::day(static_cast<unsigned>(*d))};
    // Rejects dates such as month 13 or 30 February before the conversion to days; 1970-01-02
    // gives 1.
    if (!date.ok()) return std::nullopt;
    return static_cast<std::int32_t>(std::chrono::sys_days(date).time_since_epoch().count());
}

}  // namespace kest
