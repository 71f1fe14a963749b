#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reading/data_lines.h"
#include "core/reading/reading_context.h"
#include "core/reading/record_layout.h"

namespace kest {

/// A row of an event log, where each row names its type ("2019-10-16T12:08:58.041+02:00;
/// HEART_RATE_VARIABILITY;821.0") and only the rows of one type hold beat intervals.
struct EventRow {
    std::size_t typeColumn = 0;   ///< 1-based field of the type
    std::size_t valueColumn = 0;  ///< 1-based field of the value: the first number after the type
    std::string type;             ///< as written
};

/// The event row that `fields` (a line's fields under a separator other than blanks) are: one
/// field a type name in capitals (letters, digits and '_', beginning with a letter), and a
/// number after it; nothing when the line is not one.
std::optional<EventRow> EventRowOf(const std::vector<std::string_view>& fields, FieldSeparator separator);

/// Whether a row type names beat intervals: RR, IBI, BBI, RR_INTERVAL, HEART_RATE_VARIABILITY ...
bool IsBeatType(std::string_view type);

/// Most rows of other types held before the first row of the type to read (--row-type reads
/// any number).
inline constexpr std::size_t kMaxHeldEventRows = 256;

/// The rows of an event log before the first of the type to read. Without --row-type they are
/// held: once that row comes they are rows of other types, and otherwise (another line, or too
/// many of them) they are given back to be read as the lines they are. The types seen make the
/// refusal of a log with no row of the type to read.
class EventLogStart {
public:
    struct HeldRow {
        std::string text;
        std::size_t line;
        bool indented;
        std::string type;
    };
    enum class Take {
        Wanted,    ///< the first row of the type to read: the held rows were counted as other types
        Kept,      ///< held, or counted as a row of another type
        NotTaken,  ///< too many held: give them back, and read this one as any line from now on
    };

    /// Takes `row` (line `text`, number `line`); counts rows of other types in `run`.
    Take Offer(const EventRow& row, std::string_view text, std::size_t line, bool indented,
               const ReadOptions& options, ValueRun& run);
    bool Off() const { return off_; }
    bool Holds() const { return !held_.empty(); }
    /// The rows held, in file order, no longer held.
    std::vector<HeldRow> GiveBack();
    /// Whether the rows seen leave the record without a type to read, at its end without data.
    bool Unresolved(const ReadOptions& options) const;
    /// The refusal of such a record: the types seen with their rows, and the option.
    ReadProblem Refusal(const ReadingContext& context) const;

private:
    std::vector<HeldRow> held_;
    bool off_ = false;
    std::size_t typeColumn_ = 0;  // of the first row
    std::vector<ValueRun::TypeCount> types_;
};

}  // namespace kest
