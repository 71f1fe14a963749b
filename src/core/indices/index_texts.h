#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/language.h"
#include "core/indices/indices.h"

namespace kest {

/// Title of the block of standard indices (UTF-8).
extern const std::string_view kIndicesTitle;

/// Russian names of the indices, element i for IndexId i (UTF-8).
extern const std::array<std::string_view, kIndexCount> IndexNames;

/// Russian units of the indices, element i for IndexId i; empty for a number without a unit.
extern const std::array<std::string_view, kIndexCount> IndexUnits;

/// Russian titles of the index groups, element i for IndexGroup i.
extern const std::array<std::string_view, kIndexGroupCount> IndexGroupTitles;

/// Russian text of a reason why an index is undefined.
std::string_view UndefinedText(Undefined reason);

/// Text of an undefined value.
inline constexpr std::string_view kUndefinedValue = "н/д";

/// The same title, names, units, group titles, reasons and undefined value in English.
extern const std::string_view kIndicesTitleEnglish;
extern const std::array<std::string_view, kIndexCount> IndexNamesEnglish;
extern const std::array<std::string_view, kIndexCount> IndexUnitsEnglish;
extern const std::array<std::string_view, kIndexGroupCount> IndexGroupTitlesEnglish;
std::string_view UndefinedText(Undefined reason, Language language);
inline constexpr std::string_view kUndefinedValueEnglish = "n/a";

/// One index as a table row: what a window or a report shows of it.
struct IndexRow {
    IndexId id;
    std::string_view key;    ///< English name (JSON, CSV)
    std::string_view name;   ///< name in the language asked for
    std::optional<double> value;
    std::string_view unit;   ///< unit in the language asked for, may be empty
    std::optional<Undefined> reason;  ///< set exactly when there is no value
    int decimals;            ///< decimals to show
};

/// The indices as rows, in IndexId order.
std::vector<IndexRow> IndexRows(const HrvIndices& indices, Language language = Language::Russian);

/// The block of indices as report lines (UTF-8): the title, then each group's title and its
/// indices, one per line as "name\t = value unit", or "name\t = н/д (reason)".
std::vector<std::string> IndexReportLines(const HrvIndices& indices, std::string_view decimalSeparator,
                                          Language language = Language::Russian);

}  // namespace kest
