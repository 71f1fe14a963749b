#include "core/reading/range_checks.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "core/reading/decimal_value.h"
#include "core/reading/reading_messages.h"
#include "core/reading/record_checks.h"

namespace kest {

void RangeChecks::AddRangeWarning(std::size_t line, double ms) {
    const ReadNote note{.kind = ReadNoteKind::OutsideUsualRange, .line = line, .value = ms};
    series_.warnings.push_back({line, ReadNoteText(note), ms});
}

void RangeChecks::WarnOutsideAndCheck(RRUnit unitRead) {
    RRSeries& s = series_;
    std::size_t outside = 0;
    for (std::size_t i = 0; i < s.intervals.size(); ++i) {
        const double v = s.intervals[i];
        if (v < kUsualMinRR || v > kUsualMaxRR) {
            if (s.warnings.size() < kMaxWarnings) {
                AddRangeWarning(s.lines[i], v);
            }
            ++outside;
        }
    }
    s.warningCount = outside;
    CheckPlausible(outside, s.intervals, unitRead);
}

// A refusal of the values as a whole, naming the column and unit they were read from.
ReadProblem RangeChecks::ValuesProblem(ReadErrorKind kind, RRUnit unitRead) const {
    ReadProblem p = context_.Problem(kind, 0);
    p.unit = unitRead;
    p.column = series_.column;
    p.name = series_.columnName;
    p.value = found_.sampleRate;
    return p;
}

void RangeChecks::CheckPlausible(std::size_t outside, std::span<const double> raw, RRUnit unitRead) {
    RRSeries& s = series_;
    const std::size_t n = s.intervals.size();
    if (outside * 5 <= n) {
        return;
    }
    const LooksLike looks = JudgeValues(raw, unitRead, found_.peaksHinted);
    if (!options_.force) {
        ReadProblem p = ValuesProblem(ReadErrorKind::Implausible, unitRead);
        p.count = outside;
        p.expected = n;
        p.looksLike = looks;
        context_.Fail(std::move(p));
    }
    s.forced = true;
    s.notes.push_back({.kind = ReadNoteKind::Forced, .count = outside, .expected = n, .looksLike = looks});
}

void RangeChecks::CheckNotRising(RRUnit unitRead) const {
    const std::vector<double>& v = series_.intervals;
    if (options_.force || v.size() < kMinRisingRun) {
        return;
    }
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (!(v[i] > v[i - 1])) {
            return;
        }
    }
    ReadProblem p = ValuesProblem(ReadErrorKind::RisingValues, unitRead);
    p.count = v.size();
    p.looksLike = JudgeValues(v, unitRead, found_.peaksHinted);
    context_.Fail(std::move(p));
}

// A stretch of values that lie inside the usual range only a factor 1000 off (ms read as s, or
// s read as ms) is a change of unit inside the record, not artefacts: two records joined.
// Refused unless forced, where the stretch is under half the record (otherwise the whole
// record is in the other unit, which the plausibility rule names).
void RangeChecks::CheckOneUnit(RRUnit unit) const {
    const std::vector<double>& v = series_.intervals;
    if (options_.force || (unit != RRUnit::Milliseconds && unit != RRUnit::Seconds)) {
        return;
    }
    const double factor = unit == RRUnit::Milliseconds ? 1000 : 0.001;
    const auto off = [&](double x) { return x * factor >= kUsualMinRR && x * factor <= kUsualMaxRR; };
    std::size_t start = 0;
    std::size_t offCount = 0;
    std::optional<std::pair<std::size_t, std::size_t>> first;  // start, length
    for (std::size_t i = 0; i <= v.size(); ++i) {
        if (i < v.size() && off(v[i])) {
            continue;
        }
        if (i - start >= kMinRisingRun) {
            offCount += i - start;
            if (!first) {
                first = {start, i - start};
            }
        }
        start = i + 1;
    }
    // Where the stretches are half the record or more, the values may all be in the other unit
    // (the plausibility rule names it), unless the rest holds a stretch in the unit read as well:
    // half in s and half in ms.
    const auto usual = static_cast<std::size_t>(
        std::count_if(v.begin(), v.end(), [](double x) { return x >= kUsualMinRR && x <= kUsualMaxRR; }));
    if (!first || (offCount * 2 >= v.size() && usual < kMinRisingRun)) {
        return;
    }
    ReadProblem p = context_.Problem(ReadErrorKind::UnitChanges, series_.lines[first->first]);
    p.count = first->second;
    p.expected = v.size();
    p.lastLine = series_.lines[first->first + first->second - 1];
    p.unit = unit;
    p.looksLike = unit == RRUnit::Milliseconds ? LooksLike::Seconds : LooksLike::Milliseconds;
    p.text = FormatShortest(v[first->first]);
    context_.Fail(std::move(p));
}

void RangeChecks::CheckSecondsAmongMs(RRUnit unit) const {
    const std::vector<double>& v = series_.intervals;
    if (options_.force || unit != RRUnit::Milliseconds) {
        return;
    }
    std::size_t count = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // About 1 ms, written with decimals: "1.012" and "0.812", not "1" or "2".
        if (v[i] >= kUsualMinRR / 1000 && v[i] <= kUsualMaxRR / 1000 && v[i] != std::floor(v[i])) {
            first = count++ == 0 ? i : first;
        }
    }
    if (count == 0) {
        return;
    }
    ReadProblem p = context_.Problem(ReadErrorKind::SecondsAmongMs, series_.lines[first], FormatShortest(v[first]));
    p.count = count;
    context_.Fail(std::move(p));
}

void RangeChecks::CheckPossible() const {
    if (options_.force) {
        return;
    }
    const std::vector<double>& v = series_.intervals;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] > kMaxPause) {
            ReadProblem p = context_.Problem(ReadErrorKind::ImpossibleInterval, series_.lines[i], FormatShortest(v[i]));
            p.value = v[i];
            context_.Fail(std::move(p));
        }
    }
}

}  // namespace kest
