// Feeds arbitrary bytes to the record reader. A clean read or an RRReadError is fine; anything
// else (a sanitizer report, another exception, a broken promise of the result) is a crash.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/reading/reading_messages.h"
#include "core/reading/rr_reader.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// Whether a text is valid UTF-8: what the reader hands out goes to terminals, dialogs and JSON.
bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            return false;
        }
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += n;
    }
    return true;
}

struct Outcome {
    bool ok = false;
    kest::RRSeries series;
    std::string error;
    kest::ReadErrorKind kind = kest::ReadErrorKind::NoValues;
};

Outcome Read(std::string_view text, const kest::ReadOptions& options) {
    Outcome o;
    try {
        o.series = kest::ReadRRText(text, "fuzz.txt", options);
        o.ok = true;
    } catch (const kest::RRReadError& e) {
        o.kind = e.problem().kind;
        Check(ValidUtf8(e.what()));
        Check(ValidUtf8(e.text()));
        o.error = e.message();
        return o;
    }
    const kest::RRSeries& s = o.series;
    Check(!s.intervals.empty() && s.lines.size() == s.intervals.size());
    for (const double v : s.intervals) {
        Check(std::isfinite(v) && v > 0);
    }
    Check(s.unit != kest::RRUnit::Auto);
    Check(s.warnings.size() <= kest::kMaxWarnings && s.warnings.size() <= s.warningCount);
    Check(s.headers.size() <= kest::kMaxHeaderTexts && s.headers.size() <= s.headerLines);
    for (const std::string& h : s.headers) {
        Check(ValidUtf8(h));
    }
    Check(ValidUtf8(s.columnName));
    Check(s.firstDataLine >= 1 && s.firstDataLine <= s.lastDataLine && s.lastDataLine <= s.lineCount);
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        Check(s.lines[i] >= s.firstDataLine && s.lines[i] <= s.lastDataLine && (i == 0 || s.lines[i] >= s.lines[i - 1]));
    }
    for (std::size_t g = 0; g < s.gaps.size(); ++g) {
        const kest::RecordGap& gap = s.gaps[g];
        if (gap.pause) {
            // A value no heartbeat has, left out: before the first interval, between two or after the last.
            Check(gap.before <= s.intervals.size() && gap.line >= s.firstDataLine && gap.line <= s.lastDataLine);
            Check((gap.before == 0 || s.lines[gap.before - 1] <= gap.line) &&
                  (gap.before == s.intervals.size() || gap.line <= s.lines[gap.before]));
        } else {
            Check(gap.before >= 1 && gap.before < s.intervals.size() && gap.line == s.lines[gap.before]);
        }
        Check(gap.seconds > kest::kGapSeconds && (g == 0 || gap.before > s.gaps[g - 1].before));
    }
    for (const kest::ReadNote& n : s.notes) {
        Check(ValidUtf8(kest::ReadNoteText(n)));
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using kest::RRUnit;
    // Forced, so that the range rule (which depends on the unit) refuses nothing.
    const auto forced = [](RRUnit unit) {
        kest::ReadOptions o;
        o.unit = unit;
        o.force = true;
        return o;
    };
    const Outcome automatic = Read(text, forced(RRUnit::Auto));
    const Outcome ms = Read(text, forced(RRUnit::Milliseconds));
    const Outcome s = Read(text, forced(RRUnit::Seconds));
    const Outcome us = Read(text, forced(RRUnit::Microseconds));
    Read(text, {});
    Read(text, {.unit = RRUnit::Auto, .column = 2});
    Read(text, {.decimalComma = true});
    Read(text, {.input = kest::InputKind::BeatTimes});
    Read(text, {.input = kest::InputKind::Peaks, .sampleRate = 500});

    // The unit changes the values only by the factor 1000 (exactly in decimal, so to within
    // rounding here), and nothing else; only seconds can overflow where ms did not.
    // A comma between digits groups thousands only among whole ms values, so it refuses a record
    // read in ms that the same text in seconds (a decimal comma) does not.
    const auto grouping = [](const Outcome& o) { return !o.ok && o.kind == kest::ReadErrorKind::GroupingComma; };
    Check(automatic.ok == ms.ok || (!automatic.ok && automatic.error.find("in ms") != std::string::npos) ||
          grouping(automatic) || grouping(ms));
    if (ms.ok && !s.ok) {
        Check(s.error.find("in ms") != std::string::npos);
    } else {
        Check(ms.ok == s.ok || grouping(ms));
    }
    if (ms.ok && s.ok) {
        Check(ms.series.intervals.size() == s.series.intervals.size());
        for (std::size_t i = 0; i < ms.series.intervals.size(); ++i) {
            const double expected = ms.series.intervals[i] * 1000;
            Check(std::fabs(s.series.intervals[i] - expected) <= 1e-15 * expected ||
                  std::isinf(expected) || ms.series.intervals[i] < DBL_MIN);  // subnormal: few digits
        }
        const auto& a = automatic.series;
        if (a.unit == RRUnit::Microseconds) {  // a header stated µs
            Check(us.ok && a.intervals == us.series.intervals);
        } else {
            Check(a.intervals == (a.unit == RRUnit::Seconds ? s : ms).series.intervals);
        }
    }
    return 0;
}
