#include "core/artefacts/artefacts_on_threads.h"

#include <algorithm>
#include <mutex>

#include "core/base/worker_pool.h"

namespace kest {

namespace {

constexpr std::size_t kMargin = 2 * kArtefactReach;

// The artefacts of intervals [begin, end) of `rr`, searched in [begin - margin, end + margin)
// clipped to the record, with the gaps that fall there.
std::vector<Artefact> DetectPiece(std::span<const double> rr, const ArtefactOptions& options,
                                  std::span<const std::size_t> gaps, std::size_t begin, std::size_t end,
                                  ArtefactWorkspace& workspace) {
    const std::size_t from = begin > kMargin ? begin - kMargin : 0;
    const std::size_t to = std::min(rr.size(), end + kMargin);
    std::vector<std::size_t> pieceGaps;
    for (const std::size_t g : gaps) {
        if (g > from && g < to) pieceGaps.push_back(g - from);
    }
    std::vector<Artefact> found =
        DetectArtefactsInBlocks(rr.subspan(from, to - from), options, pieceGaps, kDetectionBlockOnThreads, &workspace);
    std::vector<Artefact> own;
    own.reserve(found.size());
    for (Artefact a : found) {
        a.interval += from;
        if (a.interval >= begin && a.interval < end) own.push_back(a);
    }
    return own;
}

// Workspaces for the pieces, one for each thread that can search at once, taken in turn: taken
// here, on the calling thread, where no thread waits for the heap's lock, and first touched by
// the threads; given back to the heap when the search ends, for what the run needs next.
class Workspaces {
public:
    explicit Workspaces(std::size_t count) : all_(count) {
        for (ArtefactWorkspace& w : all_) {
            w.Reserve(kDetectionBlockOnThreads);
            free_.push_back(&w);
        }
    }
    ArtefactWorkspace& Take() {
        const std::lock_guard lock(mutex_);
        ArtefactWorkspace* w = free_.back();  // never empty: no more searches than workspaces at once
        free_.pop_back();
        return *w;
    }
    void Give(ArtefactWorkspace& w) {
        const std::lock_guard lock(mutex_);
        free_.push_back(&w);
    }

private:
    std::vector<ArtefactWorkspace> all_;
    std::vector<ArtefactWorkspace*> free_;
    std::mutex mutex_;
};

}  // namespace

std::vector<Artefact> DetectArtefactsOnThreads(std::span<const double> rr, const ArtefactOptions& options,
                                               std::span<const std::size_t> gaps, unsigned threads,
                                               std::span<const std::function<void()>> alongside) {
    const std::size_t wanted = threads == 0 ? AvailableCpus() : threads;
    const std::size_t pieces =
        std::clamp<std::size_t>(rr.size() / kArtefactPieceLength, 1, wanted * kArtefactPiecesPerThread);
    if (pieces == 1) {
        for (const std::function<void()>& work : alongside) work();
        return DetectArtefacts(rr, options, gaps);
    }
    const auto bound = [&](std::size_t p) { return rr.size() * p / pieces; };
    std::vector<std::vector<Artefact>> found(pieces);
    // The tasks alongside come first, taken first.
    const std::size_t first = alongside.size();
    const std::size_t tasks = pieces + first;
    const std::size_t searching = std::min(tasks, wanted);
    Workspaces workspaces(searching);
    RunTasks(tasks, static_cast<unsigned>(searching), [&](std::size_t t) {
        if (t < first) {
            alongside[t]();
            return;
        }
        const std::size_t p = t - first;
        ArtefactWorkspace& workspace = workspaces.Take();
        try {
            found[p] = DetectPiece(rr, options, gaps, bound(p), bound(p + 1), workspace);
        } catch (...) {
            workspaces.Give(workspace);
            throw;
        }
        workspaces.Give(workspace);
    });
    std::vector<Artefact> all;
    for (const std::vector<Artefact>& piece : found) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

}  // namespace kest
