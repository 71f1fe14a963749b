#include "core/base/text_safety.h"

#include <gtest/gtest.h>

#include <string>

namespace kest {
namespace {

TEST(SafeText, ShowsWhatIsThere) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"RR (ms)", "RR (ms)"},
        {"a\tb", "a\\tb"},
        {"\xC0\xE1 ms", "\\xC0\\xE1 ms"},                      // a code page other than UTF-8
        {"\xD0\x98\xD0\x98", "\xD0\x98\xD0\x98"},             // valid UTF-8 stays
        {"812\xC2\xA0", "812<U+00A0>"},                        // no-break space
        {"\xEF\xBB\xBF" "812", "<U+FEFF>812"},                 // byte order mark
        {"8\xE2\x80\x8B" "12", "8<U+200B>12"},                 // zero-width space
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                    // a surrogate is no character
        {std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafeText(c.in), c.out) << c.out;
    }
    EXPECT_EQ(SafeText(std::string(200, 'x'), 10), std::string(10, 'x') + "...");
}

TEST(Unquote, TakesOffTheQuotesOfACsvField) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"\"RR, ms\"", "RR, ms"},
        {"\" 812 \"", "812"},
        {"\"say \"\"hi\"\"\"", "say \"hi\""},
        {"812", "812"},
        {"\"", "\""},        // a lone quote is no quoted field
        {"\"812", "\"812"},  // nor is one without its end
    };
    for (const auto& c : cases) {
        std::string buf;
        EXPECT_EQ(Unquote(c.in, buf), c.out) << c.in;
    }
}

TEST(Utf16ToUtf8, ByteOrderMarkDecidesTheOrder) {
    EXPECT_EQ(Utf16ToUtf8(std::string("\xFF\xFE" "8\0" "1\0\x18\x04", 8)), "\xEF\xBB\xBF" "81\xD0\x98");
    EXPECT_EQ(Utf16ToUtf8(std::string("\xFE\xFF\0" "8\xD8\x3D\xDE\x00", 8)), "\xEF\xBB\xBF" "8\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(std::string("\xFF\xFE\x00\xD8" "8", 5)), "\xEF\xBB\xBF\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8("812\n"), std::nullopt);
}

}  // namespace
}  // namespace kest
