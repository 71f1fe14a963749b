#pragma once

#include <cstdint>
#include <optional>

namespace kest {

/// Why an index has no value for a record.
enum class Undefined : std::uint8_t {
    TooShort,          ///< too few intervals for the index
    ConstantSeries,    ///< every interval is the same: no variation to measure
    ZeroPower,         ///< a ratio's denominator power is zero
    BandNotResolved,   ///< the spectrum has fewer than two frequencies in the band
    NoMatches,         ///< sample entropy: no pair of templates matches
    ZeroFluctuation,   ///< DFA: a box size leaves no fluctuation, so its logarithm is undefined
};

/// The value of one index, or the reason it has none; never a made-up number.
struct IndexValue {
    std::optional<double> value;          ///< empty when undefined
    Undefined reason = Undefined::TooShort;  ///< why it is empty; meaningless when a value is held

    static IndexValue Of(double v) { return {v, Undefined::TooShort}; }
    static IndexValue None(Undefined why) { return {std::nullopt, why}; }
    bool defined() const { return value.has_value(); }
    friend bool operator==(const IndexValue&, const IndexValue&) = default;
};

/// The quotient a/b of two defined values, undefined with `zero` when b is 0, and undefined with
/// the first operand's reason when either is undefined.
inline IndexValue Ratio(const IndexValue& a, const IndexValue& b, Undefined zero) {
    if (!a.defined()) return a;
    if (!b.defined()) return b;
    if (*b.value == 0) return IndexValue::None(zero);
    return IndexValue::Of(*a.value / *b.value);
}

}  // namespace kest
