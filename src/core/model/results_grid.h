#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/model/analysis.h"

namespace kest {

/// Columns of the results grid.
inline constexpr std::size_t kGridColumns = 11;

/// The header row of the results grid.
inline constexpr std::array<std::string_view, kGridColumns> GridHeaders = {
    "N256", "FClass", "ball", "%", "SDNNn", "b1n", "Mn", "SDNN", "b1", "M", "Stat (p)"};

/// Marker appended to the runs count of a window that counts as stationary.
inline constexpr std::string_view kStationaryMark = " (*)";

/// Marker appended to the runs count of a window that holds a gap of the recording (not averaged).
inline constexpr std::string_view kGapMark = " (//)";

/// Text of a factor that has no value in a degenerate window.
inline constexpr std::string_view kNoValue = "н/д";

/// Appends the text of cell `column` (0..10) of a window's grid row to `out`, with the given
/// decimal separator: GridRowCells(window, decimalSeparator)[column], without a string per cell.
void AppendGridCell(std::string& out, const WindowResult& window, std::size_t column,
                    std::string_view decimalSeparator);

/// The eleven cell texts of a window's grid row, with the given decimal separator.
std::array<std::string, kGridColumns> GridRowCells(const WindowResult& window,
                                                   std::string_view decimalSeparator);

}  // namespace kest
