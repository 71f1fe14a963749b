#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "core/artefacts/artefacts.h"

namespace kest {

/// Intervals on each side of an interval that its artefact decision can depend on: half the
/// quartile window over the differences or over the distances from the median, half the median
/// window those distances come from, the two neighbours of the subspaces and the predecessor of
/// the first difference.
inline constexpr std::size_t kArtefactReach = kQuartileWindow / 2 + kMedianWindow / 2 + 3;

/// Fewest intervals per piece of DetectArtefactsOnThreads: shorter records are searched whole.
inline constexpr std::size_t kArtefactPieceLength = 2048;
/// Pieces per thread, at most: each thread takes the next piece not yet taken, so that a thread
/// slowed down by other work on its CPU takes fewer, and the search ends with the last piece
/// instead of the slowest thread's share.
inline constexpr std::size_t kArtefactPiecesPerThread = 4;

/// DetectArtefacts(rr, options, gaps), the same artefacts, found on up to `threads` threads (0:
/// one per CPU the process may run on): the record is cut into pieces, each searched with a margin
/// of twice kArtefactReach intervals on either side that it borrows from its neighbours, and only
/// the artefacts of its own intervals kept. Each of `alongside` runs once on one of the threads
/// while they search (work of the same run that needs only `rr`, so that the threads are busy with
/// it instead of waiting for the last piece); they are taken first, and run before this returns.
std::vector<Artefact> DetectArtefactsOnThreads(std::span<const double> rr, const ArtefactOptions& options,
                                               std::span<const std::size_t> gaps, unsigned threads,
                                               std::span<const std::function<void()>> alongside = {});

}  // namespace kest
