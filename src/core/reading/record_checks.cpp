#include "core/reading/record_checks.h"

#include <algorithm>
#include <cmath>

namespace kest {

namespace {

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    const std::size_t h = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(h), v.end());
    const double upper = v[h];
    if (v.size() % 2 == 1) {
        return upper;
    }
    return (*std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(h)) + upper) / 2;
}

std::vector<double> Steps(std::span<const double> v) {
    std::vector<double> d;
    d.reserve(v.size());
    for (std::size_t i = 1; i < v.size(); ++i) {
        d.push_back(v[i] - v[i - 1]);
    }
    return d;
}

}  // namespace

LooksLike JudgeValues(std::span<const double> raw, RRUnit unitRead, bool peaksHinted) {
    const std::size_t n = raw.size();
    if (n >= 3) {
        const std::vector<double> steps = Steps(raw);
        const auto rising = static_cast<std::size_t>(std::count_if(steps.begin(), steps.end(), [](double d) { return d > 0; }));
        if (static_cast<double>(rising) >= 0.95 * static_cast<double>(steps.size())) {
            const double step = Median(steps);
            const bool whole = std::all_of(raw.begin(), raw.end(), [](double v) { return v == std::floor(v); });
            if (whole && peaksHinted) {
                return LooksLike::SampleIndices;
            }
            if (step >= 0.2 && step <= 3 && !whole) {
                return LooksLike::BeatTimes;
            }
            return whole ? LooksLike::BeatTimesOrPeaks : LooksLike::BeatTimes;
        }
    }
    const double median = Median(std::vector<double>(raw.begin(), raw.end()));
    const auto within = [&](double lo, double hi) {
        return static_cast<double>(std::count_if(raw.begin(), raw.end(), [&](double v) { return v >= lo && v <= hi; }));
    };
    if (median >= 25 && median <= 250 && within(20, 300) >= 0.8 * static_cast<double>(n)) {
        return LooksLike::HeartRate;
    }
    // Whatever chose the unit (an option, a header, the median), the values' own scale may name a
    // unit that reads them right.
    if (unitRead == RRUnit::Milliseconds && median >= 0.25 && median <= 2.5) {
        return LooksLike::Seconds;
    }
    if (unitRead == RRUnit::Seconds && median >= 250 && median <= 2500) {
        return LooksLike::Milliseconds;
    }
    if (unitRead == RRUnit::Milliseconds && median >= 250000 && median <= 2500000) {
        return LooksLike::Microseconds;
    }
    return LooksLike::Nothing;
}

std::optional<ColumnsDiffer> TableColumnsDiffer(std::span<const double> values,
                                               std::span<const std::uint32_t> lines) {
    const std::size_t n = std::min(values.size(), lines.size());
    if (n == 0) {
        return std::nullopt;
    }
    std::size_t fields = 0;
    while (fields < n && lines[fields] == lines[0]) {
        ++fields;
    }
    if (fields < 2 || fields == n) {
        return std::nullopt;  // one number per line, or one line
    }
    // Column j holds the j-th number of each line; numbers past the first line's count are left out.
    std::vector<std::vector<double>> columns(fields);
    std::size_t rows = 0;
    for (std::size_t i = 0, position = 0; i < n; ++i) {
        position = i > 0 && lines[i] == lines[i - 1] ? position + 1 : 0;
        rows += position == 0 ? 1 : 0;
        if (position < fields) {
            columns[position].push_back(values[i]);
        }
    }
    ColumnsDiffer d;
    d.fields = fields;
    d.rows = rows;
    std::size_t risingCount = 0;
    std::vector<bool> rises(fields, false);
    std::vector<double> medians(fields);
    for (std::size_t j = 0; j < fields; ++j) {
        const std::vector<double>& c = columns[j];
        bool rising = c.size() >= kMinRisingRun;
        for (std::size_t i = 1; rising && i < c.size(); ++i) {
            rising = c[i] > c[i - 1];
        }
        if (rising) {
            rises[j] = true;
            risingCount += 1;
            d.risingColumn = d.risingColumn == 0 ? j + 1 : d.risingColumn;
        }
        medians[j] = Median(c);
    }
    if (risingCount == fields) {
        d.risingColumn = 0;  // every column rises: beat times written several to a line
    }
    const auto [low, high] = std::minmax_element(medians.begin(), medians.end());
    if (*low > 0 && *high >= kColumnScaleFactor * *low) {
        d.lowColumn = static_cast<std::size_t>(low - medians.begin()) + 1;
        d.highColumn = static_cast<std::size_t>(high - medians.begin()) + 1;
        d.lowMedian = *low;
        d.highMedian = *high;
    }
    if (d.risingColumn == 0 && d.lowColumn == 0) {
        return std::nullopt;
    }
    // The RR column: not rising, most of it inside the usual range in ms or in s.
    std::size_t candidates = 0;
    for (std::size_t j = 0; j < fields; ++j) {
        const std::vector<double>& c = columns[j];
        const auto usual = static_cast<std::size_t>(std::count_if(c.begin(), c.end(), [](double v) {
            return (v >= kUsualMinRR && v <= kUsualMaxRR) || (v >= kUsualMinRR / 1000 && v <= kUsualMaxRR / 1000);
        }));
        if ((risingCount == fields || !rises[j]) && usual * 5 > c.size() * 4) {
            ++candidates;
            d.rrColumn = j + 1;
        }
    }
    if (candidates != 1) {
        d.rrColumn = 0;
    }
    return d;
}

