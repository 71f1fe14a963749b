#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kest {

/// A time as a user writes it: `300` or `+300` seconds (a fraction allowed), `mm:ss` or `h:mm:ss`
/// from the record's first beat, or a clock time `hh:mm` or `hh:mm:ss`. The colon forms are clock
/// times when the record has a start time, and times from the first beat when it has none; a `+`
/// before them makes them times from the first beat in any record (`+5:00`).
struct TimePoint {
    std::vector<double> fields;  ///< the numbers between the colons, 1 to 3 of them
    bool plus = false;           ///< written with a leading '+': always from the first beat
};

/// Parses a TimePoint; none when the text is no such time (an empty field, a minute or second
/// field of 60 or more, more than three fields, a sign other than '+', anything else).
std::optional<TimePoint> ParseTimePoint(std::string_view text);

/// Seconds in a day, for clock times that pass midnight.
inline constexpr double kSecondsPerDay = 86400;

/// Why a TimePoint names no time of a record.
enum class TimePointProblem : std::uint8_t {
    ClockOutOfRange,  ///< a clock time with hours of 24 or more
};

/// A TimePoint resolved against a record: seconds from its first beat, or why not.
struct ResolvedTime {
    double seconds = 0;    ///< from the record's first beat
    bool clock = false;    ///< read as a clock time
    bool nextDay = false;  ///< a clock time before the start, read on the next day
    std::optional<TimePointProblem> problem;
};

/// Seconds from the record's first beat of `point`. `startOfDay` is the record's start as seconds
/// after midnight, when it has a start time: then the colon forms without '+' are clock times, and
/// a clock time before the start is read on the next day (a night that passes midnight).
ResolvedTime ResolveTimePoint(const TimePoint& point, std::optional<double> startOfDay);

/// One named part of a record as a user writes it: `name=from-to`.
struct SegmentSpec {
    std::string name;
    TimePoint from;
    TimePoint to;
};

/// Where a list of segments cannot be read: the 0-based index of the item and what is wrong.
struct SegmentSpecProblem {
    std::size_t item = 0;
    std::string text;   ///< the item as written
    enum class Kind : std::uint8_t { NoName, NoRange, BadTime, DuplicateName } kind = Kind::NoRange;
};

/// Parses `name=from-to;name=from-to` (blanks around the items, the names and the times are
/// ignored; an empty item after the last ';' too). Either the segments or the first problem.
struct SegmentSpecs {
    std::vector<SegmentSpec> segments;
    std::optional<SegmentSpecProblem> problem;
};
SegmentSpecs ParseSegmentSpecs(std::string_view text);

}  // namespace kest
