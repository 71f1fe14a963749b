#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/extended.h"

namespace kest {

/// printf "%W.Pf" of an extended value: exact decimal rounding (ties to even), padded on the left
/// with blanks to `width`, with `decimalSeparator` in place of the point.
std::string FormatFixed(Extended value, int width, int precision, std::string_view decimalSeparator);

/// Appends FormatFixed(...) to `out` without a temporary string.
void AppendFixed(std::string& out, Extended value, int width, int precision,
                 std::string_view decimalSeparator);

/// printf "%d" of an integer: plain decimal, no padding.
std::string FormatInt(std::int64_t value);

/// The decimal separator of the C library's current LC_NUMERIC locale ("." in the C locale).
std::string LocaleDecimalSeparator();

}  // namespace kest
