#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/base/extended.h"
#include "core/model/classes.h"
#include "core/model/statistics.h"

namespace kest {

/// Intervals per analysis window.
inline constexpr std::size_t kWindowLength = 256;
/// Intervals between the starts of consecutive windows.
inline constexpr std::size_t kWindowStep = 10;
/// Segments of the stationarity test.
inline constexpr std::int32_t kStationaritySegments = 16;
/// Least runs count of a stationary window.
inline constexpr std::int32_t kMinStationaryRuns = 5;

/// The three factors of the model: Mean (ms), SDNN (ms), b1 (no unit); also their sums and averages.
struct WindowProfile {
    Extended Mean = 0;
    Extended SDNN = 0;
    Extended b1 = 0;
};

/// Everything the analysis finds in one window.
struct WindowResult {
    std::int32_t number = 0;     ///< 1-based window number
    std::uint8_t runs = 0;       ///< runs count of the stationarity test, 2..16
    bool degenerate = false;     ///< a factor is undefined (e.g. all values equal): no class
    bool stationary = false;     ///< runs >= 5, not degenerate, no gap: counted in the averages
    bool spansGap = false;       ///< the window holds a gap of the recording: not averaged
    WindowProfile factors;       ///< of the detrended window
    LevelProfile levels;         ///< 1..9 each; all 0 when degenerate
    std::uint8_t functionalClass = 0;  ///< 1..8; 0 when degenerate
    std::uint8_t score = 0;      ///< expression score
    Extended percent = 0;        ///< score*100 / MaxClassScore[class]
};

/// The classification of the averages over the stationary windows.
struct Summary {
    std::int32_t stationaryCount = 0;
    WindowProfile averages;
    LevelProfile levels;
    std::uint8_t functionalClass = 0;
    std::uint8_t score = 0;
    std::int64_t percent = 0;  ///< rounded to the nearest integer, halves to even
    std::optional<std::string_view> remark;
};

/// The whole analysis of one record.
struct Analysis {
    std::size_t intervals = 0;    ///< number of RR intervals in the record
    double durationSeconds = 0;   ///< RecordDuration of the record, s
    std::vector<WindowResult> windows;
    std::optional<Summary> summary;  ///< none when no window is stationary
};

/// Number of windows in a record of n intervals: (n - 256) div 10 + 1, or 0 below 256.
std::size_t WindowCount(std::size_t intervals);

/// Removes the linear trend of `window` (ms) into `out`, keeping the window's mean level:
/// out[i] = x[i] - (Slope*(i+1) + Intercept) + Mean, evaluated in extended, stored as double.
void DetrendWindow(std::span<const double> window, const TrendResult& trend, std::span<double> out);

/// Analyses one window of exactly 256 intervals (ms); `scratch` holds the detrended copy.
WindowResult AnalyseWindow(std::span<const double> window, std::span<double, kWindowLength> scratch,
                           std::int32_t number);

/// Classifies the averages of the sums over `count` stationary windows; nullopt when count is 0.
std::optional<Summary> Summarise(const WindowProfile& sums, std::int32_t count);

/// Summarise() of the stationary ones among `windows`: their extended factors summed one after
/// another in window order.
std::optional<Summary> SummariseStationary(std::span<const WindowResult> windows);

/// Called for each block of windows, on the thread that analysed it, as soon as the block is done:
/// the blocks are numbered 0..blocks-1 in window order and together hold every window once. Lets a
/// front end format the results of a long record on the same threads.
using WindowBlockHook =
    std::function<void(std::size_t block, std::size_t blocks, std::span<const WindowResult> windows)>;

/// Called once with the record's duration (Analysis::durationSeconds) as soon as it is known, on
/// the thread that computed it, maybe while blocks are being analysed: lets a front end that
/// writes the blocks as they come write what goes before them.
using DurationHook = std::function<void(double seconds)>;

/// How AnalyseRecord spreads the windows of a record over threads.
struct AnalysisOptions {
    /// Worker threads: 1 analyses in the calling thread, 0 takes one per CPU the process may run on.
    unsigned threads = 0;
    /// Gaps in the recording, each as the index of the first interval after it, ascending. A
    /// window holding one is marked (WindowResult::spansGap) and kept out of the averages.
    std::span<const std::size_t> gaps{};
    /// RecordDuration of the record when it is known already (computed alongside other work): it
    /// is taken as it is, and given to the duration hook before any window is analysed.
    std::optional<double> durationSeconds{};
    /// Room for the window results set up ahead (WindowCount(intervals) default results, made
    /// on another thread while this one did other work): taken when its size fits, else ignored.
    std::vector<WindowResult>* results = nullptr;
};

/// Fewest windows per worker thread: below this a thread costs more to start than it saves.
inline constexpr std::size_t kWindowsPerThread = 128;

/// Windows per block: the threads take a record's windows a block at a time, each the next block
/// not yet taken, so that a thread slowed down by other work on its CPU takes fewer.
inline constexpr std::size_t kWindowsPerBlock = 64;

/// Number of blocks of `windows` windows (the last one may be shorter).
std::size_t WindowBlockCount(std::size_t windows);

/// Number of windows of a record of `intervals` intervals that AnalyseRecord marks as spanning one
/// of `gaps` (AnalysisOptions::gaps), known before the windows are analysed.
std::size_t GapWindowCount(std::size_t intervals, std::span<const std::size_t> gaps);

/// Analyses a whole record of RR intervals (ms): every window, then the summary. Long records are
/// analysed on several threads; the results are the same, bit for bit, as with threads = 1, also
/// when fewer threads can be started than asked for (the others take their blocks). An exception
/// on a worker (std::bad_alloc from `onBlock`, say) is rethrown here.
/// `onBlock`, if given, sees each block of windows once, WindowBlockCount(windows) blocks of
/// kWindowsPerBlock windows in all, on whichever thread analysed it, in no fixed order;
/// `onDuration`, if given, sees the duration once.
Analysis AnalyseRecord(std::span<const double> rr, const AnalysisOptions& options = {},
                       const WindowBlockHook& onBlock = {}, const DurationHook& onDuration = {});

}  // namespace kest
