/*
 * Checks number formatting that pads and rounds as printf does but takes the decimal separator
 * from the caller, and the lookup of the locale's own separator.
 */
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(FormatFixed, PrintfWidthsPrecisionsAndSeparators) {
    const struct {
        // Width is a minimum: 95.4 at width 4 gets two blanks before 95, while 926.778 at width 2
        // keeps its three digits.
        kest::Extended value;
        int width;
        int precision;
        const char* separator;
        const char* text;
    } cases[] = {
        {1494.88671875L, 4, 0, ".", "1495"},
        {95.4L, 4, 0, ".", "  95"},
        {102.6L, 4, 0, ".", " 103"},
        {-0.18615L, 4, 3, ".", "-0.186"},
        {92.857142857L, 3, 1, ",", "92,9"},
        {100.0L, 3, 1, ".", "100.0"},
        {0.0L, 3, 1, ",", "0,0"},
        {97.83787L, 3, 0, ",", " 98"},
        {926.7779999999997L, 2, 0, ",", "927"},
        {0.125L, 1, 2, ".", "0.12"},       // an exact tie rounds to even, as printf does
        {2.5L, 1, 0, ".", "2"},
        {3.5L, 1, 0, ".", "4"},
        {-0.0004L, 4, 3, ".", "-0.000"},
        {1.5L, 6, 1, "\u066B", "   1\u066B5"},  // a two-byte separator pads by characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kest::FormatFixed(c.value, c.width, c.precision, c.separator), c.text);
    }
}

TEST(FormatInt, PlainDecimal) {
    EXPECT_EQ(kest::FormatInt(0), "0");
    EXPECT_EQ(kest::FormatInt(37), "37");
    EXPECT_EQ(kest::FormatInt(-12), "-12");
}

TEST(LocaleDecimalSeparator, CLocaleUsesAPoint) {
    // The locale is shared by the whole process, so it is set here rather than taken as found.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(kest::LocaleDecimalSeparator(), ".");
}

}  // namespace
