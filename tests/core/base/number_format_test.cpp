#include "core/base/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(FormatFixed, PrintfWidthsPrecisionsAndSeparators) {
    const struct {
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

// The C library's printf in the C locale is the reference: every value below is formatted both
// ways at precisions 0..6 (the integer fast path), one of 7..18 (still the fast path) and 19 (the
// general path), with "." and with a two-byte separator. The values: exact ties (odd multiples
// of 2^-(P+1) are exactly the ties at precision P) and their neighbours one ulp either side,
// decimal fractions that sit next to a tie, pseudo-random significands over a wide range of
// magnitudes, and the edges: zeros, subnormals, the largest value below 2^64 (the last the fast
// path takes) and 2^64 (the first it passes on), infinities and NaNs.
TEST(FormatFixed, MatchesPrintfOverTiesMagnitudesAndEdges) {
    std::setlocale(LC_NUMERIC, "C");
    constexpr kest::Extended kInf = std::numeric_limits<kest::Extended>::infinity();
    const kest::Extended two64 = std::ldexp(1.0L, 64);
    std::vector<kest::Extended> values = {
        0.0L, -0.0L, 0.125L, 2.5L, 1494.5L, -0.5L, 0.0625L, 0.5L, 1.5L, -2.5L, 1e-4000L,
        LDBL_MIN, -LDBL_MIN, LDBL_TRUE_MIN, std::nextafter(LDBL_MIN, 0.0L),
        two64, -two64, std::nextafter(two64, 0.0L), -std::nextafter(two64, 0.0L),
        std::nextafter(two64, kInf), std::ldexp(1.0L, 63) - 0.5L, std::ldexp(1.0L, 63) + 0.5L,
        1e30L, LDBL_MAX, -LDBL_MAX, kInf, -kInf, std::numeric_limits<kest::Extended>::quiet_NaN(),
        -std::numeric_limits<kest::Extended>::quiet_NaN(),
    };
    // Exact ties at each precision, and one ulp below and above, both signs.
    const std::uint64_t odds[] = {1, 3, 5, 7, 9, 11, 1989, 2989, 123456789, (1ULL << 40) + 1,
                                  (1ULL << 52) - 1};
    for (int p = 0; p <= 18; ++p) {
        for (const std::uint64_t odd : odds) {
            const kest::Extended tie = std::ldexp(static_cast<kest::Extended>(odd), -(p + 1));
            for (const kest::Extended v : {tie, std::nextafter(tie, 0.0L), std::nextafter(tie, kInf)}) {
                values.push_back(v);
                values.push_back(-v);
            }
        }
    }
    std::mt19937_64 rng(20240611);
    // Decimal fractions next to a tie, as the analysis produces them: (2n+1) / (2 * 10^P).
    for (int i = 0; i < 100000; ++i) {
        const auto p = static_cast<int>(rng() % 7);
        const auto n = static_cast<kest::Extended>(rng() % 100000000);
        values.push_back((2 * n + 1) / (2 * std::pow(10.0L, static_cast<kest::Extended>(p))));
    }
    // Any significand, magnitudes 2^-80 to 2^70, either sign.
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t m = rng() | (1ULL << 63);
        const int e = static_cast<int>(rng() % 151) - 80 - 63;
        const kest::Extended v = std::ldexp(static_cast<kest::Extended>(m), e);
        values.push_back((rng() & 1U) != 0 ? -v : v);
    }

    int failures = 0;
    std::vector<char> ref(64);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const kest::Extended v = values[i];
        const int width = static_cast<int>(i % 23);
        for (const int precision : {0, 1, 2, 3, 4, 5, 6, 7 + static_cast<int>(i % 12), 19}) {
            int n = std::snprintf(ref.data(), ref.size(), "%*.*Lf", width, precision, v);
            if (static_cast<std::size_t>(n) >= ref.size()) {
                ref.resize(static_cast<std::size_t>(n) + 1);
                n = std::snprintf(ref.data(), ref.size(), "%*.*Lf", width, precision, v);
            }
            const std::string expected(ref.data(), static_cast<std::size_t>(n));
            std::string expectedArabic = expected;
            if (const auto dot = expectedArabic.find('.'); dot != std::string::npos) {
                expectedArabic.replace(dot, 1, "\u066B");
            }
            const std::string got = kest::FormatFixed(v, width, precision, ".");
            const std::string gotArabic = kest::FormatFixed(v, width, precision, "\u066B");
            if ((got != expected || gotArabic != expectedArabic) && ++failures <= 20) {
                char hex[64];
                std::snprintf(hex, sizeof hex, "%La", v);
                ADD_FAILURE() << "value " << hex << " width " << width << " precision " << precision
                              << ": printf \"" << expected << "\", got \"" << got << "\" / \""
                              << gotArabic << "\"";
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(FormatInt, PlainDecimal) {
    EXPECT_EQ(kest::FormatInt(0), "0");
    EXPECT_EQ(kest::FormatInt(37), "37");
    EXPECT_EQ(kest::FormatInt(-12), "-12");
}

TEST(LocaleDecimalSeparator, CLocaleUsesAPoint) {
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(kest::LocaleDecimalSeparator(), ".");
}

}  // namespace
