#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "app/record_session.h"

namespace kest::app {

/// A part of the loaded record: its name, its range (s from the record's first beat, on the
/// timeline of kest::IntervalStartsMs, gaps included) and its intervals [first, end) of the
/// record the analysis sees.
struct SegmentChoice {
    QString name;
    double fromSeconds = 0;
    double toSeconds = 0;
    std::size_t first = 0;
    std::size_t end = 0;
    std::size_t Intervals() const { return end - first; }
};

/// A SegmentChoice, or why the user's choice names none (in Russian, for a dialog).
struct SegmentChoiceResult {
    std::optional<SegmentChoice> choice;
    QString problem;
};

/// The record's start as seconds after midnight, when its file states a start time.
std::optional<double> StartOfDay(const RecordSession& whole);

/// The intervals [first, end) of `whole` (cut to the record), as dragged on its chart; none when
/// no interval lies there.
std::optional<SegmentChoice> ChoiceOfIntervals(const RecordSession& whole, std::size_t first, std::size_t end);

/// The range typed as `from` and `to`, in the forms of kest::ParseTimePoint (clock times when the
/// record has a start time); an empty `to` runs to the record's end.
SegmentChoiceResult ChoiceOfTimes(const RecordSession& whole, const QString& from, const QString& to);

/// A time of the record as it is written back to the user: h:mm:ss(.s) from its first beat.
QString ElapsedText(double seconds);

/// The selection as the window shows it: start, end, duration and the number of intervals; with
/// the clock times when the record has a start time.
QString ChoiceText(const RecordSession& whole, const SegmentChoice& choice);

/// Why `choice` gets no three-factor analysis (fewer than kest::kMinIntervals intervals); none
/// when it is long enough.
std::optional<QString> WhyNotAnalysed(const SegmentChoice& choice);

/// The intervals of `choice` as a record of their own, to load into a session with
/// RecordSession::LoadSegment: their values and file lines, the gaps between them, the artefacts
/// found in them (none when the whole record was corrected: its corrected values are taken).
RecordSession::FileRecord CutRecord(const RecordSession& whole, const SegmentChoice& choice);

/// What RecordSession::LoadSegment labels the segment with.
RecordSession::SegmentLabel LabelOf(const SegmentChoice& choice);

/// The named segments a user keeps for one record, in the order added.
class SegmentList {
public:
    /// Adds `choice` under its name; the problem (an empty name, or one already in the list) when
    /// it cannot, else empty.
    QString Add(SegmentChoice choice);
    /// Removes the segment at `index`; nothing for an index beyond the list.
    void Remove(std::size_t index);
    void Clear() { items_.clear(); }
    const std::vector<SegmentChoice>& Items() const { return items_; }

private:
    std::vector<SegmentChoice> items_;
};

}  // namespace kest::app
