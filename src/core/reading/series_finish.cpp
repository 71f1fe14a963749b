#include "core/reading/series_finish.h"

#include <algorithm>
#include <cmath>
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
    if (found_.rowOrder) {
        CheckColumnsAlike();
    }
    NoteSkippedLines();
    NoteOtherRowTypes();
    if (options_.input == InputKind::Intervals) {
        FinishIntervals();
    } else {
        BeatSeries(context_, series_, run_.scaled, found_).Finish();
        checks_.WarnOutsideAndCheck(RRUnit::Milliseconds);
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
    if (unit == RRUnit::Seconds) {
        ScaleSecondsToMs(series_, run_.scaled, context_);
    }
    checks_.CheckPossible();
    s.warningCount = w.count;
    s.warnings.reserve(w.first.size());
    for (const WarningList::Entry& p : w.first) {
        checks_.AddRangeWarning(p.line, s.intervals[p.index]);
    }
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

// The gaps that the time column shows, each a note; the column is judged against the intervals.
void SeriesFinish::FinishGaps() {
    RRSeries& s = series_;
    if (found_.timeColumn == 0 || options_.input != InputKind::Intervals) {
        return;
    }
    if (!run_.timesOk) {
        Note({.kind = ReadNoteKind::TimeColumnNotRead, .line = run_.badTimeLine, .column = found_.timeColumn,
              .text = run_.badTimeText});
        return;
    }
    const RRUnit unit = run_.clockTimes && found_.timeUnit == RRUnit::Auto ? RRUnit::Seconds : found_.timeUnit;
    std::vector<double>& times = run_.times;
    const std::optional<double> scale = times.size() == s.intervals.size()
                                            ? TimeScaleToMs(times, s.intervals, unit)
                                            : std::nullopt;
    if (!scale) {
        Note({.kind = ReadNoteKind::TimeColumnNotRead, .line = s.firstDataLine, .column = found_.timeColumn});
        return;
    }
    for (double& t : times) {
        t *= *scale;
    }
    s.gaps = FindGaps(times, s.intervals, s.lines);
    for (const RecordGap& g : s.gaps) {
        Note({.kind = ReadNoteKind::Gap, .line = g.line, .count = g.before, .value = g.seconds});
    }
}

}  // namespace kest
