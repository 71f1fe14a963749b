#include "analysis.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "class_texts.h"
#include "norms.h"
#include "rr_record.h"
#include "statistics.h"

namespace kest {

namespace {

LevelProfile Levels(const WindowProfile& f) {
    // The lookups compare the factors rounded to double.
    return {NormLevel(kRowMean, static_cast<double>(f.Mean)),
            NormLevel(kRowSDNN, static_cast<double>(f.SDNN)),
            NormLevelReversed(kRowB1, static_cast<double>(f.b1))};
}

}  // namespace

void DetrendWindow(std::span<const double> window, const TrendResult& trend, std::span<double> out) {
    for (std::size_t i = 0; i < window.size(); ++i) {
        Extended p = static_cast<Extended>(static_cast<std::int64_t>(i) + 1) * trend.Slope;
        p = p + trend.Intercept;
        Extended d = window[i] - p;
        d = d + trend.Mean;
        out[i] = static_cast<double>(d);
    }
}

std::size_t WindowCount(std::size_t intervals) {
    return intervals < kWindowLength ? 0 : (intervals - kWindowLength) / kWindowStep + 1;
}

WindowResult AnalyseWindow(std::span<const double> window, std::span<double, kWindowLength> scratch,
                           std::int32_t number) {
    if (window.size() != kWindowLength) {
        throw std::invalid_argument("AnalyseWindow needs exactly 256 intervals");
    }
    DetrendWindow(window, LinearTrend(window), scratch);

    WindowResult r;
    r.number = number;
    r.runs = static_cast<std::uint8_t>(RunsCount(scratch, kStationaritySegments));
    const MeanAndSDResult msd = MeanAndSD(scratch);
    r.factors = {msd.Mean, msd.SD, ARCoefficient(scratch)};

    // A factor without a value (no variation, or a negative variance from rounding) must not be
    // classified: the window gets no class and stays out of the averages.
    r.degenerate = !std::isfinite(r.factors.Mean) || !std::isfinite(r.factors.SDNN) ||
                   !std::isfinite(r.factors.b1);
    if (!r.degenerate) {
        r.levels = Levels(r.factors);
        r.functionalClass = DecideClass(r.levels.nMean, r.levels.nSDNN, r.levels.nb1);
        r.score = ProfileScore(r.levels, r.functionalClass);
        r.percent = ClassPercent(r.functionalClass, r.score);
    }
    r.stationary = !r.degenerate && r.runs >= kMinStationaryRuns;
    return r;
}

std::optional<Summary> Summarise(const WindowProfile& sums, std::int32_t count) {
    if (count <= 0) {
        return std::nullopt;
    }
    Summary s;
    s.stationaryCount = count;
    s.averages = {sums.Mean / count, sums.SDNN / count, sums.b1 / count};
    s.levels = Levels(s.averages);
    s.functionalClass = DecideClass(s.levels.nMean, s.levels.nSDNN, s.levels.nb1);
    s.score = ProfileScore(s.levels, s.functionalClass);
    s.percent = static_cast<std::int64_t>(std::nearbyint(ClassPercent(s.functionalClass, s.score)));
    s.remark = ClassRemark(s.functionalClass, s.levels, s.averages.SDNN, s.averages.b1);
    return s;
}

unsigned AvailableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

Analysis AnalyseRecord(std::span<const double> rr, const AnalysisOptions& options) {
    Analysis a;
    a.intervals = rr.size();
    a.durationSeconds = RecordDuration(rr);
    const std::size_t count = WindowCount(rr.size());
    a.windows.resize(count);

    // Windows are independent of each other: each thread fills one contiguous block of results.
    const auto analyseBlock = [rr, windows = std::span<WindowResult>(a.windows)](std::size_t first,
                                                                               std::size_t last) {
        std::array<double, kWindowLength> scratch;
        for (std::size_t w = first; w < last; ++w) {
            windows[w] = AnalyseWindow(rr.subspan(w * kWindowStep, kWindowLength), scratch,
                                       static_cast<std::int32_t>(w + 1));
        }
    };
    const std::size_t wanted = options.threads == 0 ? AvailableCpus() : options.threads;
    const std::size_t threads = std::clamp<std::size_t>(count / kWindowsPerThread, 1, wanted);
    if (threads == 1) {
        analyseBlock(0, count);
    } else {
        const auto blockStart = [&](std::size_t t) { return count * t / threads; };
        std::vector<std::jthread> workers;
        workers.reserve(threads - 1);
        for (std::size_t t = 1; t < threads; ++t) {
            workers.emplace_back(analyseBlock, blockStart(t), blockStart(t + 1));
        }
        analyseBlock(0, blockStart(1));
    }  // the workers join here

    // The sums take the extended factors of the stationary windows, one after another in window
    // order, whichever thread analysed them.
    WindowProfile sums;
    std::int32_t stationary = 0;
    for (const WindowResult& r : a.windows) {
        if (r.stationary) {
            sums.Mean += r.factors.Mean;
            sums.SDNN += r.factors.SDNN;
            sums.b1 += r.factors.b1;
            ++stationary;
        }
    }
    a.summary = Summarise(sums, stationary);
    return a;
}

}  // namespace kest
