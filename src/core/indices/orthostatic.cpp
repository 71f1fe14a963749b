#include "core/indices/orthostatic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/base/extended.h"
#include "core/record/segment.h"

namespace kest {
namespace {

constexpr double kMsPerMinute = 60000;
constexpr double kMaxHrSeconds = 30;     // the first 30 s after standing
constexpr double kLastSeconds = 30;      // the rate of the last 30 s standing
constexpr double kSustainedSeconds = 60; // the stretch a sustained rise is averaged over
constexpr double kSustainedWithin = 600; // within 10 minutes of standing
constexpr double kSustainedBpm = 30;

// Beat-to-beat heart rate of an interval, bpm.
double Rate(double rrMs) { return kMsPerMinute / rrMs; }

// Mean heart rate of the intervals [first, end): 60000 / their mean, bpm; 0 when there is none.
double MeanRate(std::span<const double> rr, std::size_t first, std::size_t end) {
    if (end <= first) {
        return 0;
    }
    Extended sum = 0;
    for (std::size_t i = first; i < end; ++i) {
        sum += rr[i];
    }
    return static_cast<double>(kMsPerMinute * static_cast<Extended>(end - first) / sum);
}

OrthostaticPhase Phase(std::span<const double> rr, std::span<const RecordGap> gaps, double from, double to) {
    OrthostaticPhase p{from, to, 0, 0};
    const SegmentBounds b = FindSegment(rr, gaps, std::max(0.0, from), to);
    if (!b.problem) {
        p.first = b.first;
        p.end = b.end;
    }
    return p;
}

}  // namespace

std::optional<double> FindStandMoment(std::span<const double> rr, std::span<const RecordGap> gaps) {
    const std::size_t n = rr.size();
    const std::vector<double> starts = IntervalStartsMs(rr, gaps);
    std::vector<double> rate(n);
    for (std::size_t i = 0; i < n; ++i) {
        rate[i] = Rate(rr[i]);
    }
    // Sums of the rates and their squares before each interval, for the baseline's mean and SD.
    std::vector<Extended> sum(n + 1, 0), squares(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        sum[i + 1] = sum[i] + rate[i];
        squares[i + 1] = squares[i] + static_cast<Extended>(rate[i]) * rate[i];
    }
    std::size_t low = 0;  // the first interval of the baseline of interval k
    for (std::size_t k = 1; k + kStandRiseBeats <= n; ++k) {
        const double windowStart = starts[k] - kStandBaselineSeconds * 1000.0;
        while (low < k && starts[low] < windowStart) {
            ++low;
        }
        const std::size_t count = k - low;
        if (count < 2 || starts[k] - starts[low] < kStandMinBaselineSeconds * 1000.0) {
            continue;
        }
        const Extended mean = (sum[k] - sum[low]) / static_cast<Extended>(count);
        const Extended var = std::max<Extended>(
            0, (squares[k] - squares[low] - static_cast<Extended>(count) * mean * mean) / static_cast<Extended>(count - 1));
        const double threshold =
            static_cast<double>(mean + std::max<Extended>(kStandRiseSds * std::sqrt(var), kStandMinRiseBpm));
        bool stays = true;
        for (std::size_t j = k; j < k + kStandRiseBeats && stays; ++j) {
            stays = rate[j] > threshold;
        }
        if (!stays) {
            continue;
        }
        // Back to the start of the rise: the end of the last interval at or below the lying mean.
        for (std::size_t j = k; j-- > low;) {
            if (rate[j] <= static_cast<double>(mean)) {
                return (starts[j] + rr[j]) / 1000.0;
            }
        }
        return starts[k] / 1000.0;
    }
    return std::nullopt;
}

OrthostaticTest EvaluateOrthostatic(std::span<const double> rr, std::span<const RecordGap> gaps,
                                    const OrthostaticOptions& options) {
    OrthostaticTest t;
    const std::size_t n = rr.size();
    const std::vector<double> starts = IntervalStartsMs(rr, gaps);
    const double recordSeconds = n == 0 ? 0 : (starts.back() + rr.back()) / 1000.0;
    if (options.standSeconds) {
        t.standSeconds = *options.standSeconds;
        if (!(t.standSeconds > 0 && t.standSeconds < recordSeconds)) {
            t.problem = OrthostaticProblem::StandOutsideRecord;
            return t;
        }
    } else {
        const std::optional<double> found = FindStandMoment(rr, gaps);
        if (!found) {
            t.problem = OrthostaticProblem::NoClearRise;
            return t;
        }
        t.standSeconds = *found;
        t.standFound = true;
    }
    const double stand = t.standSeconds;
    const double standingFrom = stand + options.transitionSeconds;
    const double standingTo = options.standingSeconds ? standingFrom + *options.standingSeconds
                                                      : std::numeric_limits<double>::infinity();
    t.lying = Phase(rr, gaps, stand - options.lyingSeconds, stand);
    t.transition = Phase(rr, gaps, stand, standingFrom);
    t.standing = Phase(rr, gaps, standingFrom, standingTo);
    t.standing.toSeconds = std::min(standingTo, recordSeconds);
    t.lying.fromSeconds = std::max(0.0, t.lying.fromSeconds);
    if (t.lying.end == t.lying.first) {
        t.problem = OrthostaticProblem::NoLyingPhase;
        return t;
    }
    if (t.standing.end == t.standing.first) {
        t.problem = OrthostaticProblem::NoStandingPhase;
        return t;
    }
    t.lyingHrBpm = MeanRate(rr, t.lying.first, t.lying.end);
    t.standingHrBpm = MeanRate(rr, t.standing.first, t.standing.end);

    // Beat 1 is the first beat after standing: the end of interval `after`.
    const double standMs = stand * 1000.0;
    std::size_t after = 0;
    while (after < n && starts[after] + rr[after] <= standMs) {
        ++after;
    }
    for (std::size_t i = after; i < n && starts[i] + rr[i] <= standMs + kMaxHrSeconds * 1000.0; ++i) {
        if (Rate(rr[i]) > t.maxHrBpm) {
            t.maxHrBpm = Rate(rr[i]);
            t.maxHrAfterSeconds = (starts[i] + rr[i] - standMs) / 1000.0;
        }
    }
    t.hrRiseBpm = t.maxHrBpm - t.lyingHrBpm;
    // Beat b after standing ends interval after + b - 1.
    if (after + 40 <= n) {
        const auto beat = [&](std::size_t b) { return rr.begin() + static_cast<std::ptrdiff_t>(after + b - 1); };
        const double longest = *std::max_element(beat(20), beat(41));
        const double shortest = *std::min_element(beat(5), beat(26));
        t.ratio3015 = longest / shortest;
        // Rounded as the ratio is written with two decimals; the margin keeps 1.035, which is
        // 1.03499... in binary, from rounding down.
        const double rounded = std::round(*t.ratio3015 * 100.0 + 1e-9) / 100.0;
        t.ratio3015Reading = rounded >= 1.04   ? Ratio3015Reading::Normal
                             : rounded >= 1.01 ? Ratio3015Reading::Borderline
                                               : Ratio3015Reading::Abnormal;
    }
    {
        const std::size_t last = t.standing.end - 1;
        const double lastEnd = starts[last] + rr[last];
        std::size_t first = last;
        while (first > t.standing.first && starts[first - 1] + rr[first - 1] > lastEnd - kLastSeconds * 1000.0) {
            --first;
        }
        t.hrLast30sBpm = MeanRate(rr, first, last + 1);
    }
    // A sustained rise: the mean rate of the 60 s ending at some beat, within the standing phase and
    // 10 minutes of standing.
    std::size_t low = t.standing.first;
    for (std::size_t i = t.standing.first; i < t.standing.end; ++i) {
        const double end = starts[i] + rr[i];
        if (end > standMs + kSustainedWithin * 1000.0) {
            break;
        }
        while (low < i && starts[low] < end - kSustainedSeconds * 1000.0) {
            ++low;
        }
        if (end - starts[t.standing.first] >= kSustainedSeconds * 1000.0 &&
            MeanRate(rr, low, i + 1) >= t.lyingHrBpm + kSustainedBpm) {
            t.sustainedRise30Bpm = true;
            break;
        }
    }
    return t;
}

}  // namespace kest
