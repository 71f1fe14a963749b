#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace kest
