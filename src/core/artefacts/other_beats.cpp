#include "core/artefacts/other_beats.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace kest {

bool IsNormalBeatCode(char code) {
    // The signal part's ClassifyBeatCode has the same normal beats; the artefacts do not read it,
    // for a record holds only the codes of beats.
    return code == 'N' || code == 'L' || code == 'R' || code == 'e' || code == 'j';
}

std::vector<Artefact> OtherBeatArtefacts(const RRSeries& series) {
    return OtherBeatArtefacts(series.beatCodes, series.intervals.size());
}

std::vector<Artefact> OtherBeatArtefacts(std::string_view codes, std::size_t intervals) {
    std::vector<Artefact> out;
    if (codes.empty() || codes.size() != intervals) return out;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (!IsNormalBeatCode(codes[i])) out.push_back({i, ArtefactKind::OtherBeat, codes[i]});
    }
    return out;
}

namespace {

// The stretch [begin, end) between the gaps that holds interval i; `gaps` ascending, within
// (0, n), as DetectArtefacts takes them.
struct Stretch {
    std::size_t begin = 0;
    std::size_t end = 0;
};

Stretch StretchOf(std::size_t i, std::size_t n, std::span<const std::size_t> gaps) {
    const auto after = std::upper_bound(gaps.begin(), gaps.end(), i);
    return {after == gaps.begin() ? 0 : *(after - 1), after == gaps.end() ? n : *after};
}

// The interval whose end beat the Lipponen correction of `a` moves (as CorrectPass moves it), if
// it moves one.
std::optional<std::size_t> MovedBeatEnds(const Artefact& a, const Stretch& s) {
    if (s.end - s.begin < 2) return std::nullopt;
    if (a.kind == ArtefactKind::Ectopic) return a.interval >= s.begin + 1 ? a.interval - 1 : s.begin;
    if (a.kind == ArtefactKind::LongShort) return a.interval + 1 < s.end ? a.interval : s.end - 2;
    return std::nullopt;
}

}  // namespace

std::vector<Artefact> JoinOtherBeats(std::span<const Artefact> found, std::span<const Artefact> otherBeats,
                                     ArtefactMethod method, std::size_t n, std::span<const std::size_t> gaps) {
    if (otherBeats.empty()) return {found.begin(), found.end()};
    const auto isOther = [&](std::size_t interval) {
        return std::binary_search(otherBeats.begin(), otherBeats.end(), Artefact{interval, ArtefactKind::OtherBeat},
                                  [](const Artefact& x, const Artefact& y) { return x.interval < y.interval; });
    };
    // The gaps that cut the record, as DetectArtefacts takes them (ascending; those at 0 or n and
    // beyond cut nothing).
    std::vector<std::size_t> cuts;
    for (const std::size_t g : gaps) {
        if (g > 0 && g < n && (cuts.empty() || g > cuts.back())) cuts.push_back(g);
    }
    std::vector<Artefact> kept;
    kept.reserve(found.size());
    for (const Artefact& a : found) {
        const Stretch s = StretchOf(a.interval, n, cuts);
        bool same = false;
        if (method == ArtefactMethod::Lipponen) {
            const std::optional<std::size_t> k = MovedBeatEnds(a, s);
            same = k && isOther(*k);
        } else {
            // The threshold correction of an other beat takes both intervals next to it.
            same = isOther(a.interval) || (a.interval > s.begin && isOther(a.interval - 1));
        }
        if (!same) kept.push_back(a);
    }
    std::vector<Artefact> out;
    out.reserve(kept.size() + otherBeats.size());
    // std::merge keeps the method's flag first where both name one interval.
    std::merge(kept.begin(), kept.end(), otherBeats.begin(), otherBeats.end(), std::back_inserter(out),
               [](const Artefact& x, const Artefact& y) { return x.interval < y.interval; });
    return out;
}

}  // namespace kest
