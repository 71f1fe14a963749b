/*
 * Validates UTF-8, turns UTF-16 into it, escapes text for display, and compares or unquotes short
 * fields. SafeText walks its input one sequence at a time: Utf8Length decides whether the bytes at
 * a position are valid, and only then are they decoded and tested for visibility. Utf16ToUtf8
 * starts with the IsUtf16 check, whose mark also settles the byte order. The functions share no
 * state; Unquote alone borrows a buffer from its caller.
 */
#include "core/base/text_safety.h"

#include <algorithm>

namespace kest {

// i must be below s.size(), as the first byte is read before any bounds check. That byte fixes the
// length and the range of the second, where overlong forms, surrogates and too large values show;
// later bytes need only be 80 to BF.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    std::size_t n = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        lo = c == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        hi = c == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The size is tested first, so a sequence cut off by the end is rejected without reading past
    // it.
    if (i + n > s.size() || b(1) < lo || b(1) > hi) {
        return 0;
    }
    for (std::size_t k = 2; k < n; ++k) {
        if (b(k) < 0x80 || b(k) > 0xBF) {
            return 0;
        }
    }
    return n;
}

namespace {

// The code point of a valid sequence of n bytes.
char32_t CodePoint(std::string_view s, std::size_t i, std::size_t n) {
    // Through unsigned char first, so that a byte from 0x80 up is not sign-extended where char is
    // signed.
    const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    switch (n) {
        case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

// Characters a terminal or dialog shows as a blank or as nothing at all.
bool Invisible(char32_t c) {
    return c == 0x85 || c == 0xA0 || c == 0xAD || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x2064) || c == 0x3000 || c == 0xFEFF ||
           (c >= 0x80 && c < 0xA0);
}

}  // namespace

std::string SafeText(std::string_view s, std::size_t limit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        // Tested before each character, so an escape is never cut in half and the result may pass
        // the limit: at 119 of 120 bytes, the eight-byte escape for U+200B still goes in whole,
        // giving 127 before the dots.
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (const std::size_t n = c >= 0x80 ? Utf8Length(s, i) : 0; n != 0) {
            if (const char32_t cp = CodePoint(s, i, n); Invisible(cp)) {
                out += "<U+";
                for (int shift = cp > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4) {
                    out += kHex[(cp >> shift) & 15];
                }
                out += '>';
            } else {
                out.append(s.substr(i, n));
            }
            i += n;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        }
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Sizes first, because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == y; });
}

bool IsUtf16(std::string_view b) {
    // FF FE 00 00 is the mark of UTF-32, which is not read as UTF-16.
    return b.size() >= 2 && ((b[0] == '\xFF' && b[1] == '\xFE' && !b.substr(2).starts_with(std::string_view("\0\0", 2))) ||
                             (b[0] == '\xFE' && b[1] == '\xFF'));
}

std::optional<std::string> Utf16ToUtf8(std::string_view b) {
    if (!IsUtf16(b)) {
        return std::nullopt;
    }
    const bool little = b[0] == '\xFF';
    const auto unit = [&](std::size_t i) {
        const auto lo = static_cast<unsigned char>(b[little ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(b[little ? i + 1 : i]);
        return static_cast<char32_t>(hi << 8 | lo);
    };
    const auto put = [](std::string& out, char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    std::string out;
    out.reserve(b.size() / 2 + 8);
    std::size_t i = 0;
    for (; i + 1 < b.size(); i += 2) {
        const char32_t c = unit(i);
        // i + 3 makes sure the second unit is complete. The pair D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < b.size()) {
            if (const char32_t d = unit(i + 2); d >= 0xDC00 && d <= 0xDFFF) {
                put(out, 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00));
                i += 2;
                continue;
            }
        }
        // Only this unit is replaced; the one after a lone high surrogate is read again on its
        // own.
        put(out, c >= 0xD800 && c <= 0xDFFF ? char32_t{0xFFFD} : c);
    }
    if (i < b.size()) {
        put(out, 0xFFFD);
    }
    return out;
}

// The result points into f or into buf, so both must outlive it, and reusing buf for another field
// can overwrite an earlier result.
std::string_view Unquote(std::string_view f, std::string& buf) {
    if (f.size() < 2 || f.front() != '"' || f.back() != '"') {
        return f;
    }
    const std::string_view inner = TrimBlanks(f.substr(1, f.size() - 2));
    if (inner.find('"') == std::string_view::npos) {
        return inner;
    }
    buf.clear();
    for (std::size_t i = 0; i < inner.size(); ++i) {
        buf += inner[i];
        // The first quote of a pair is already copied and the second is skipped: a""b gives a"b. A
        // single inner quote stays.
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') {
            ++i;
        }
    }
    return buf;
}

}  // namespace kest
