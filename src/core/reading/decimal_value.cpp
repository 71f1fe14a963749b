#include "core/reading/decimal_value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "core/base/text_safety.h"

namespace kest {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A field with '.' for its decimal comma and without a leading '+'; `comma` tells whether it had one.
std::string_view Normalised(std::string_view f, bool& comma, std::string& buf) {
    comma = false;
    if (f.size() >= 2 && f[0] == '+' && f[1] != '-' && f[1] != '+') {
        f.remove_prefix(1);
    }
    const std::size_t c = f.find(',');
    if (c == std::string_view::npos) {
        return f;
    }
    comma = true;
    buf.assign(f);
    buf[c] = '.';
    return buf;
}

// Whether ScaleToMs recovers the decimal of t exactly: no exponent, at most 15 significant
// digits and 17 after the point. Short texts (15 characters or fewer) need only the first test.
bool IsSimple(std::string_view t) {
    if (t.find_first_of("eE") != std::string_view::npos) {
        return false;
    }
    if (t.size() <= static_cast<std::size_t>(kMaxSimpleDigits)) {
        return true;
    }
    int significant = 0;
    std::size_t decimals = 0;
    bool afterPoint = false;
    for (const char c : t) {
        if (c == '.') {
            afterPoint = true;
        } else if (IsDigit(c)) {
            if (significant != 0 || c != '0') {
                ++significant;
            }
            if (afterPoint) {
                ++decimals;
            }
        }
    }
    return significant <= kMaxSimpleDigits && decimals <= kMaxSimpleDecimals;
}

}  // namespace

NumberStatus ParseNumber(std::string_view f, bool commaAllowed, DecimalValue& out, std::string& buf) {
    if (double plain = 0; ParsePlainDecimal(f, plain)) {
        out = {plain, true, false};
        return NumberStatus::Ok;
    }
    if (f.empty()) {
        return NumberStatus::Empty;
    }
    bool comma = false;
    const std::string_view t = Normalised(f, comma, buf);
    if (comma && !commaAllowed) {
        // Only a well-formed decimal with a comma is "a decimal comma"; anything else is no number.
        double v = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
        return r.ec == std::errc{} && r.ptr == t.data() + t.size() ? NumberStatus::CommaNotRead
                                                                  : NumberStatus::NotANumber;
    }
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range && r.ptr == t.data() + t.size()) {
        return NumberStatus::BeyondDouble;
    }
    if (r.ec != std::errc{} || r.ptr != t.data() + t.size()) {
        return NumberStatus::NotANumber;
    }
    if (!std::isfinite(v)) {
        return NumberStatus::NotFinite;
    }
    out = {v, IsSimple(t), comma};
    return NumberStatus::Ok;
}

bool LooksNumeric(std::string_view f) {
    std::size_t i = 0;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) {
        ++i;
    }
    if (i < f.size() && IsDigit(f[i])) {
        return true;
    }
    if (i + 1 < f.size() && (f[i] == '.' || f[i] == ',') && IsDigit(f[i + 1])) {
        return true;
    }
    const std::string_view rest = f.substr(i);
    return EqualsNoCase(rest, "inf") || EqualsNoCase(rest, "infinity") || EqualsNoCase(rest, "nan") ||
           (rest.size() >= 5 && EqualsNoCase(rest.substr(0, 4), "nan(") && rest.back() == ')');
}

bool NumberBehindHiddenCharacters(std::string_view f) {
    std::string plain;
    bool hidden = false;
    for (std::size_t i = 0; i < f.size();) {
        const auto c = static_cast<unsigned char>(f[i]);
        if (c < 0x80) {
            plain += f[i++];
            continue;
        }
        if (c == 0xC2 && i + 1 < f.size() && static_cast<unsigned char>(f[i + 1]) == 0xA0) {
            hidden = true;  // U+00A0, no-break space
            i += 2;
            continue;
        }
        if (i + 2 >= f.size() || (c != 0xE2 && c != 0xEF)) {
            return false;
        }
        const auto b1 = static_cast<unsigned char>(f[i + 1]);
        const auto b2 = static_cast<unsigned char>(f[i + 2]);
        const unsigned code = (c & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
        if ((code >= 0x200B && code <= 0x200F) || code == 0x2060 || code == 0x202F || code == 0xFEFF ||
            (code >= 0x202A && code <= 0x202E)) {
            hidden = true;  // zero-width and direction marks, word joiner, narrow no-break space, BOM
        } else if (code >= 0xFF10 && code <= 0xFF19) {
            hidden = true;  // full-width digits
            plain += static_cast<char>('0' + (code - 0xFF10));
        } else if (code == 0xFF0E || code == 0xFF0C) {
            hidden = true;
            plain += code == 0xFF0E ? '.' : ',';
        } else {
            return false;
        }
        i += 3;
    }
    return hidden && LooksNumeric(TrimBlanks(plain));
}

// x is the double nearest to a decimal d with at most 15 significant digits, at most 17 after the
// point and no exponent. Any two such decimals round to different doubles, so any k with
// m = round(x*10^k) < 10^15 and m/10^k == x gives back d = m/10^k exactly (every step is exact
// or one correctly rounded operation), and k = K, the decimals of d, always passes; d*1000 is
// then m/10^(k-3) or m*10^(3-k), correctly rounded. k = 3 (whole ms) is tried first.
double ScaleToMs(double x) {
    if (const double m = std::nearbyint(x * 1e3); m < 1e15 && m / 1e3 == x) {
        return m;
    }
    for (std::size_t k = 0; k <= kMaxSimpleDecimals; ++k) {
        const double m = std::nearbyint(x * kPowersOfTen[k]);
        if (m < 1e15 && m / kPowersOfTen[k] == x) {
            return k >= 3 ? m / kPowersOfTen[k - 3] : m * kPowersOfTen[3 - k];
        }
    }
    return std::numeric_limits<double>::quiet_NaN();  // not reached for the values above
}

double ScaleTextToMs(std::string_view text) {
    bool comma = false;
    std::string buf;
    std::string t(Normalised(text, comma, buf));
    long long exponent = 0;
    const std::size_t e = t.find_first_of("eE");
    if (e != std::string::npos) {
        std::string_view x(t);
        x.remove_prefix(e + 1);
        bool negative = false;
        if (!x.empty() && (x.front() == '+' || x.front() == '-')) {
            negative = x.front() == '-';
            x.remove_prefix(1);
        }
        for (const char c : x) {  // the double parsed, so these are digits; saturate
            exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        }
        exponent = negative ? -exponent : exponent;
        t.resize(e);
    }
    t += 'e';
    t += std::to_string(exponent + 3);
    double ms = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), ms, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        return std::numeric_limits<double>::infinity();
    }
    return ms;
}

std::string FormatShortest(double v) {
    std::array<char, 32> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), r.ptr);
}

}  // namespace kest
