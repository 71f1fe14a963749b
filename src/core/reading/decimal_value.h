#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kest {

/// How the text of a number reads.
enum class NumberStatus {
    Ok,
    Empty,
    NotANumber,
    CommaNotRead,  ///< a decimal comma where none is allowed
    NotFinite,     ///< inf, nan
    BeyondDouble,  ///< too large for a double
};

/// A number as the text gave it.
struct DecimalValue {
    double value = 0;
    bool simple = false;        ///< ScaleToMs gives back the decimal of the text exactly
    bool decimalComma = false;  ///< written with a decimal comma
};

/// Most significant digits and decimals after the point of a "simple" decimal.
inline constexpr int kMaxSimpleDigits = 15;
inline constexpr std::size_t kMaxSimpleDecimals = 17;

/// Exact powers of ten as doubles.
inline constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// Reads t when it is a plain positive decimal (digits and at most one point, at most 15
/// significant digits and 17 after the point, not zero) as the correctly rounded double;
/// false for anything else. The fast path of every value, so it is inline: m / 10^k with both
/// exact is one correctly rounded division, the same double std::from_chars gives.
inline bool ParsePlainDecimal(std::string_view t, double& value) {
    std::uint64_t m = 0;
    int significant = 0;
    std::size_t decimals = 0;
    bool point = false;
    for (const char c : t) {
        const auto d = static_cast<unsigned>(c - '0');
        if (d < 10) {
            if (m != 0 || d != 0) {
                if (++significant > kMaxSimpleDigits) {
                    return false;
                }
            }
            m = m * 10 + d;
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (m == 0 || decimals > kMaxSimpleDecimals) {
        return false;  // also the empty text and zero, which the general path reads
    }
    value = static_cast<double>(m) / kPowersOfTen[decimals];
    return true;
}

/// Reads a number written as a decimal: sign, digits, one point (or, when `commaAllowed`, one
/// decimal comma), an exponent; correctly rounded. `buf` is scratch.
NumberStatus ParseNumber(std::string_view text, bool commaAllowed, DecimalValue& out, std::string& buf);

/// Whether a field is written as a number, well formed or not ("812", "-5", ".5", "12a", "inf"),
/// as opposed to a word.
bool LooksNumeric(std::string_view field);

/// Whether a field that is no number as written is one once invisible characters (zero-width
/// ones, byte order marks, no-break spaces) are taken out and full-width digits read as digits
/// ("<U+200B>812", "８１２"): a value that looks like a word, and is no header name.
bool NumberBehindHiddenCharacters(std::string_view field);

/// x*1000 for x the double nearest to a simple decimal d: exactly d*1000 correctly rounded, as if
/// the point had been moved in the text ("1.602" gives 1602, "0.8125" gives 812.5).
double ScaleToMs(double x);

/// The ms value of a number in seconds, from its text with the point moved three places, so
/// that the only rounding is the final one; +inf when beyond a double.
double ScaleTextToMs(std::string_view text);

/// The shortest text that reads back to v.
std::string FormatShortest(double v);

}  // namespace kest
