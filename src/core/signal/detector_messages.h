#pragma once

#include <string>
#include <string_view>

#include "core/signal/detector.h"
#include "core/signal/signal_quality.h"

namespace kest {

/// English text of why a lead gave no beat, with the choices that may resolve it.
std::string DetectionProblemText(const DetectionProblem& problem);

/// English name of a gap's kind: "invalid samples", "flat line", "saturated", "lead off", "noise".
std::string_view BadSignalKindText(BadSignalKind kind);

/// "upright" or "inverted".
std::string_view LeadPolarityText(LeadPolarity polarity);

}  // namespace kest
