#pragma once

#include <optional>
#include <string_view>

namespace kest {

/// Text in UTF-16 or UTF-32, told by the zero bytes beside each character of ASCII text.
struct WideText {
    int bits = 16;           ///< 16 or 32
    bool bigEndian = false;  ///< the zero bytes come first
};

/// What the start of a file that holds zero bytes looks like: UTF-16 without its byte order mark,
/// or UTF-32 (with or without one), which the reader does not read; nothing for other bytes.
std::optional<WideText> WideTextOf(std::string_view start);

}  // namespace kest
