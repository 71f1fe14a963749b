#pragma once

#include <cstdint>
#include <string_view>

namespace kest {

/// The Russian form of a noun after the number `n`: `one` (1, 21, 101 …: "удар"), `few` (2–4,
/// 22–24 …: "удара") or `many` (0, 5–20, 25–30, 111–114 …: "ударов").
constexpr std::string_view RussianPlural(std::uint64_t n, std::string_view one, std::string_view few,
                                         std::string_view many) {
    const std::uint64_t tens = n % 100;
    const std::uint64_t units = n % 10;
    if (tens >= 11 && tens <= 14) return many;
    if (units == 1) return one;
    if (units >= 2 && units <= 4) return few;
    return many;
}

}  // namespace kest
