/*
 * Checks how the text of a field becomes a number and how seconds become milliseconds. Parsing
 * gives a status beside the value, so a caller can tell why a text was refused. Scaling can work
 * on the double where the text is simple, and on the text itself where it is not.
 */
#include "core/reading/decimal_value.h"

#include <gtest/gtest.h>

#include <string>

namespace kest {
namespace {

TEST(ParseNumber, StatusOfEachKindOfText) {
    // Value and comma are compared only where the status is Ok, so the zeros elsewhere are
    // fillers. One comma is CommaNotRead when commas are not allowed, but two are NotANumber
    // either way.
    const struct {
        const char* text;
        bool commaAllowed;
        NumberStatus status;
        double value;
        bool comma;
    } cases[] = {
        {"812", false, NumberStatus::Ok, 812, false},
        {"+812.5", false, NumberStatus::Ok, 812.5, false},
        {"8.125e2", false, NumberStatus::Ok, 812.5, false},
        {"-0.5", false, NumberStatus::Ok, -0.5, false},
        {"0", false, NumberStatus::Ok, 0, false},
        {"812,5", true, NumberStatus::Ok, 812.5, true},
        {"812,5", false, NumberStatus::CommaNotRead, 0, false},
        {"8,1,2", true, NumberStatus::NotANumber, 0, false},
        {"8,1,2", false, NumberStatus::NotANumber, 0, false},
        {"", false, NumberStatus::Empty, 0, false},
        {"12a", false, NumberStatus::NotANumber, 0, false},
        {"1 2", false, NumberStatus::NotANumber, 0, false},
        {"inf", false, NumberStatus::NotFinite, 0, false},
        {"nan", false, NumberStatus::NotFinite, 0, false},
        {"1e999", false, NumberStatus::BeyondDouble, 0, false},
    };
    for (const auto& c : cases) {
        DecimalValue v;
        std::string buf;
        EXPECT_EQ(ParseNumber(c.text, c.commaAllowed, v, buf), c.status) << c.text;
        if (c.status == NumberStatus::Ok) {
            EXPECT_EQ(v.value, c.value) << c.text;
            EXPECT_EQ(v.decimalComma, c.comma) << c.text;
        }
    }
}

// Moving the point in the text and scaling the double agree exactly where the text is simple,
// and the text path takes over where it is not (exponents, long digit strings).
TEST(ScaleToMs, MovesThePointAsInTheText) {
    const struct {
        const char* text;
        double ms;
    } cases[] = {{"1.602", 1602}, {"0.8125", 812.5}, {"1.005", 1005}, {"2.007", 2007}, {"0.000001", 0.001}};
    for (const auto& c : cases) {
        DecimalValue v;
        std::string buf;
        ASSERT_EQ(ParseNumber(c.text, false, v, buf), NumberStatus::Ok);
        ASSERT_TRUE(v.simple) << c.text;
        // 1.005 is stored slightly low, and a plain product with 1000 gives just under 1005; both
        // ways must still give 1005 exactly.
        EXPECT_EQ(ScaleToMs(v.value), c.ms) << c.text;
        EXPECT_EQ(ScaleTextToMs(c.text), c.ms) << c.text;
    }
    EXPECT_EQ(ScaleTextToMs("16.02e-1"), 1602);
    EXPECT_EQ(ScaleTextToMs("1,602"), 1602);
    // 1e310 ms is beyond a double, so the overflow comes back as infinity and not as an error.
    EXPECT_EQ(ScaleTextToMs("1e307"), std::numeric_limits<double>::infinity());
}

TEST(LooksNumeric, NumbersWellFormedOrNotAgainstWords) {
    // Looser than ParseNumber: 12a is not a number there but still looks like one here.
    for (const char* t : {"812", "-5", ".5", ",5", "12a", "inf", "NaN", "nan(1)", "2023-03-14"}) {
        EXPECT_TRUE(LooksNumeric(t)) << t;
    }
    for (const char* t : {"RR", "time", "-", ".", "", "infinite", "ms"}) {
        EXPECT_FALSE(LooksNumeric(t)) << t;
    }
}

}  // namespace
}  // namespace kest
