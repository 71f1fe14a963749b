#include "core/reading/series_finish.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/extended.h"
#include "core/reading/beat_series.h"
#include "core/reading/decimal_value.h"
#include "core/reading/event_log.h"
#include "core/reading/record_checks.h"

namespace kest {

void SeriesFinish::Run(std::size_t lineCount) {
    TakeValues(lineCount);
    CheckSomeValues();
    CheckCommaDecided();
    if (found_.rowOrder && !TakeTimeAndIntervals()) {
        CheckColumnsAlike();
    }
    CheckZeroFirst();
    NoteSkippedLines();
    NoteOtherRowTypes();
    if (options_.input == InputKind::Intervals) {
        FinishIntervals();
    } else {
        BeatSeries(context_, series_, run_.scaled, found_).Finish();
        checks_.WarnOutsideAndCheck(RRUnit::Milliseconds);
        checks_.CheckPossible();
        TakePauses();
    }
    FinishGaps();
}

// The run's values and counts become the series'.
void SeriesFinish::TakeValues(std::size_t lineCount) {
    RRSeries& s = series_;
    s.lineCount = lineCount;
    s.intervals = std::move(run_.values);
    s.lines = std::move(run_.lines);
    s.emptyLines += run_.emptyLines;
    s.commentLines += run_.commentLines;
    s.decimalComma = run_.commaValues != 0;
    s.lastDataLine = s.lines.empty() ? 0 : s.lines.back();
}

void SeriesFinish::CheckSomeValues() const {
    RRSeries& s = series_;
    if (s.intervals.empty()) {
        ReadProblem p = context_.Problem(ReadErrorKind::NoValues, 0);
        p.count = s.headerLines;
        p.text = s.headers.empty() ? std::string() : s.headers.front();  // already made safe
        context_.Fail(std::move(p));
    }
    if (s.firstDataLine == 0) {
        s.firstDataLine = s.lines.front();  // an HRM file's first line of [HRData] data
    }
}

// A lone "digits,digits" on every line is both a decimal comma and two fields.
void SeriesFinish::CheckCommaDecided() const {
    if (found_.commaUndecided && run_.commaValues == series_.intervals.size()) {
        ReadProblem p = context_.Problem(ReadErrorKind::AmbiguousComma, series_.firstDataLine);
        p.text = found_.firstDataText;
        context_.Fail(std::move(p));
    }
}

// Numbers read in row order must be one series. A table of a few columns that differ in kind
// (a beat number or time beside RR, RR beside heart rate) is not: it is refused, naming the
// column that looks like RR. Under a one-name header such a table does not fit the header.
void SeriesFinish::CheckColumnsAlike() const {
    const std::optional<ColumnsDiffer> d = TableColumnsDiffer(series_.intervals, series_.lines);
    if (!d) {
        return;
    }
    const std::size_t lone = found_.loneHeaderLine;
    ReadProblem p = context_.Problem(lone != 0 ? ReadErrorKind::RowDoesNotFitHeader : ReadErrorKind::ColumnsDiffer,
                                     series_.firstDataLine);
    p.text = found_.firstDataText;  // already made safe
    p.count = d->fields;
    p.column = d->risingColumn;
    p.firstLine = d->lowColumn;
    p.lastLine = d->highColumn;
    p.value = d->lowMedian;
    p.otherValue = d->highMedian;
    p.otherLine = lone;
    if (lone != 0) {
        p.expected = 1;
        p.column = d->rrColumn;
    } else {
        p.expected = d->rrColumn;
    }
    context_.Fail(std::move(p));
}

// Two numbers a line, of which the first rises by the second: a beat time and its interval on
// each line, not one series in row order. The intervals become the values, the times their time
// column (whose gaps FinishGaps finds), with a note; a first time of 0 is no zero interval.
bool SeriesFinish::TakeTimeAndIntervals() {
    RRSeries& s = series_;
    if (options_.input != InputKind::Intervals || !TimeAndIntervalPairs(s.intervals, s.lines)) {
        return false;
    }
    const std::size_t rows = s.intervals.size() / 2;
    // The second value of each line, with what the run kept of it under its new index.
    std::vector<ScaledValue> scaled;
    for (const ScaledValue& v : run_.scaled) {
        if (v.index % 2 == 1) {
            scaled.push_back({v.index / 2, v.line, v.ms});
        }
    }
    ValueRun& r = run_;
    r.times.assign(rows, 0);
    r.timesOk = true;
    r.clockTimes = false;
    r.belowTen = 0;
    r.maxBelowTen = 0;
    r.minFromTen = std::numeric_limits<double>::infinity();
    r.msWarnings = {};
    r.secondsWarnings = {};
    std::size_t next = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        r.times[k] = s.intervals[2 * k];
        const double v = s.intervals[2 * k + 1];
        const std::size_t line = s.lines[2 * k + 1];
        s.intervals[k] = v;
        s.lines[k] = static_cast<std::uint32_t>(line);
        if (v < 10) {
            ++r.belowTen;
            r.maxBelowTen = std::max(r.maxBelowTen, v);
        } else {
            r.minFromTen = std::min(r.minFromTen, v);
        }
        if (found_.unit != RRUnit::Seconds && (v < kUsualMinRR || v > kUsualMaxRR)) {
            r.msWarnings.Add(line, k);
        }
        // In s as the run tests it: the exact ms of a value scaled from its text, else the value.
        const bool fromText = next < scaled.size() && scaled[next].index == k;
        const double ms = fromText ? scaled[next++].ms : 0;
        const bool outside = fromText ? ms < kUsualMinRR || ms > kUsualMaxRR
                                      : v < kUsualMinRR / 1000 || v > kUsualMaxRR / 1000;
        if (found_.unit != RRUnit::Milliseconds && outside) {
            r.secondsWarnings.Add(line, k);
        }
    }
    r.scaled = std::move(scaled);
    s.intervals.resize(rows);
    s.lines.resize(rows);
    run_.zeroFirst.reset();  // the first time
    found_.rowOrder = false;
    found_.column = 2;
    found_.timeColumn = 1;
    found_.timeUnit = RRUnit::Auto;
    s.rowOrder = false;
    s.column = 2;
    s.timeColumn = 1;
    std::erase_if(s.notes, [](const ReadNote& n) { return n.kind == ReadNoteKind::RowOrder; });
    Note({.kind = ReadNoteKind::TimeAndIntervals, .line = s.firstDataLine, .column = 2, .count = 1});
    return true;
}

