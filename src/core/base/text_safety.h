#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kest {

/// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
std::size_t Utf8Length(std::string_view s, std::size_t i);

/// The text as valid, printable UTF-8, cut to about `limit` bytes (then "..."): other bytes as
/// \xNN, tab as \t, and characters that print as nothing or as a blank (no-break space, byte
/// order mark, zero-width and direction marks) as <U+XXXX>, so a message shows what is there.
std::string SafeText(std::string_view s, std::size_t limit = 120);

/// Whether bytes start with a UTF-16 byte order mark (FF FE or FE FF).
bool IsUtf16(std::string_view bytes);

/// Text that starts with a UTF-16 byte order mark as UTF-8, its mark kept as the UTF-8 one (EF BB
/// BF); an unpaired surrogate or an odd last byte becomes U+FFFD. Nothing for other text.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes);

/// Space or tab.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

/// The text without leading and trailing spaces and tabs (inline: it runs on every line).
inline std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlank(s[b])) {
        ++b;
    }
    while (e > b && IsBlank(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

/// ASCII lower case.
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// Whether a equals b, b being lower case ASCII, ignoring the case of a.
bool EqualsNoCase(std::string_view a, std::string_view b);

/// A CSV field without its quotes: `"RR, ms"` gives `RR, ms`, a doubled quote inside one quote;
/// blanks just inside the quotes do not count. A field without quotes is returned as it is. `buf` holds
/// the text when a doubled quote had to be undone.
std::string_view Unquote(std::string_view field, std::string& buf);

}  // namespace kest
