/*
 * Runs the index computations on one series of intervals and files their results in a single array
 * addressed by IndexId. ComputeIndices calls each computation in turn and copies its fields into
 * their slots, with Put handling the two spectral sets. The table of keys, groups and decimals is
 * kept in the same order, which is checked at compile time, so one number serves both the values
 * and their descriptions. UndefinedKey gives the reasons their machine-readable names.
 */
#include "core/indices/indices.h"

#include "core/indices/sample_entropy.h"

namespace kest {

namespace {

// Kept constexpr so that the order can be checked during compilation. Decimals suit the unit
// shown: Mo is in seconds, so three decimals resolve 1 ms, while the peak frequencies in Hz get
// four. The keys name the values in JSON and CSV, so renaming one changes that output.
constexpr std::array<IndexInfo, kIndexCount> kInfos = {{
    {IndexId::MeanRR, IndexGroup::TimeDomain, "mean_rr", 1},
    {IndexId::MedianRR, IndexGroup::TimeDomain, "median_rr", 1},
    {IndexId::MinRR, IndexGroup::TimeDomain, "min_rr", 1},
    {IndexId::MaxRR, IndexGroup::TimeDomain, "max_rr", 1},
    {IndexId::SDNN, IndexGroup::TimeDomain, "sdnn", 1},
    {IndexId::RMSSD, IndexGroup::TimeDomain, "rmssd", 1},
    {IndexId::SDSD, IndexGroup::TimeDomain, "sdsd", 1},
    {IndexId::NN50, IndexGroup::TimeDomain, "nn50", 0},
    {IndexId::PNN50, IndexGroup::TimeDomain, "pnn50", 2},
    {IndexId::NN20, IndexGroup::TimeDomain, "nn20", 0},
    {IndexId::PNN20, IndexGroup::TimeDomain, "pnn20", 2},
    {IndexId::MeanHR, IndexGroup::TimeDomain, "mean_hr", 1},
    {IndexId::MinHR, IndexGroup::TimeDomain, "min_hr", 1},
    {IndexId::MaxHR, IndexGroup::TimeDomain, "max_hr", 1},
    {IndexId::SDHR, IndexGroup::TimeDomain, "sd_hr", 2},
    {IndexId::CVNN, IndexGroup::TimeDomain, "cvnn", 2},
    {IndexId::TriangularIndex, IndexGroup::TimeDomain, "hrv_triangular_index", 2},
    {IndexId::Mo, IndexGroup::Stress, "mo", 3},
    {IndexId::AMo, IndexGroup::Stress, "amo", 1},
    {IndexId::MxDMn, IndexGroup::Stress, "mxdmn", 3},
    {IndexId::StressIndex, IndexGroup::Stress, "stress_index", 1},
    {IndexId::WelchVLF, IndexGroup::Welch, "welch_vlf", 1},
    {IndexId::WelchLF, IndexGroup::Welch, "welch_lf", 1},
    {IndexId::WelchHF, IndexGroup::Welch, "welch_hf", 1},
    {IndexId::WelchTotal, IndexGroup::Welch, "welch_total_power", 1},
    {IndexId::WelchLFHF, IndexGroup::Welch, "welch_lf_hf", 3},
    {IndexId::WelchLFnu, IndexGroup::Welch, "welch_lf_nu", 2},
    {IndexId::WelchHFnu, IndexGroup::Welch, "welch_hf_nu", 2},
    {IndexId::WelchVLFPeak, IndexGroup::Welch, "welch_vlf_peak", 4},
    {IndexId::WelchLFPeak, IndexGroup::Welch, "welch_lf_peak", 4},
    {IndexId::WelchHFPeak, IndexGroup::Welch, "welch_hf_peak", 4},
    {IndexId::LombVLF, IndexGroup::LombScargle, "lomb_vlf", 1},
    {IndexId::LombLF, IndexGroup::LombScargle, "lomb_lf", 1},
    {IndexId::LombHF, IndexGroup::LombScargle, "lomb_hf", 1},
    {IndexId::LombTotal, IndexGroup::LombScargle, "lomb_total_power", 1},
    {IndexId::LombLFHF, IndexGroup::LombScargle, "lomb_lf_hf", 3},
    {IndexId::LombLFnu, IndexGroup::LombScargle, "lomb_lf_nu", 2},
    {IndexId::LombHFnu, IndexGroup::LombScargle, "lomb_hf_nu", 2},
    {IndexId::LombVLFPeak, IndexGroup::LombScargle, "lomb_vlf_peak", 4},
    {IndexId::LombLFPeak, IndexGroup::LombScargle, "lomb_lf_peak", 4},
    {IndexId::LombHFPeak, IndexGroup::LombScargle, "lomb_hf_peak", 4},
    {IndexId::SD1, IndexGroup::Nonlinear, "sd1", 1},
    {IndexId::SD2, IndexGroup::Nonlinear, "sd2", 1},
    {IndexId::SD1SD2, IndexGroup::Nonlinear, "sd1_sd2", 3},
    {IndexId::EllipseArea, IndexGroup::Nonlinear, "ellipse_area", 0},
    {IndexId::SampleEntropy, IndexGroup::Nonlinear, "sample_entropy", 3},
    {IndexId::DfaAlpha1, IndexGroup::Nonlinear, "dfa_alpha1", 3},
    {IndexId::DfaAlpha2, IndexGroup::Nonlinear, "dfa_alpha2", 3},
}};

// Catches a swapped, missing or doubled row. Without the MedianRR row, for instance, MinRR (id 2)
// would stand at position 1 and the check would fail. A row missing at the end also fails, since
// the zero-filled last element would have id 0.
constexpr bool InIdOrder() {
    for (std::size_t i = 0; i < kInfos.size(); ++i) {
        if (static_cast<std::size_t>(kInfos[i].id) != i) return false;
    }
    return true;
}
static_assert(InIdOrder(), "IndexInfos must list the indices in IndexId order");

}  // namespace

// The initialiser is a constant, so the table is ready before any dynamic initialisation in the
// program that might read it.
const std::array<IndexInfo, kIndexCount> IndexInfos = kInfos;

// These names don't depend on the display language; the texts for people come from UndefinedText.
std::string_view UndefinedKey(Undefined reason) {
    switch (reason) {
        case Undefined::TooShort: return "too_short";
        case Undefined::ConstantSeries: return "constant_series";
        case Undefined::ZeroPower: return "zero_power";
        case Undefined::BandNotResolved: return "band_not_resolved";
        case Undefined::NoMatches: return "no_matches";
        case Undefined::ZeroFluctuation: return "zero_fluctuation";
    }
    return "undefined";
}

namespace {

// Writes ten consecutive slots from `first` on, so the enumerators of each spectral group must
// keep the order of `parts`. With WelchVLF at 21, the fifth part, lfHf (k = 4), lands in slot 25,
// which is WelchLFHF. Any other `first` would overwrite unrelated indices.
void Put(HrvIndices& out, IndexId first, const SpectralIndices& s) {
    const std::array<const IndexValue*, 10> parts = {&s.vlf, &s.lf, &s.hf, &s.total, &s.lfHf,
                                                      &s.lfNu, &s.hfNu, &s.vlfPeak, &s.lfPeak, &s.hfPeak};
    for (std::size_t k = 0; k < parts.size(); ++k) {
        out.values[static_cast<std::size_t>(first) + k] = *parts[k];
    }
}

}  // namespace

HrvIndices ComputeIndices(std::span<const double> rr, const IndexOptions& options) {
    // A slot that is never assigned stays empty with the default reason TooShort, so an index
    // added to the enum but forgotten below would pass for one of too short a record.
    HrvIndices r;
    const TimeDomainIndices t = ComputeTimeDomain(rr);
    r[IndexId::MeanRR] = t.meanRR;
    r[IndexId::MedianRR] = t.medianRR;
    r[IndexId::MinRR] = t.minRR;
    r[IndexId::MaxRR] = t.maxRR;
    r[IndexId::SDNN] = t.sdnn;
    r[IndexId::RMSSD] = t.rmssd;
    r[IndexId::SDSD] = t.sdsd;
    r[IndexId::NN50] = t.nn50;
    r[IndexId::PNN50] = t.pnn50;
    r[IndexId::NN20] = t.nn20;
    r[IndexId::PNN20] = t.pnn20;
    r[IndexId::MeanHR] = t.meanHR;
    r[IndexId::MinHR] = t.minHR;
    r[IndexId::MaxHR] = t.maxHR;
    r[IndexId::SDHR] = t.sdHR;
    r[IndexId::CVNN] = t.cvnn;
    r[IndexId::TriangularIndex] = t.triangularIndex;

    const StressIndex s = ComputeStressIndex(rr);
    r[IndexId::Mo] = s.mo;
    r[IndexId::AMo] = s.amo;
    r[IndexId::MxDMn] = s.mxdmn;
    r[IndexId::StressIndex] = s.si;

    // The only step that depends on the options; the others use the intervals alone.
    const FrequencyDomainIndices f = ComputeFrequencyDomain(rr, options.spectrum);
    Put(r, IndexId::WelchVLF, f.welch);
    Put(r, IndexId::LombVLF, f.lombScargle);

    const PoincareIndices p = ComputePoincare(rr);
    r[IndexId::SD1] = p.sd1;
    r[IndexId::SD2] = p.sd2;
    r[IndexId::SD1SD2] = p.sd1sd2;
    r[IndexId::EllipseArea] = p.ellipseArea;
    // The enumerator and the function can share a name because IndexId is a scoped enum.
    r[IndexId::SampleEntropy] = SampleEntropy(rr);
    const DfaIndices d = ComputeDfa(rr);
    r[IndexId::DfaAlpha1] = d.alpha1;
    r[IndexId::DfaAlpha2] = d.alpha2;
    return r;
}

}  // namespace kest