// A first value of 0 is no interval. Where the values rise throughout, they are beat times or
// peak positions, and the refusal says so; otherwise the 0 is refused with its line.
void SeriesFinish::CheckZeroFirst() const {
    if (!run_.zeroFirst) {
        return;
    }
    if (options_.input == InputKind::Intervals && !found_.rowOrder) {
        const RRUnit unit =
            found_.unit != RRUnit::Auto ? found_.unit : MedianBelowTen() ? RRUnit::Seconds : RRUnit::Milliseconds;
        checks_.CheckNotRising(unit);
    }
    throw RRReadError(std::string(context_.source()), *run_.zeroFirst);
}

// Text lines among the data and rows without their RR value were left out: each is a note.
void SeriesFinish::NoteSkippedLines() {
    for (const ValueRun::SkippedLine& l : run_.skipped) {
        Note({.kind = l.kind, .line = l.line, .column = found_.column, .text = l.text});
    }
    if (run_.skippedCount > run_.skipped.size()) {
        Note({.kind = ReadNoteKind::TextLineSkipped, .count = run_.skippedCount - run_.skipped.size()});
    }
}

// The rows of an event log of other types than the one read: a note of each type and its rows,
// unless another type names beat intervals too, which the user must choose between.
void SeriesFinish::NoteOtherRowTypes() {
    if (found_.typeColumn == 0 || run_.otherTypeRows == 0) {
        return;
    }
    std::string types;
    std::string beatTypes;
    for (const ValueRun::TypeCount& t : run_.otherTypes) {
        const std::string item = t.type + " (" + std::to_string(t.rows) + ")";
        types += (types.empty() ? "" : ", ") + item;
        if (IsBeatType(t.type)) {
            beatTypes += ", " + item;
        }
    }
    if (!beatTypes.empty() && options_.rowType.empty()) {
        const std::size_t rows = series_.intervals.size();
        ReadProblem p = context_.Problem(ReadErrorKind::SeveralRowTypes, 0,
                                         found_.rowType + " (" + std::to_string(rows) + ")" + beatTypes);
        p.column = found_.typeColumn;
        context_.Fail(std::move(p));
    }
    Note({.kind = ReadNoteKind::RowTypesSkipped, .column = found_.typeColumn, .count = run_.otherTypeRows,
          .expected = run_.otherTypes.size(), .text = types});
}

