/*
 * Turns RR intervals in ms into the four stress index components, taking the modal bin from
 * FindModalBin and the range from one min-max pass.
 */
#include "core/indices/stress_index.h"

#include <algorithm>

#include "core/indices/time_domain.h"

namespace kest {

StressIndex ComputeStressIndex(std::span<const double> rr) {
    if (rr.empty()) {
        const IndexValue none = IndexValue::None(Undefined::TooShort);
        return {none, none, none, none};
    }
    const ModalBin modal = FindModalBin(rr, kStressBinWidth);
    const auto [mn, mx] = std::minmax_element(rr.begin(), rr.end());
    StressIndex s;
    s.mo = IndexValue::Of((static_cast<double>(modal.bin) * kStressBinWidth + kStressBinWidth / 2) / 1000.0);
    s.amo = IndexValue::Of(100.0 * static_cast<double>(modal.count) / static_cast<double>(rr.size()));
    s.mxdmn = IndexValue::Of((*mx - *mn) / 1000.0);
    // Needs a nonzero range, so a single interval also leaves SI undefined while the other three
    // stay set; AMo 40, Mo 0.825 and MxDMn 0.2 give about 121.
    s.si = *s.mxdmn.value == 0 ? IndexValue::None(Undefined::ConstantSeries)
                               : IndexValue::Of(*s.amo.value / (2.0 * *s.mo.value * *s.mxdmn.value));
    return s;
}

}  // namespace kest
