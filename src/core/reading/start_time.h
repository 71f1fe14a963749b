#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/record/rr_series.h"

namespace kest {

/// A date and time of day as a record's header writes its start: "13.10.2025 19:46.16",
/// "2025-10-13 19:46:16" or "2025-10-13T19:46:16.250" (minutes and seconds separated by ':' or
/// '.'); nothing when the text is not one, or names no real date or time.
std::optional<RecordStart> ReadStartTime(std::string_view text);

/// Whether a header key names a record's start ("STARTTIME", "Start time", "start_date_time").
bool IsStartKey(std::string_view key);

/// The start as "YYYY-MM-DD HH:MM:SS", with the fraction of a second where there is one.
std::string StartTimeText(const RecordStart& start);

}  // namespace kest
