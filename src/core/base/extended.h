#pragma once

#include <cfloat>

// The analysis is defined in the 80-bit extended format: 64-bit significand, rounding to
// nearest with ties to even. On x86-64 Linux that is exactly `long double`; anywhere else the
// results would differ in the last places, so refuse to build rather than compute other numbers.
static_assert(LDBL_MANT_DIG == 64,
              "KEST.HRV needs long double to be the x87 80-bit extended format "
              "(LDBL_MANT_DIG == 64); build it for x86-64 Linux with GCC or Clang");

namespace kest {

/// The extended floating-point type every intermediate of the analysis is held in.
using Extended = long double;

}  // namespace kest
