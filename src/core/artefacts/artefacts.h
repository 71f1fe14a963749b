#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kest {

/// What is wrong with an interval. The Lipponen-Tarvainen method gives the first four; the
/// threshold filter only LongShort (an interval too far from its neighbours); OtherBeat comes from
/// the record itself, where its beats carry an annotation's code (OtherBeatArtefacts).
enum class ArtefactKind : std::uint8_t {
    Missed,     ///< a beat was not detected: the interval is about two intervals long
    Extra,      ///< a false detection split an interval: it and the next one make about one interval
    Ectopic,    ///< a premature or late beat: a short-long or long-short pair (see Artefact)
    LongShort,  ///< a long or short interval that is none of the above (e.g. a badly placed beat)
    OtherBeat,  ///< the beat ending the interval is annotated as not a normal beat (V, A, ...)
};
inline constexpr std::size_t kArtefactKinds = 5;

/// One artefact: the 0-based index of the interval the rule flagged, and what it is.
/// An Ectopic flag at interval j names the second interval of the short-long (or long-short) pair:
/// the misplaced beat is the one between intervals j-1 and j. The other kinds name the interval
/// itself (Missed: the long one; Extra: the first piece; LongShort: the interval whose end beat is
/// misplaced; OtherBeat: the interval whose end beat is the annotated one).
struct Artefact {
    std::size_t interval = 0;
    ArtefactKind kind = ArtefactKind::LongShort;
    char code = 0;  ///< OtherBeat: the annotation's code of the beat ('V', 'A', ...); 0 otherwise
    bool operator==(const Artefact&) const = default;
};

/// How artefacts are found.
enum class ArtefactMethod : std::uint8_t {
    Lipponen,   ///< Lipponen & Tarvainen (2019), J Med Eng Technol 43(3):173-181
    Threshold,  ///< an interval farther than a fixed threshold from the median of its neighbours
};

/// The named levels of the threshold filter, and their thresholds in ms.
enum class ThresholdLevel : std::uint8_t { VeryLow, Low, Medium, Strong, VeryStrong };
inline constexpr std::array<double, 5> kThresholdLevelMs = {450, 350, 250, 150, 50};

/// What the detection and correction are asked to do.
struct ArtefactOptions {
    ArtefactMethod method = ArtefactMethod::Lipponen;
    double thresholdMs = 250;  ///< threshold filter only: largest allowed distance, ms (> 0)
};

// Constants of the Lipponen-Tarvainen method.
inline constexpr double kArtefactAlpha = 5.2;            ///< threshold = alpha * quartile deviation
inline constexpr std::size_t kQuartileWindow = 91;       ///< beats of the centred QD window
inline constexpr std::size_t kMedianWindow = 11;         ///< beats of the centred median window
inline constexpr double kEctopicC1 = 0.13;               ///< slope of the ectopic boundary
inline constexpr double kEctopicC2 = 0.17;               ///< offset of the ectopic boundary
/// Least quartile deviation (ms) a threshold is formed from: a constant stretch has QD = 0, and a
/// threshold of 0 would divide by zero. Far below the QD of any recorded rhythm.
inline constexpr double kMinQuartileDeviation = 1.0;
/// Most detect-and-correct passes; each pass must find fewer artefacts than the one before.
inline constexpr std::size_t kMaxCorrectionPasses = 16;
/// Neighbours on each side whose median the threshold filter compares an interval with.
inline constexpr std::size_t kThresholdNeighbours = 5;

/// The series the Lipponen-Tarvainen decision is taken on, one value per interval; for tests,
/// plots and the curious. dRR and mRR are already divided by their thresholds.
struct LipponenSeries {
    std::vector<double> dRR;     ///< (RR[i] - RR[i-1]) / Th1[i]; 0 for the first interval
    std::vector<double> th1;     ///< alpha * QD of |RR[i] - RR[i-1]| over 91 beats, ms
    std::vector<double> median;  ///< median of the centred 11 beats, ms
    std::vector<double> mRR;     ///< RR - median (negative values doubled), / Th2[i]
    std::vector<double> th2;     ///< alpha * QD of |mRR| (in ms, before the division) over 91 beats
    std::vector<double> s12;     ///< subspace of the ectopic test
    std::vector<double> s22;     ///< subspace of the long/short test
};

/// The series of the Lipponen-Tarvainen decision for an RR record (ms, finite).
LipponenSeries ComputeLipponenSeries(std::span<const double> rr);

/// Finds the artefacts of an RR record (ms, finite), in interval order; at most one per interval.
/// `gaps` (the index of the first interval after each gap in the recording, ascending) cut the
/// record into stretches that are searched each on its own: no window reaches across a gap.
std::vector<Artefact> DetectArtefacts(std::span<const double> rr, const ArtefactOptions& options = {},
                                      std::span<const std::size_t> gaps = {});

