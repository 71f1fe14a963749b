#include "core/signal/signal_quality.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

namespace kest {
namespace {

// A stretch of at least `seconds` at rateHz, in samples (at least one).
std::size_t Samples(double seconds, double rateHz) {
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(seconds * rateHz)));
}

// The lead's scale: its 1st..99th percentile range over at most about 20,000 finite samples
// taken evenly, so the flat-line tolerance follows the lead's own amplitude and unit.
double Scale(std::span<const float> samples) {
    const std::size_t stride = std::max<std::size_t>(1, samples.size() / 20'000);
    std::vector<float> picked;
    picked.reserve(samples.size() / stride + 1);
    for (std::size_t i = 0; i < samples.size(); i += stride) {
        if (std::isfinite(samples[i])) {
            picked.push_back(samples[i]);
        }
    }
    if (picked.size() < 2) {
        return 0.0;
    }
    const auto at = [&](double q) {
        const auto k = static_cast<std::size_t>(q * static_cast<double>(picked.size() - 1));
        std::nth_element(picked.begin(), picked.begin() + static_cast<std::ptrdiff_t>(k), picked.end());
        return static_cast<double>(picked[k]);
    };
    const double low = at(0.01);
    const double high = at(0.99);
    return high - low;
}

}  // namespace

std::vector<BadStretch> MergeStretches(std::vector<BadStretch> stretches) {
    std::sort(stretches.begin(), stretches.end(),
              [](const BadStretch& a, const BadStretch& b) { return a.begin < b.begin; });
    std::vector<BadStretch> merged;
    for (const BadStretch& s : stretches) {
        if (s.end <= s.begin) {
            continue;
        }
        if (!merged.empty() && s.begin <= merged.back().end) {
            merged.back().end = std::max(merged.back().end, s.end);
        } else {
            merged.push_back(s);
        }
    }
    return merged;
}

