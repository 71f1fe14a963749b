#pragma once

#include <span>

#include "core/indices/index_value.h"

namespace kest {

/// Baevsky's stress index and its components (R. M. Baevsky, "Analysis of heart rate variability
/// in space medicine", Human Physiology 28(2):202-213, 2002), from a histogram of 50 ms bins.
struct StressIndex {
    IndexValue mo;      ///< mode, s: the centre of the modal bin (ties go to the lower bin)
    IndexValue amo;     ///< amplitude of the mode, %: intervals in the modal bin per 100
    IndexValue mxdmn;   ///< variation range, s: max - min
    IndexValue si;      ///< stress index, 1/s^2: AMo / (2 Mo MxDMn)
};

/// Width of the stress index's histogram bins, ms.
inline constexpr double kStressBinWidth = 50.0;

/// The stress index of RR intervals (ms). SI is undefined for a constant series (MxDMn = 0).
StressIndex ComputeStressIndex(std::span<const double> rr);

}  // namespace kest
