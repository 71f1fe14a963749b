#pragma once

#include <string>
#include <string_view>

#include "core/base/language.h"
#include "core/indices/indices.h"

namespace kest::cli {

/// Appends the block of standard indices to a text report: an empty line, then the Russian
/// report lines of the indices (title, groups, one index per line).
void AppendIndicesText(std::string& out, const HrvIndices& indices, std::string_view decimalSeparator,
                       Language language = Language::Russian);

/// The "indices" object of a JSON document: every index under its English name, a number or null,
/// then "undefined", the reason of each null, and "spectrum", the settings of the spectra.
std::string IndicesJson(const HrvIndices& indices, const IndexOptions& options);

/// The study summary's index columns, each after a comma: one per index, then
/// "undefined_indices" (no line end).
std::string IndicesCsvHeader();

/// The index fields of a row, each after a comma: a number, or empty when undefined; then the
/// undefined ones as "key:reason" separated by ';'.
std::string IndicesCsvFields(const HrvIndices& indices);

/// The index fields of a row without indices (a file that could not be analysed): all empty.
std::string IndicesCsvEmptyFields();

}  // namespace kest::cli