void SeriesFinish::FinishIntervals() {
    RRSeries& s = series_;
    RRUnit unit = found_.unit;
    s.unitDetected = options_.unit == RRUnit::Auto;
    if (unit == RRUnit::Auto) {
        unit = MedianBelowTen() ? RRUnit::Seconds : RRUnit::Milliseconds;
        if (unit == RRUnit::Seconds) {
            Note({.kind = ReadNoteKind::UnitFromMedian});
        }
    }
    s.unit = unit;
    DropFiller(unit);
    if (unit == RRUnit::Microseconds) {
        FinishMicroseconds();
        return;
    }
    const WarningList& w = unit == RRUnit::Seconds ? run_.secondsWarnings : run_.msWarnings;
    checks_.CheckNotRising(unit);
    CheckGroupingComma(unit);
    checks_.CheckOneUnit(unit);
    checks_.CheckPlausible(w.count, s.intervals, unit);
    checks_.CheckSecondsAmongMs(unit);
    if (unit == RRUnit::Seconds) {
        ScaleSecondsToMs(series_, run_.scaled, context_);
    }
    checks_.CheckPossible();
    s.warningCount = w.count;
    s.warnings.reserve(w.first.size());
    for (const WarningList::Entry& p : w.first) {
        checks_.AddRangeWarning(p.line, s.intervals[p.index]);
    }
    TakePauses();
}

// A run of one value outside the usual range (in `unit`, and in the other units too) repeated at
// the end of the record is a device's filler: left out, with a note, with the warnings of its
// values. A record of nothing but that value is left to the checks.
void SeriesFinish::DropFiller(RRUnit unit) {
    RRSeries& s = series_;
    std::vector<double>& v = s.intervals;
    if (v.empty()) {
        return;
    }
    const double last = v.back();
    const bool outside = unit == RRUnit::Seconds        ? last < kUsualMinRR / 1000 || last > kUsualMaxRR / 1000
                         : unit == RRUnit::Microseconds ? last < kUsualMinRR * 1000 || last > kUsualMaxRR * 1000
                                                        : last < kUsualMinRR || last > kUsualMaxRR;
    // A value in the usual range in another unit (0.812 among ms) is a change of unit, which
    // the checks name.
    const double ms = unit == RRUnit::Seconds ? last * 1000 : unit == RRUnit::Microseconds ? last / 1000 : last;
    const auto usual = [](double x) { return x >= kUsualMinRR && x <= kUsualMaxRR; };
    if (usual(ms * 1000) || usual(ms / 1000)) {
        return;
    }
    std::size_t kept = v.size();
    while (kept > 0 && v[kept - 1] == last) {
        --kept;
    }
    const std::size_t run = v.size() - kept;
    if (!outside || run < kMinFillerRun || kept == 0) {
        return;
    }
    Note({.kind = ReadNoteKind::FillerLeftOut, .line = s.lines[kept], .count = run, .value = last, .unit = unit});
    if (run_.times.size() == v.size()) {
        run_.times.resize(kept);
    }
    v.resize(kept);
    s.lines.resize(kept);
    s.lastDataLine = s.lines.back();
    if (unit != RRUnit::Microseconds) {
        WarningList& w = unit == RRUnit::Seconds ? run_.secondsWarnings : run_.msWarnings;
        std::erase_if(w.first, [&](const WarningList::Entry& e) { return e.index >= kept; });
        w.count -= std::min(w.count, run);
    }
}

// Values in µs (--unit us): divided by 1000, then checked as ms.
void SeriesFinish::FinishMicroseconds() {
    checks_.CheckNotRising(RRUnit::Microseconds);
    for (double& v : series_.intervals) {
        v /= 1000;
    }
    checks_.WarnOutsideAndCheck(RRUnit::Microseconds);
    checks_.CheckPossible();
    TakePauses();
}

// "1,012" among whole ms values: a thousands separator, not a decimal comma (1.012 ms).
void SeriesFinish::CheckGroupingComma(RRUnit unit) const {
    if (unit != RRUnit::Milliseconds || options_.decimalComma || run_.groupingLike == 0 ||
        run_.groupingLike != run_.commaValues || run_.commaValues == series_.intervals.size()) {
        return;
    }
    ReadProblem p = context_.Problem(ReadErrorKind::GroupingComma, run_.groupingLine, run_.groupingText);
    p.count = run_.groupingLike;
    context_.Fail(std::move(p));
}

