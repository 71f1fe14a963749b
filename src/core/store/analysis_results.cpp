/*
 * Turns a finished analysis into the values an examination stores, and finds the local recording
 * time stated in a record's headers. ResultsOfAnalysis only gathers and converts, apart from the
 * RMSSD, which it computes from the analysed series. RecordedTimeInRecord has one path for each
 * kind of source: HRM text is checked by CivilDay and TimeOfDay and joined as it stands, while
 * wristband seconds go through LocalTimeText and so depend on the computer's time zone. A failed
 * check gives nullopt or a date alone, not an exception.
 */
#include "core/store/analysis_results.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "core/indices/time_domain.h"
#include "core/store/history.h"

namespace kest {

ExamResults ResultsOfAnalysis(const Analysis& analysis, std::span<const double> analysed,
                              const std::optional<HrvIndices>& indices) {
    ExamResults results;
    results.windows = static_cast<std::int64_t>(analysis.windows.size());
    // Counted among the windows above, so it cannot exceed their number.
    results.gapWindows = static_cast<std::int64_t>(std::count_if(
        analysis.windows.begin(), analysis.windows.end(), [](const WindowResult& w) { return w.spansGap; }));
    if (analysis.summary) {
        const Summary& s = *analysis.summary;
        results.summary = StoredSummary{s.stationaryCount, static_cast<double>(s.averages.Mean),
                                        static_cast<double>(s.averages.SDNN), static_cast<double>(s.averages.b1),
                                        s.levels, s.functionalClass, s.score, s.percent};
    }
    results.rmssdMs = ComputeTimeDomain(analysed).rmssd.value;
    results.indices = indices;
    return results;
}

namespace {

// "HH:MM:SS" at the start of `text` as a valid time of day; nullopt otherwise.
std::optional<std::string> TimeOfDay(std::string_view text) {
    // The length test comes first because the checks below read up to text[7]. Longer text is cut:
    // "10:15:30.5" gives "10:15:30".
    if (text.size() < 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    // Gives -1 when either character is not a digit, which the range check below then rejects.
    const auto two = [&](std::size_t at) -> int {
        if (text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9') return -1;
        return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    const int h = two(0), m = two(3), s = two(6);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
    return std::string(text.substr(0, 8));
}

}  // namespace

std::optional<std::string> RecordedTimeInRecord(const RRSeries& s) {
    if (s.format == RecordFormat::PolarHrm) {
        std::string date, start;
        for (const std::string& h : s.headers) {
            if (h.rfind("Date=", 0) == 0) date = h.substr(5);
            if (h.rfind("StartTime=", 0) == 0) start = h.substr(10);
        }
        while (!date.empty() && (date.back() == '\r' || date.back() == ' ')) date.pop_back();
        // After the trailing blanks are gone the date must be eight characters: "20240315" becomes
        // "2024-03-15". CivilDay then refuses letters and impossible days.
        if (date.size() != 8) return std::nullopt;
        const std::string day = date.substr(0, 4) + '-' + date.substr(4, 2) + '-' + date.substr(6, 2);
        if (!CivilDay(day)) return std::nullopt;
        // An unusable start time does not cost the date: "9:05:00" is too short for TimeOfDay, so
        // the day is returned alone.
        if (const std::optional<std::string> time = TimeOfDay(start)) return day + 'T' + *time;
        return day;
    }
    if ((s.format == RecordFormat::WristbandIbi || s.format == RecordFormat::WristbandSignal) && !s.headers.empty()) {
        double seconds = 0;
        const std::string& h = s.headers.front();
        const auto r = std::from_chars(h.data(), h.data() + h.size(), seconds);
        // from_chars stops at the first character that is not part of the number, so text after
        // the seconds is ignored. The bounds drop NaN, zero and negative values, and keep the cast
        // in range and the year at four digits. A fraction of a second is cut off.
        if (r.ec == std::errc{} && seconds > 0 && seconds < 1e11) return LocalTimeText(static_cast<std::time_t>(seconds));
    }
    return std::nullopt;
}

std::string LocalTimeText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    return text;
}

}  // namespace kest
