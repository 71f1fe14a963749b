/*
 * Lets a test state the outcome it wants from an index as a single value, built by Is or Not, and
 * has ExpectIndex compare the defined state first, then the number or the reason.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "core/indices/index_value.h"

namespace kest::testing {

/// What an index should be: a value (to a relative tolerance) or undefined for a reason.
struct Want {
    std::optional<double> value;
    Undefined reason = Undefined::TooShort;
    double tolerance = 1e-12;
};
inline Want Is(double v, double tolerance = 1e-12) { return {v, Undefined::TooShort, tolerance}; }
inline Want Not(Undefined why) { return {std::nullopt, why, 0}; }

inline void ExpectIndex(const IndexValue& got, const Want& want, const std::string& what) {
    if (want.value) {
        ASSERT_TRUE(got.defined()) << what << " is undefined";
        // Relative above magnitude 1, absolute below it, so a want of 0 still has room: 850 allows
        // 8.5e-10.
        EXPECT_NEAR(*got.value, *want.value, want.tolerance * std::max(1.0, std::abs(*want.value))) << what;
    } else {
        EXPECT_FALSE(got.defined()) << what << " = " << got.value.value_or(0);
        if (!got.defined()) {
            EXPECT_EQ(got.reason, want.reason) << what;
        }
    }
}

}  // namespace kest::testing