bool SeriesFinish::MedianBelowTen() const {
    const std::size_t n = series_.intervals.size();
    const std::size_t h = n / 2;
    if (n % 2 == 1) {
        return run_.belowTen > h;  // the middle value is below 10
    }
    if (run_.belowTen != h) {
        return run_.belowTen > h;
    }
    // The middle pair straddles 10: their mean, as the median takes it.
    return static_cast<double>((static_cast<Extended>(run_.maxBelowTen) + run_.minFromTen) / 2) < 10;
}

// A value longer than any heartbeat (kMaxPossibleRR; checked and warned of as the others up to
// here) is a pause in the recording, as a device that paused or the time to a list's first beat
// leaves it: it leaves the intervals (and its time, the time column's) and becomes a gap, unless
// forced. A record made mostly of such values has been refused as implausible by now.
void SeriesFinish::TakePauses() {
    RRSeries& s = series_;
    if (options_.force) {
        return;
    }
    const bool withTimes = run_.timesOk && run_.times.size() == s.intervals.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < s.intervals.size(); ++i) {
        const double v = s.intervals[i];
        if (v > kMaxPossibleRR) {
            pauseNotes_.push_back({.kind = ReadNoteKind::Pause, .line = s.lines[i], .count = kept, .value = v / 1000});
            if (!pauses_.empty() && pauses_.back().before == kept) {
                pauses_.back().seconds += v / 1000;  // pauses in a row are one gap
            } else {
                pauses_.push_back({kept, s.lines[i], v / 1000, true});
            }
            continue;
        }
        s.intervals[kept] = v;
        s.lines[kept] = s.lines[i];
        if (withTimes) {
            run_.times[kept] = run_.times[i];
        }
        ++kept;
    }
    if (pauses_.empty()) {
        return;
    }
    s.intervals.resize(kept);
    s.lines.resize(kept);
    if (withTimes) {
        run_.times.resize(kept);
    }
    // Each pause was warned of as outside the usual range: it is a gap instead.
    std::erase_if(s.warnings, [](const ReadWarning& w) { return w.value > kMaxPossibleRR; });
    s.warningCount -= pauseNotes_.size();
}

// The gaps of the record in order, each a note: the pauses, and those that the time column shows.
// Where both show one gap, the pause names it.
void SeriesFinish::FinishGaps() {
    RRSeries& s = series_;
    std::vector<RecordGap> timeGaps = TimeColumnGaps();
    std::size_t t = 0;
    for (const RecordGap& pause : pauses_) {
        for (; t < timeGaps.size() && timeGaps[t].before <= pause.before; ++t) {
            if (timeGaps[t].before < pause.before) {
                s.gaps.push_back(timeGaps[t]);
                Note({.kind = ReadNoteKind::Gap, .line = timeGaps[t].line, .count = timeGaps[t].before,
                      .value = timeGaps[t].seconds});
            }
        }
        s.gaps.push_back(pause);
        for (const ReadNote& n : pauseNotes_) {
            if (n.count == pause.before) {
                Note(n);
            }
        }
    }
    for (; t < timeGaps.size(); ++t) {
        s.gaps.push_back(timeGaps[t]);
        Note({.kind = ReadNoteKind::Gap, .line = timeGaps[t].line, .count = timeGaps[t].before,
              .value = timeGaps[t].seconds});
    }
}

// The gaps that the time column shows; the column is judged against the intervals.
std::vector<RecordGap> SeriesFinish::TimeColumnGaps() {
    RRSeries& s = series_;
    if (found_.timeColumn == 0 || options_.input != InputKind::Intervals) {
        return {};
    }
    if (!run_.timesOk) {
        Note({.kind = ReadNoteKind::TimeColumnNotRead, .line = run_.badTimeLine, .column = found_.timeColumn,
              .text = run_.badTimeText});
        return {};
    }
    const RRUnit unit = run_.clockTimes && found_.timeUnit == RRUnit::Auto ? RRUnit::Seconds : found_.timeUnit;
    std::vector<double>& times = run_.times;
    const std::optional<double> scale = times.size() == s.intervals.size()
                                            ? TimeScaleToMs(times, s.intervals, unit)
                                            : std::nullopt;
    if (!scale) {
        Note({.kind = ReadNoteKind::TimeColumnNotRead, .line = s.firstDataLine, .column = found_.timeColumn});
        return {};
    }
    for (double& t : times) {
        t *= *scale;
    }
    return FindGaps(times, s.intervals, s.lines);
}

}  // namespace kest