std::vector<BadStretch> FindBadSignal(std::span<const float> samples, double rateHz,
                                      const SignalQualityOptions& options) {
    const std::size_t n = samples.size();
    std::vector<BadStretch> found;
    const std::size_t flatLength = Samples(kFlatSeconds, rateHz);
    const std::size_t saturatedLength = Samples(kSaturatedSeconds, rateHz);
    const std::size_t leadOffLength = Samples(kLeadOffSeconds, rateHz);

    // First the lead in blocks of half the shortest run: each block's extremes, and whether it
    // holds a sample that is not finite (its exponent bits all set). A run of any kind long enough
    // to count covers a whole block, so only blocks that could lie in one, and their neighbours,
    // are scanned sample by sample below. The loop has no branches.
    const std::size_t block = std::max<std::size_t>(1, std::min(flatLength, saturatedLength) / 2);
    const std::size_t blocks = (n + block - 1) / block;
    std::vector<float> blockLow(blocks), blockHigh(blocks);
    std::vector<bool> blockInvalid(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        const float* p = samples.data() + b * block;
        const std::size_t len = std::min(block, n - b * block);
        float lo = p[0], hi = p[0];
        std::uint32_t invalid = 0;
        for (std::size_t i = 0; i < len; ++i) {
            lo = std::min(lo, p[i]);
            hi = std::max(hi, p[i]);
            invalid |= (std::bit_cast<std::uint32_t>(p[i]) & 0x7f80'0000u) == 0x7f80'0000u ? 1u : 0u;
        }
        blockInvalid[b] = invalid != 0;
        if (blockInvalid[b]) {
            lo = std::numeric_limits<float>::infinity();
            hi = -lo;
            for (std::size_t i = 0; i < len; ++i) {
                if (std::isfinite(p[i])) {
                    lo = std::min(lo, p[i]);
                    hi = std::max(hi, p[i]);
                }
            }
        }
        blockLow[b] = lo;
        blockHigh[b] = hi;
    }
    // The rails: the ADC's limits when given, else the lead's own finite extremes.
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    for (std::size_t b = 0; b < blocks; ++b) {
        low = std::min(low, blockLow[b]);
        high = std::max(high, blockHigh[b]);
    }
    if (!std::isfinite(options.lowRail) || !std::isfinite(options.highRail)) {
        if (!(low <= high)) {  // (the rails are the lead's own)
            // Nothing finite at all.
            if (n > 0) {
                found.push_back({0, n, BadSignalKind::InvalidSamples});
            }
            return found;
        }
    } else {
        low = static_cast<float>(options.lowRail);
        high = static_cast<float>(options.highRail);
    }
    // How close to a rail counts as at it: a share of the ADC's range when the rails are given, else
    // of the lead's scale, so that one tall artefact (which makes the lead's maximum) does not
    // widen it to take in the whole lead.
    const double scale = Scale(samples);
    const bool railsGiven = std::isfinite(options.lowRail) && std::isfinite(options.highRail);
    const double railTolerance =
        kRailFraction * (railsGiven ? static_cast<double>(high) - static_cast<double>(low) : scale);
    const auto lowAt = static_cast<float>(static_cast<double>(low) + railTolerance);
    const auto highAt = static_cast<float>(static_cast<double>(high) - railTolerance);
    const auto flatTolerance = static_cast<float>(kFlatFraction * scale);

    // Sample by sample over [from, to), with three runs open at once: invalid samples, samples at
    // one rail, and a flat run (every sample within flatTolerance of the run's extremes).
    const auto scan = [&](std::size_t from, std::size_t to) {
        std::size_t invalidBegin = 0;
        bool invalidOpen = false;
        std::size_t railBegin = 0;
        int railSide = 0;  // -1 low, +1 high, 0 none
        std::size_t flatBegin = 0;
        float flatLow = 0, flatHigh = 0;
        bool flatOpen = false;
        const auto closeRail = [&](std::size_t end) {
            if (railSide != 0 && end - railBegin >= saturatedLength) {
                found.push_back({railBegin, end,
                                 end - railBegin >= leadOffLength ? BadSignalKind::LeadOff
                                                                  : BadSignalKind::Saturated});
            }
            railSide = 0;
        };
        const auto closeFlat = [&](std::size_t end) {
            if (flatOpen && end - flatBegin >= flatLength) {
                found.push_back({flatBegin, end, BadSignalKind::Flat});
            }
            flatOpen = false;
        };
        for (std::size_t i = from; i < to; ++i) {
            const float x = samples[i];
            if (!std::isfinite(x)) {
                if (!invalidOpen) {
                    invalidOpen = true;
                    invalidBegin = i;
                }
                closeRail(i);
                closeFlat(i);
                continue;
            }
            if (invalidOpen) {
                found.push_back({invalidBegin, i, BadSignalKind::InvalidSamples});
                invalidOpen = false;
            }
            const int side = x >= highAt ? 1 : (x <= lowAt ? -1 : 0);
            if (side != railSide) {
                closeRail(i);
                if (side != 0) {
                    railSide = side;
                    railBegin = i;
                }
            }
            if (flatOpen) {
                const float lo = std::min(flatLow, x);
                const float hi = std::max(flatHigh, x);
                if (hi - lo <= flatTolerance) {
                    flatLow = lo;
                    flatHigh = hi;
                    continue;
                }
                closeFlat(i);
            }
            flatOpen = true;
            flatBegin = i;
            flatLow = flatHigh = x;
        }
        if (invalidOpen) {
            found.push_back({invalidBegin, to, BadSignalKind::InvalidSamples});
        }
        closeRail(to);
        closeFlat(to);
    };
    // The blocks that may hold part of a run, each with a block of context either side, scanned
    // in maximal ranges.
    const auto suspect = [&](std::size_t b) {
        return blockInvalid[b] || blockHigh[b] - blockLow[b] <= flatTolerance || blockHigh[b] >= highAt ||
               blockLow[b] <= lowAt;
    };
    std::size_t b = 0;
    while (b < blocks) {
        if (!suspect(b)) {
            ++b;
            continue;
        }
        std::size_t last = b;
        while (last + 1 < blocks && (suspect(last + 1) || (last + 2 < blocks && suspect(last + 2)))) {
            ++last;
        }
        const std::size_t from = (b > 0 ? b - 1 : 0) * block;
        const std::size_t to = std::min(n, (last + 2) * block);
        scan(from, to);
        b = last + 2;
    }
    // A flat run at a rail is the rail's stretch: drop the flat one it covers.
    std::vector<BadStretch> kept;
    kept.reserve(found.size());
    for (const BadStretch& s : found) {
        const bool covered =
            s.kind == BadSignalKind::Flat &&
            std::any_of(found.begin(), found.end(), [&](const BadStretch& r) {
                return (r.kind == BadSignalKind::Saturated || r.kind == BadSignalKind::LeadOff) &&
                       r.begin <= s.begin + saturatedLength && r.end + saturatedLength >= s.end;
            });
        if (!covered) {
            kept.push_back(s);
        }
    }
    std::vector<BadStretch> merged = MergeStretches(std::move(kept));
    // Good signal too short to find beats in joins the gaps around it, and so do the record's
    // ends when they are that short.
    const std::size_t shortest = Samples(kShortestStretchSeconds, rateHz);
    std::vector<BadStretch> joined;
    for (const BadStretch& s : merged) {
        if (!joined.empty() && s.begin - joined.back().end < shortest) {
            joined.back().end = s.end;
        } else if (joined.empty() && s.begin > 0 && s.begin < shortest) {
            joined.push_back({0, s.end, s.kind});
        } else {
            joined.push_back(s);
        }
    }
    if (!joined.empty() && joined.back().end < n && n - joined.back().end < shortest) {
        joined.back().end = n;
    }
    return joined;
}

std::vector<BadStretch> FindNoise(std::span<const float> envelope, std::span<const std::size_t> qrs,
                                  std::span<const FeaturePeak> rejected, double rateHz, float qrsLevel) {
    std::vector<BadStretch> found;
    if (!(qrsLevel > 0)) {
        return found;
    }
    const std::size_t length = envelope.size();
    const auto peakLevel = static_cast<float>(kNoisePeakLevel * static_cast<double>(qrsLevel));
    const auto troughLevel = static_cast<float>(kNoiseTroughLevel * static_cast<double>(qrsLevel));
    const std::size_t reach = Samples(kNoiseReachSeconds, rateHz);
    const auto mark = [&](std::size_t from, std::size_t to) {
        found.push_back({from > reach ? from - reach : 0, std::min(length, to + reach + 1),
                         BadSignalKind::Noise});
    };
    for (const FeaturePeak& p : rejected) {
        if (p.value >= peakLevel && p.at < length) {
            mark(p.at, p.at);
        }
    }
    const double artefactLevel = kArtefactLevel * static_cast<double>(qrsLevel);
    for (const std::size_t at : qrs) {
        if (at < length && static_cast<double>(envelope[at]) >= artefactLevel) {
            mark(at, at);
        }
    }
    for (std::size_t i = 0; i + 1 < qrs.size(); ++i) {
        if (qrs[i + 1] > length) {
            break;
        }
        const float low = *std::min_element(envelope.begin() + static_cast<std::ptrdiff_t>(qrs[i]),
                                            envelope.begin() + static_cast<std::ptrdiff_t>(qrs[i + 1]));
        if (low >= troughLevel) {
            mark(qrs[i], qrs[i + 1]);
        }
    }
    return MergeStretches(std::move(found));
}

std::vector<BadSignalGap> ToGaps(std::span<const BadStretch> stretches, double rateHz) {
    std::vector<BadSignalGap> gaps;
    gaps.reserve(stretches.size());
    for (const BadStretch& s : stretches) {
        gaps.push_back({static_cast<double>(s.begin) / rateHz, static_cast<double>(s.end) / rateHz,
                        s.kind});
    }
    return gaps;
}

}  // namespace kest
