#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "core/artefacts/artefacts.h"
#include "core/record/rr_series.h"

namespace kest {

/// Whether a beat's annotation code is a normal (sinus-conducted) beat: N, L, R, e or j, as the
/// signal readers classify beats. The codes a record keeps are beats only.
bool IsNormalBeatCode(char code);

/// The beats of `series` whose annotation code is not a normal beat, each an OtherBeat artefact
/// named by the interval it ends, with its code, in interval order. None when the series keeps no
/// codes (every RR file) or its codes do not match its intervals one for one. The record's first
/// beat ends no interval and is not among them.
std::vector<Artefact> OtherBeatArtefacts(const RRSeries& series);

/// The same from the codes alone (RRSeries::beatCodes) of a series of `intervals` intervals.
std::vector<Artefact> OtherBeatArtefacts(std::string_view beatCodes, std::size_t intervals);

/// The method's artefacts `found` (by `method`, on a record of `n` intervals with `gaps` as for
/// DetectArtefacts) joined with `otherBeats`, in interval order (at one interval, the method's
/// first). A flag of the method whose correction changes the same beat as an other beat gives way
/// to it: the annotation says what the beat is, the method only guesses it from the intervals, and
/// both are corrected alike. Lipponen: an ectopic flag on the interval after the beat, or a
/// long/short flag on the interval it ends; threshold: a flag on either interval next to it.
std::vector<Artefact> JoinOtherBeats(std::span<const Artefact> found, std::span<const Artefact> otherBeats,
                                     ArtefactMethod method, std::size_t n, std::span<const std::size_t> gaps = {});

}  // namespace kest
