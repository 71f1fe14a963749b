#include "core/base/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>

namespace kest {

namespace {

// GCC's 128-bit integer; __extension__ keeps -Wpedantic quiet about it.
__extension__ using U128 = unsigned __int128;

constexpr int kMaxFastPrecision = 18;

constexpr std::array<std::uint64_t, kMaxFastPrecision + 1> kPowersOfTen = [] {
    std::array<std::uint64_t, kMaxFastPrecision + 1> p{};
    std::uint64_t v = 1;
    for (auto& x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();

// The exact "%W.Pf" of a finite value below 2^64 in magnitude, in integer arithmetic: the value
// is m * 2^-s (m the 64-bit significand), so its P-digit rounding is (m * 10^P) >> s rounded half
// to even on the bits shifted out. The integer part (m >> s) fits 64 bits and the fraction's
// m * 10^P < 2^124 fits 128, so nothing is ever rounded on the way. Returns false, having written
// nothing, where that does not hold (large magnitudes, precisions above 18, malformed encodings).
bool AppendFixedExact(std::string& out, Extended value, int width, int precision,
                      std::string_view decimalSeparator) {
    if (precision < 0 || precision > kMaxFastPrecision) {
        return false;
    }
    // The x87 format on little-endian x86-64: 64-bit significand with an explicit integer bit,
    // then sign and 15-bit biased exponent.
    static_assert(sizeof(Extended) >= 10);
    std::uint64_t m = 0;
    std::uint16_t signExp = 0;
    std::memcpy(&m, &value, sizeof m);
    std::memcpy(&signExp, reinterpret_cast<const unsigned char*>(&value) + sizeof m, sizeof signExp);
    const bool negative = (signExp & 0x8000U) != 0;
    const int biased = signExp & 0x7FFF;
    if (biased != 0 && (m >> 63) == 0) {
        return false;  // infinity/NaN never reach here; this is an unnormal, which no operation makes
    }
    // value = m * 2^(biased - 16383 - 63), with the subnormal exponent for biased == 0.
    const int shift = 16383 + 63 - std::max(biased, 1);
    if (shift < 0) {
        return false;
    }

    std::uint64_t intPart = 0;
    std::uint64_t fracDigits = 0;  // the rounded fraction times 10^P, below 10^P
    if (shift == 0) {
        intPart = m;
    } else {
        const unsigned s = static_cast<unsigned>(shift);
        const std::uint64_t unit = kPowersOfTen[static_cast<std::size_t>(precision)];
        const std::uint64_t frac = s < 64 ? m & ((std::uint64_t{1} << s) - 1) : m;
        intPart = s < 64 ? m >> s : 0;
        bool roundUp = false;
        // From s = 128 on, frac * 10^P < 2^124 is below the half 2^(s-1): the digits stay zero.
        if (s < 128) {
            const U128 scaled = static_cast<U128>(frac) * unit;
            fracDigits = static_cast<std::uint64_t>(scaled >> s);
            const U128 rest = scaled & ((U128{1} << s) - 1);
            const U128 half = U128{1} << (s - 1);
            // The last printed digit is the fraction's, or the integer's at precision 0.
            const std::uint64_t last = precision == 0 ? intPart : fracDigits;
            roundUp = rest > half || (rest == half && (last & 1U) != 0);
        }
        if (roundUp && ++fracDigits == unit) {
            fracDigits = 0;
            ++intPart;  // intPart < 2^63 here, as shift >= 1
        }
    }

    char head[24];
    char* headEnd = head;
    if (negative) {
        *headEnd++ = '-';  // printf keeps the sign of a negative value that prints as zero
    }
    headEnd = std::to_chars(headEnd, head + sizeof head, intPart).ptr;
    const int headLen = static_cast<int>(headEnd - head);
    // The width counts characters; a separator of several bytes is still one character.
    const int len = headLen + (precision > 0 ? 1 + precision : 0);
    if (len < width) {
        out.append(static_cast<std::size_t>(width - len), ' ');
    }
    out.append(head, static_cast<std::size_t>(headLen));
    if (precision > 0) {
        char digits[kMaxFastPrecision];
        for (int i = precision - 1; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + fracDigits % 10);
            fracDigits /= 10;
        }
        out += decimalSeparator;
        out.append(digits, static_cast<std::size_t>(precision));
    }
    return true;
}

}  // namespace

void AppendFixed(std::string& out, Extended value, int width, int precision,
                 std::string_view decimalSeparator) {
    if (std::isfinite(value) && AppendFixedExact(out, value, width, precision, decimalSeparator)) {
        return;
    }
    char buf[128];
    std::string wide;
    std::string_view text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else {
        // to_chars in fixed form is the exact decimal rounding of the binary value, like printf,
        // and it never consults the locale.
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
        if (res.ec == std::errc{}) {
            text = std::string_view(buf, static_cast<std::size_t>(res.ptr - buf));
        } else {
            // Only values beyond ~1e125 need more room; they never come from RR data.
            wide.assign(8192, '\0');
            const auto r2 = std::to_chars(wide.data(), wide.data() + wide.size(), value,
                                          std::chars_format::fixed, precision);
            wide.resize(static_cast<std::size_t>(r2.ptr - wide.data()));
            text = wide;
        }
    }
    // The width counts characters; a separator of several bytes is still one character.
    if (text.size() < static_cast<std::size_t>(std::max(width, 0))) {
        out.append(static_cast<std::size_t>(width) - text.size(), ' ');
    }
    for (const char c : text) {
        if (c == '.') {
            out += decimalSeparator;
        } else {
            out += c;
        }
    }
}

std::string FormatFixed(Extended value, int width, int precision, std::string_view decimalSeparator) {
    std::string s;
    AppendFixed(s, value, width, precision, decimalSeparator);
    return s;
}

std::string FormatInt(std::int64_t value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string LocaleDecimalSeparator() {
    const std::lconv* lc = std::localeconv();
    if (lc == nullptr || lc->decimal_point == nullptr || *lc->decimal_point == '\0') {
        return ".";
    }
    return lc->decimal_point;
}

}  // namespace kest
