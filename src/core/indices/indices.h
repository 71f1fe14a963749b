#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/indices/frequency_domain.h"
#include "core/indices/index_value.h"
#include "core/indices/nonlinear.h"
#include "core/indices/stress_index.h"
#include "core/indices/time_domain.h"

namespace kest {

/// Every standard index, in the order the front ends list them.
enum class IndexId : std::uint8_t {
    MeanRR, MedianRR, MinRR, MaxRR, SDNN, RMSSD, SDSD, NN50, PNN50, NN20, PNN20,
    MeanHR, MinHR, MaxHR, SDHR, CVNN, TriangularIndex,
    Mo, AMo, MxDMn, StressIndex,
    WelchVLF, WelchLF, WelchHF, WelchTotal, WelchLFHF, WelchLFnu, WelchHFnu,
    WelchVLFPeak, WelchLFPeak, WelchHFPeak,
    LombVLF, LombLF, LombHF, LombTotal, LombLFHF, LombLFnu, LombHFnu,
    LombVLFPeak, LombLFPeak, LombHFPeak,
    SD1, SD2, SD1SD2, EllipseArea, SampleEntropy, DfaAlpha1, DfaAlpha2,
};
inline constexpr std::size_t kIndexCount = static_cast<std::size_t>(IndexId::DfaAlpha2) + 1;

/// The groups the indices are listed in.
enum class IndexGroup : std::uint8_t { TimeDomain, Stress, Welch, LombScargle, Nonlinear };
inline constexpr std::size_t kIndexGroupCount = 5;

/// What a front end needs to show an index besides its value.
struct IndexInfo {
    IndexId id;
    IndexGroup group;
    std::string_view key;  ///< English name in JSON and CSV (snake case)
    int decimals;          ///< decimals in the text report
};

/// The indices' descriptions, element i for IndexId i.
extern const std::array<IndexInfo, kIndexCount> IndexInfos;

/// English name of each reason in JSON and CSV (snake case).
std::string_view UndefinedKey(Undefined reason);

/// Options of the indices.
struct IndexOptions {
    SpectrumOptions spectrum;
};

/// All indices of a record.
struct HrvIndices {
    std::array<IndexValue, kIndexCount> values;
    const IndexValue& operator[](IndexId id) const { return values[static_cast<std::size_t>(id)]; }
    IndexValue& operator[](IndexId id) { return values[static_cast<std::size_t>(id)]; }
};

/// Every index of RR intervals (ms), on one thread. Throws std::invalid_argument for options that
/// ValidateSpectrumOptions refuses.
HrvIndices ComputeIndices(std::span<const double> rr, const IndexOptions& options = {});

}  // namespace kest
