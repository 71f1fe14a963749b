/*
 * Tells the width and byte order of UTF-16 or UTF-32 text from at most its first 1024 bytes: a
 * UTF-32 mark decides at once, otherwise nine units in ten must hold one nonzero byte at the same
 * end.
 */
#include "core/reading/wide_text.h"

#include <algorithm>
#include <cstddef>

namespace kest {

namespace {

// Whether most units of `width` bytes of b hold one nonzero byte at `at` and zeros elsewhere.
bool MostUnitsLike(std::string_view b, std::size_t width, std::size_t at) {
    const std::size_t units = b.size() / width;
    if (units < 2) {
        return false;
    }
    std::size_t like = 0;
    for (std::size_t u = 0; u < units; ++u) {
        bool ok = b[u * width + at] != '\0';
        for (std::size_t i = 0; ok && i < width; ++i) {
            ok = i == at || b[u * width + i] == '\0';
        }
        like += ok ? 1 : 0;
    }
    // Nine tenths without rounding: 9 of 10 units pass, while 8 of 9 do not (80 < 81).
    return like * 10 >= units * 9;
}

}  // namespace

std::optional<WideText> WideTextOf(std::string_view b) {
    b = b.substr(0, std::min<std::size_t>(b.size(), 1024));
    // The length 4 keeps the zero bytes, at which a plain literal would end.
    if (b.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || b.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
        return WideText{32, b[0] == '\0'};
    }
    if (MostUnitsLike(b, 4, 0)) {
        return WideText{32, false};
    }
    if (MostUnitsLike(b, 4, 3)) {
        return WideText{32, true};
    }
    if (MostUnitsLike(b, 2, 0)) {
        return WideText{16, false};
    }
    if (MostUnitsLike(b, 2, 1)) {
        return WideText{16, true};
    }
    return std::nullopt;
}

}  // namespace kest
