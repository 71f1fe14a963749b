#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/record/rr_series.h"

namespace kest {

/// The phases of an active orthostatic test, s. Lying: the last `lyingSeconds` before standing
/// (all of it when the record is shorter); the transition: the first `transitionSeconds` after
/// standing, left out of the standing phase; standing: from the end of the transition for
/// `standingSeconds`, or to the record's end.
struct OrthostaticOptions {
    std::optional<double> standSeconds;     ///< the moment of standing, s from the first beat; none: found
    double lyingSeconds = 300;
    double transitionSeconds = 60;
    std::optional<double> standingSeconds;  ///< none: to the end
};

/// Beats over which heart rate must stay above the lying level for a rise to be a standing up.
inline constexpr std::size_t kStandRiseBeats = 10;
/// The lying level: the mean heart rate of the preceding kStandBaselineSeconds plus
/// kStandRiseSds standard deviations, and at least kStandMinRiseBpm above the mean.
inline constexpr double kStandBaselineSeconds = 300;
inline constexpr double kStandMinBaselineSeconds = 60;
inline constexpr double kStandRiseSds = 3;
inline constexpr double kStandMinRiseBpm = 5;

/// Why an orthostatic test cannot be evaluated.
enum class OrthostaticProblem : std::uint8_t {
    NoClearRise,         ///< no moment of standing found: heart rate never rose and stayed up
    StandOutsideRecord,  ///< the given moment is not within the record (after its first minute)
    NoLyingPhase,        ///< nothing of the record lies before standing
    NoStandingPhase,     ///< nothing of the record lies after the transition
};

/// A phase's range, s from the first beat, and its intervals [first, end).
struct OrthostaticPhase {
    double fromSeconds = 0;
    double toSeconds = 0;
    std::size_t first = 0;
    std::size_t end = 0;
};

/// How the 30:15 ratio reads (Ewing et al. 1978): >= 1.04 normal, 1.01-1.03 borderline, <= 1.00
/// abnormal, on the ratio rounded to two decimals.
enum class Ratio3015Reading : std::uint8_t { Normal, Borderline, Abnormal };

/// The moment of standing, the phases and the heart rate's reactions to standing.
struct OrthostaticTest {
    std::optional<OrthostaticProblem> problem;
    double standSeconds = 0;   ///< s from the first beat
    bool standFound = false;   ///< found in the record, not given
    OrthostaticPhase lying;
    OrthostaticPhase transition;
    OrthostaticPhase standing;
    double lyingHrBpm = 0;     ///< mean heart rate lying: 60000 / mean RR (ms)
    double standingHrBpm = 0;  ///< the same, standing
    double maxHrBpm = 0;       ///< highest beat-to-beat heart rate in the first 30 s after standing
    double maxHrAfterSeconds = 0;  ///< when, s after standing
    std::optional<double> ratio3015;  ///< none when fewer than 40 beats follow standing
    std::optional<Ratio3015Reading> ratio3015Reading;
    double hrRiseBpm = 0;      ///< maxHrBpm - lyingHrBpm
    std::optional<double> hrLast30sBpm;  ///< mean heart rate over the last 30 s of standing
    /// The mean heart rate of some 60 s after the transition and within 10 minutes of standing is
    /// 30 bpm or more above lying (Freeman et al. 2011): information, not a diagnosis.
    bool sustainedRise30Bpm = false;
};

/// The moment of standing in a record that begins lying: the first beat from which heart rate
/// stays above the lying level (kStandRise*) for kStandRiseBeats beats, moved back to the start of
/// that rise (the last beat before it whose rate is at or below the lying mean). s from the first
/// beat; none when no such rise exists.
std::optional<double> FindStandMoment(std::span<const double> rr, std::span<const RecordGap> gaps = {});

/// The orthostatic test of a record (RR intervals in ms): the moment of standing (given or
/// found), its phases and the reactions: maximal HR in the first 30 s, the 30:15 ratio (the
/// longest RR among beats 20-40 after standing over the shortest among beats 5-25: Ewing et al.
/// 1978, Br Med J 1(6106):145-147; the ranges of Ziegler 1992, Diabetes Metab Rev 10(4):339-383),
/// the rise and the rate of the last 30 s standing.
OrthostaticTest EvaluateOrthostatic(std::span<const double> rr, std::span<const RecordGap> gaps,
                                    const OrthostaticOptions& options);

}  // namespace kest
