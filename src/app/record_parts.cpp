/*
 * Lets the user pick a stretch of a loaded record and makes a record of it. A choice comes from
 * interval indices or from typed times; both ways count intervals in the list the analysis sees,
 * after any correction or hand edits. The choice is then described as text, kept under a name in a
 * SegmentList, or cut out, CutRecord and LabelOf giving the two arguments of
 * RecordSession::LoadSegment. Its indices fit the session only in the state they were taken from:
 * after a later correction or edit they can point at other beats.
 */
#include "app/record_parts.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/base/number_format.h"
#include "core/record/segment.h"
#include "core/record/time_point.h"

namespace kest::app {

namespace {

QString Count(std::size_t n) { return QString::fromStdString(kest::FormatInt(static_cast<std::int64_t>(n))); }

// The whole record as a series: the values the analysis sees, their file lines (through the
// correction, by the first interval each comes from) and the gaps placed in them.
kest::RRSeries WholeSeries(const RecordSession& whole) {
    // Starting from a copy of the reading keeps its other fields, such as the start time; only
    // intervals, gaps and line numbers are replaced below. A record without a reading starts from
    // an empty series.
    kest::RRSeries series = whole.Reading() ? *whole.Reading() : kest::RRSeries{};
    series.intervals = whole.Intervals();
    series.gaps = whole.AnalysedRecordGaps();
    if (whole.Edits()) {
        series.lines = whole.Edits()->lines;
    } else if (whole.Correction()) {
        // The lines as read are set aside because origin indexes them: the corrected interval i
        // takes the line of the interval origin[i].first. An index past the lines gives 0, which
        // ReadingNotes takes as no line. The move empties only this function's own copy.
        const std::vector<std::uint32_t> read = std::move(series.lines);
        series.lines.clear();
        for (const kest::IntervalOrigin& o : whole.Correction()->origin) {
            series.lines.push_back(o.first < read.size() ? read[o.first] : 0);
        }
    }
    return series;
}

QString ClockText(double secondOfDay) {
    // The remainder wraps a record that runs past midnight: a start at 23:00:00 plus 7200 s is
    // 90000 s, leaves 3600 and reads 01:00:00. Fractions of a second are cut off, not rounded.
    const auto total = static_cast<long long>(std::floor(std::fmod(secondOfDay, kest::kSecondsPerDay)));
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600, 2, 10, QLatin1Char('0'))
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

std::optional<double> StartOfDay(const RecordSession& whole) {
    if (!whole.Reading() || !whole.Reading()->startTime) {
        return std::nullopt;
    }
    return whole.Reading()->startTime->secondOfDay;
}

std::optional<SegmentChoice> ChoiceOfIntervals(const RecordSession& whole, std::size_t first, std::size_t end) {
    const std::vector<double>& rr = whole.Intervals();
    end = std::min(end, rr.size());
    if (first >= end) {
        return std::nullopt;
    }
    const std::vector<double> starts = kest::IntervalStartsMs(rr, whole.AnalysedRecordGaps());
    SegmentChoice c;
    c.first = first;
    c.end = end;
    // The range runs from the start of the first interval to the end of the last one, so a gap
    // after the last is left out. For intervals of 800, 900 and 1000 ms without gaps, [1, 3) gives
    // 0.8 s to 2.7 s.
    c.fromSeconds = starts[first] / 1000.0;
    c.toSeconds = (starts[end - 1] + rr[end - 1]) / 1000.0;
    return c;
}

SegmentChoiceResult ChoiceOfTimes(const RecordSession& whole, const QString& from, const QString& to) {
    SegmentChoiceResult r;
    const std::optional<double> start = StartOfDay(whole);
    // Turns one typed field into seconds from the record's start. On failure it returns nothing
    // and has already put the message, opening with the field's name, into r.problem, so the
    // callers below just return r.
    const auto resolve = [&](const QString& text, const QString& what) -> std::optional<double> {
        if (text.trimmed().isEmpty()) {
            r.problem = what + QCoreApplication::translate("kest::app::RecordParts", ": введите время.");
            return std::nullopt;
        }
        const std::optional<kest::TimePoint> point = kest::ParseTimePoint(text.trimmed().toStdString());
        if (!point) {
            r.problem = what + QStringLiteral(": «") + text.trimmed() +
                        QCoreApplication::translate("kest::app::RecordParts", "» — не время. Пишите секунды (300), мм:сс или ч:мм:сс от начала записи") +
                        (start ? QCoreApplication::translate("kest::app::RecordParts", ", или время суток чч:мм[:сс] (с «+» впереди — от начала записи)")
                               : QString()) +
                        QLatin1Char('.');
            return std::nullopt;
        }
        const kest::ResolvedTime t = kest::ResolveTimePoint(*point, start);
        if (t.problem) {
            r.problem = what + QCoreApplication::translate("kest::app::RecordParts", ": в сутках часы от 0 до 23.");
            return std::nullopt;
        }
        return t.seconds;
    };
    const std::optional<double> f = resolve(from, QCoreApplication::translate("kest::app::RecordParts", "Начало"));
    if (!f) {
        return r;
    }
    // An empty end stays infinite for the search and is cut to the record's length once the
    // segment is found.
    std::optional<double> t = std::numeric_limits<double>::infinity();
    if (!to.trimmed().isEmpty()) {
        t = resolve(to, QCoreApplication::translate("kest::app::RecordParts", "Конец"));
        if (!t) {
            return r;
        }
    }
    const std::vector<double>& rr = whole.Intervals();
    const kest::SegmentBounds b = kest::FindSegment(rr, whole.AnalysedRecordGaps(), *f, *t);
    if (b.problem) {
        switch (*b.problem) {
            case kest::SegmentProblem::Reversed:
                r.problem = QCoreApplication::translate("kest::app::RecordParts", "Конец фрагмента не позже его начала.");
                break;
            case kest::SegmentProblem::OutsideRecord:
                r.problem = QCoreApplication::translate("kest::app::RecordParts", "Фрагмент начинается после конца записи (%1).").arg(ElapsedText(b.recordSeconds));
                break;
            case kest::SegmentProblem::Empty:
                r.problem = QCoreApplication::translate("kest::app::RecordParts", "Во фрагменте нет ни одного целого RR-интервала.");
                break;
        }
        return r;
    }
    SegmentChoice c;
    c.first = b.first;
    c.end = b.end;
    // The times kept are the ones typed, not the edges of the intervals found, so they may reach a
    // little beyond the first and last interval. ChoiceOfIntervals gives the edges themselves.
    c.fromSeconds = *f;
    c.toSeconds = std::min(*t, b.recordSeconds);
    r.choice = c;
    return r;
}

QString ElapsedText(double seconds) {
    // Rounding to tenths before splitting lets the carry reach the minutes: 59.96 s becomes 600
    // tenths and reads 0:01:00, not 0:00:60. Hours do not wrap at 24, and a zero tenth is left
    // out.
    const double tenths = std::round(seconds * 10);
    const auto whole = static_cast<long long>(tenths / 10);
    const auto tenth = static_cast<long long>(tenths) % 10;
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(whole / 3600)
                       .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (tenth != 0) {
        text += QString::fromStdString(kest::LocaleDecimalSeparator()) + QString::number(tenth);
    }
    return text;
}

QString ChoiceText(const RecordSession& whole, const SegmentChoice& c) {
    QString from = ElapsedText(c.fromSeconds);
    QString to = ElapsedText(c.toSeconds);
    // The clock times of a record that states its start; a record has no gaps in its clock.
    if (const std::optional<double> start = StartOfDay(whole)) {
        from += QStringLiteral(" (") + ClockText(*start + c.fromSeconds) + QLatin1Char(')');
        to += QStringLiteral(" (") + ClockText(*start + c.toSeconds) + QLatin1Char(')');
    }
    return QCoreApplication::translate("kest::app::RecordParts", "Фрагмент: начало %1, конец %2, длительность %3, RR-интервалов: %4")
        .arg(from, to, ElapsedText(c.toSeconds - c.fromSeconds), Count(c.Intervals()));
}

std::optional<QString> WhyNotAnalysed(const SegmentChoice& c) {
    if (c.Intervals() >= kest::kMinIntervals) {
        return std::nullopt;
    }
    return QCoreApplication::translate("kest::app::RecordParts", "Анализ не выполнен: во фрагменте %1 RR-интервалов, нужно не менее %2 "
                          "(одна выборка). Выберите фрагмент длиннее.")
        .arg(Count(c.Intervals()), Count(kest::kMinIntervals));
}

RecordSession::FileRecord CutRecord(const RecordSession& whole, const SegmentChoice& c) {
    kest::RRSeries cut = kest::CutSeries(WholeSeries(whole), c.first, c.end);
    RecordSession::FileRecord record;
    record.path = whole.FilePath();
    record.intervals = std::move(cut.intervals);
    // The values live in record.intervals alone; the reading goes along without them, as
    // RecordSession::ReadFileOnChannel also leaves it.
    cut.intervals = {};
    record.reading = std::move(cut);
    // Artefact positions are recounted from the segment's start: in [100, 500) an artefact at 120
    // becomes 20. After a correction they still index the intervals as read, while the choice
    // counts corrected ones, so they are not carried over.
    if (!whole.Correction()) {
        for (const kest::Artefact& a : whole.Artefacts()) {
            if (a.interval >= c.first && a.interval < c.end) {
                record.artefacts.push_back({a.interval - c.first, a.kind});
            }
        }
    }
    return record;
}

RecordSession::SegmentLabel LabelOf(const SegmentChoice& c) {
    return {c.name.toStdString(), c.fromSeconds, c.toSeconds, c.Intervals()};
}

QString SegmentList::Add(SegmentChoice choice) {
    // Trimmed before both checks, so a name that differs from a listed one only by outer spaces
    // counts as a duplicate. Case does matter.
    choice.name = choice.name.trimmed();
    if (choice.name.isEmpty()) {
        return QCoreApplication::translate("kest::app::RecordParts", "Дайте фрагменту имя.");
    }
    for (const SegmentChoice& item : items_) {
        if (item.name == choice.name) {
            return QCoreApplication::translate("kest::app::RecordParts", "Фрагмент «%1» уже есть в списке.").arg(choice.name);
        }
    }
    items_.push_back(std::move(choice));
    return {};
}

void SegmentList::Remove(std::size_t index) {
    if (index < items_.size()) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

}  // namespace kest::app