namespace {

// The decimals a value was written with, as far as its double shows them (up to 9).
int Decimals(double v) {
    for (int d = 0; d < 9; ++d) {
        const double scale = std::pow(10.0, d);
        if (std::nearbyint(v * scale) / scale == v) {
            return d;
        }
    }
    return 9;
}

}  // namespace

bool TimeAndIntervalPairs(std::span<const double> values, std::span<const std::uint32_t> lines) {
    const std::size_t n = std::min(values.size(), lines.size());
    if (n < 6 || n % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < n; i += 2) {
        if (lines[i] != lines[i + 1] || (i + 2 < n && lines[i + 2] == lines[i + 1])) {
            return false;  // not two numbers on every line
        }
    }
    const std::size_t rows = n / 2;
    const auto time = [&](std::size_t r) { return values[2 * r]; };
    const auto rr = [&](std::size_t r) { return values[2 * r + 1]; };
    int timeDecimals = 0;
    int rrDecimals = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        if (r > 0 && !(time(r) > time(r - 1))) {
            return false;
        }
        if (r < 1000) {
            timeDecimals = std::max(timeDecimals, Decimals(time(r)));
            rrDecimals = std::max(rrDecimals, Decimals(rr(r)));
        }
    }
    std::vector<double> intervals;
    for (std::size_t r = 0; r < rows; ++r) {
        intervals.push_back(rr(r));
    }
    const double typical = Median(std::move(intervals));
    // Each time is off by up to half its last digit, so a step by up to one; the interval by half.
    // Times rounded too coarsely to follow the intervals (beat numbers, whole seconds) do not.
    for (const double factor : {1.0, 1000.0}) {
        const double tolerance = std::pow(10.0, -timeDecimals) * factor + std::pow(10.0, -rrDecimals) / 2;
        if (!(tolerance * 20 <= typical)) {
            continue;
        }
        std::size_t endMatches = 0;
        std::size_t startMatches = 0;
        for (std::size_t r = 1; r < rows; ++r) {
            const double step = (time(r) - time(r - 1)) * factor;
            const double slack = tolerance * (1 + 1e-9) + 1e-12 * std::fabs(step);
            endMatches += std::fabs(step - rr(r)) <= slack ? 1 : 0;
            startMatches += std::fabs(step - rr(r - 1)) <= slack ? 1 : 0;
        }
        if (std::max(endMatches, startMatches) * 10 >= (rows - 1) * 9) {
            return true;
        }
    }
    return false;
}

std::optional<std::size_t> BeatTimesToIntervals(std::vector<double>& times, std::vector<std::uint32_t>& lines) {
    for (std::size_t i = 1; i < times.size(); ++i) {
        if (!(times[i] > times[i - 1])) {
            return i;
        }
    }
    for (std::size_t i = 1; i < times.size(); ++i) {
        times[i - 1] = times[i] - times[i - 1];
        lines[i - 1] = lines[i];
    }
    if (!times.empty()) {
        times.pop_back();
        lines.pop_back();
    }
    return std::nullopt;
}

std::optional<double> TimeScaleToMs(std::span<const double> times, std::span<const double> ms, RRUnit stated) {
    if (stated == RRUnit::Seconds) {
        return 1000.0;
    }
    if (stated == RRUnit::Milliseconds) {
        return 1.0;
    }
    if (stated == RRUnit::Microseconds) {
        return 0.001;
    }
    if (times.size() < 2) {
        return std::nullopt;
    }
    const double ratio = Median(Steps(times)) / Median(std::vector<double>(ms.begin(), ms.end()));
    if (ratio >= 0.0005 && ratio <= 0.002) {
        return 1000.0;
    }
    if (ratio >= 0.5 && ratio <= 2) {
        return 1.0;
    }
    return std::nullopt;
}

std::vector<RecordGap> FindGaps(std::span<const double> timesMs, std::span<const double> ms,
                                std::span<const std::uint32_t> lines) {
    const std::size_t n = std::min(timesMs.size(), ms.size());
    // Which beat the stamps mark: the steps follow the interval after the stamp (the stamp starts
    // it) or the one at the stamp (it ends it). Each step's misfit is capped, so gaps weigh little.
    double startMisfit = 0;
    double endMisfit = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double step = timesMs[i] - timesMs[i - 1];
        startMisfit += std::min(std::fabs(step - ms[i - 1]), 1000.0);
        endMisfit += std::min(std::fabs(step - ms[i]), 1000.0);
    }
    const bool stampEnds = endMisfit <= startMisfit;
    // Stamps in whole seconds (clock times without a fraction) put each step off by up to a second.
    const bool wholeSeconds = std::all_of(timesMs.begin(), timesMs.begin() + static_cast<std::ptrdiff_t>(n),
                                          [](double t) { return std::fmod(t, 1000) == 0; });
    const double longest = kGapSeconds * 1000 + (wholeSeconds ? 1000 : 0);
    std::vector<RecordGap> gaps;
    for (std::size_t i = 1; i < n; ++i) {
        const double missing = timesMs[i] - timesMs[i - 1] - (stampEnds ? ms[i] : ms[i - 1]);
        if (missing > longest) {
            gaps.push_back({i, lines[i], missing / 1000});
        }
    }
    return gaps;
}

}  // namespace kest
