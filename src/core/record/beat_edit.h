#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kest {

/// What a hand edit does to a record's beats. Beats are named by their time from the first beat
/// (beat k at the sum of the first k intervals as read).
enum class BeatEditOp : std::uint8_t {
    Delete,    ///< the beat at `time` is taken out: its two intervals become one
    Insert,    ///< a beat is put at `time`: the interval it falls in becomes two
    Move,      ///< the beat at `time` is moved to `to`, between the same neighbours
    Unusable,  ///< the beats in [time, to] are taken out and the stretch becomes a gap
    Accept,    ///< the automatic correction named by the beat at `time` is applied
    Reject,    ///< the automatic correction named by the beat at `time` is taken back
};

/// One edit, in seconds from the first beat.
struct BeatEdit {
    BeatEditOp op = BeatEditOp::Delete;
    double time = 0;  ///< the beat named (Unusable: the stretch's start), s
    double to = 0;    ///< Move: the new time; Unusable: the stretch's end, s
    bool operator==(const BeatEdit&) const = default;
};

/// How near a named time must be to a beat, s; no other beat may be as near.
inline constexpr double kBeatMatchSeconds = 0.0005;

/// Edits applied by kind, and the reviewed corrections.
struct BeatEditCounts {
    std::size_t deleted = 0;
    std::size_t inserted = 0;
    std::size_t moved = 0;
    std::size_t unusable = 0;
    std::size_t accepted = 0;   ///< corrections applied at the end
    std::size_t proposals = 0;  ///< corrections offered
};

/// The hand edits applied to a record after it was read, for the outputs to list.
struct AppliedEdits {
    std::string file;              ///< the edits file they came from
    std::vector<BeatEdit> edits;   ///< in the order applied
    BeatEditCounts counts;
    std::vector<double> recordIntervals;  ///< the record's intervals as read, before the edits, ms
    std::string by;                ///< who made the edits, as the file says; "" when not said
    std::string at;                ///< when, as the file says; "" when not said
};

}  // namespace kest
