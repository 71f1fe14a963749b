#include "number_format.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>

namespace kest {

void AppendFixed(std::string& out, Extended value, int width, int precision,
                 std::string_view decimalSeparator) {
    char buf[128];
    char* end = buf;
    if (std::isnan(value)) {
        end = std::copy_n(std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3, buf);
    } else if (std::isinf(value)) {
        end = std::copy_n(value < 0 ? "-inf" : "inf", value < 0 ? 4 : 3, buf);
    } else {
        // to_chars in fixed form is the exact decimal rounding of the binary value, like printf,
        // and it never consults the locale.
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
        if (res.ec != std::errc{}) {
            // Only values beyond ~1e125 need more room; they never come from RR data.
            std::string wide(8192, '\0');
            const auto r2 = std::to_chars(wide.data(), wide.data() + wide.size(), value,
                                          std::chars_format::fixed, precision);
            wide.resize(static_cast<std::size_t>(r2.ptr - wide.data()));
            if (static_cast<int>(wide.size()) < width) {
                out.append(static_cast<std::size_t>(width) - wide.size(), ' ');
            }
            out += wide;
            return;
        }
        end = res.ptr;
    }
    // The width counts characters; a separator of several bytes is still one character.
    const auto len = static_cast<int>(end - buf);
    if (len < width) {
        out.append(static_cast<std::size_t>(width - len), ' ');
    }
    for (const char* p = buf; p != end; ++p) {
        if (*p == '.') {
            out += decimalSeparator;
        } else {
            out += *p;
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