/// Intervals the Lipponen-Tarvainen detection decides at a time (each block on a stretch reaching
/// beyond it, so with the decisions of the whole record): its decision series are held for one
/// block, stay in the caches and touch memory for one block only (a first touch of a page costs
/// more than the work done on it).
inline constexpr std::size_t kDetectionBlock = 4096;
/// The same, where many threads search pieces of one record at once: a block's series are then
/// memory first touched by each thread, and that costs more than the wider margins' work.
inline constexpr std::size_t kDetectionBlockOnThreads = 1024;

/// The buffers of a search (the decision series of a block), for one search at a time: searches
/// that take them in turn allocate and first touch them once.
class ArtefactWorkspace {
public:
    ArtefactWorkspace();
    ~ArtefactWorkspace();
    ArtefactWorkspace(ArtefactWorkspace&&) noexcept;
    ArtefactWorkspace& operator=(ArtefactWorkspace&&) noexcept;
    /// Room for the blocks of a search `block` intervals at a time, taken now (not yet touched).
    void Reserve(std::size_t block);

private:
    struct Buffers;
    friend std::vector<Artefact> DetectArtefactsInBlocks(std::span<const double>, const ArtefactOptions&,
                                                         std::span<const std::size_t>, std::size_t, ArtefactWorkspace*);
    std::unique_ptr<Buffers> buffers_;
};

/// DetectArtefacts, deciding `block` intervals at a time, in `workspace` when one is given: the
/// same artefacts.
std::vector<Artefact> DetectArtefactsInBlocks(std::span<const double> rr, const ArtefactOptions& options,
                                              std::span<const std::size_t> gaps, std::size_t block,
                                              ArtefactWorkspace* workspace = nullptr);

/// Artefacts per kind.
struct ArtefactCounts {
    std::array<std::size_t, kArtefactKinds> byKind{};
    std::size_t operator[](ArtefactKind k) const { return byKind[static_cast<std::size_t>(k)]; }
    std::size_t Total() const;
};

/// Counts a list of artefacts by kind.
ArtefactCounts CountArtefacts(std::span<const Artefact> artefacts);

/// Where an interval of the corrected series comes from: the range of original intervals its
/// value was computed from, and whether it is one of them unchanged (bit for bit).
struct IntervalOrigin {
    std::uint32_t first = 0;  ///< 0-based, inclusive
    std::uint32_t last = 0;   ///< 0-based, inclusive
    bool changed = false;     ///< false: the original interval `first` (== last), kept as it was
    bool operator==(const IntervalOrigin&) const = default;
};

/// A corrected record and what was done to it.
struct ArtefactCorrection {
    std::vector<double> intervals;        ///< the corrected series, ms
    std::vector<IntervalOrigin> origin;   ///< one per corrected interval
    /// Every artefact corrected, in all passes, by original interval (for a later pass: the first
    /// original interval the flagged one comes from), sorted by interval.
    std::vector<Artefact> artefacts;
    ArtefactCounts counts;                ///< of `artefacts`
    std::size_t changedIntervals = 0;     ///< corrected intervals with origin.changed
    std::size_t passes = 0;               ///< detect-and-correct passes applied (0: nothing found)
    /// Artefacts the method still finds in the corrected series (Lipponen: where a further pass
    /// would not have found fewer, so the passes stopped).
    std::size_t remaining = 0;
};

/// Corrects the artefacts of an RR record (ms, finite). Lipponen-Tarvainen: an extra beat is
/// merged with the next interval, a missed beat's interval split in halves, the misplaced beat of
/// an ectopic or long/short artefact moved to the midpoint of its neighbours; detection and
/// correction repeat while the number of artefacts falls. Threshold filter: each flagged interval
/// is replaced by the linear interpolation of the nearest unflagged ones, in one pass.
/// `gaps` as for DetectArtefacts: each stretch is corrected on its own (`CorrectedGaps` gives where
/// the gaps fall in the corrected series). `otherBeats` (OtherBeatArtefacts of the record) are
/// corrected with the method's first pass as it corrects an ectopic beat (Lipponen: the beat moved
/// to the midpoint of its neighbours; threshold: the two intervals next to it interpolated), and
/// listed with its artefacts as JoinOtherBeats joins them.
ArtefactCorrection CorrectArtefacts(std::span<const double> rr, const ArtefactOptions& options = {},
                                    std::span<const std::size_t> gaps = {},
                                    std::span<const Artefact> otherBeats = {});

/// Where the gaps of the original record (first interval after each) fall in the corrected series.
std::vector<std::size_t> CorrectedGaps(const ArtefactCorrection& correction,
                                       std::span<const std::size_t> gaps);

}  // namespace kest
