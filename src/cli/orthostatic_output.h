#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/language.h"
#include "core/indices/indices.h"
#include "core/indices/orthostatic.h"
#include "core/model/analysis.h"

namespace kest::cli {

/// One phase of an orthostatic test as analysed: its range, its three-factor analysis (none when it
/// holds fewer than one window), its indices, and its JSON document as a segment.
struct OrthostaticPhaseResult {
    double fromSeconds = 0;
    double toSeconds = 0;
    std::size_t intervals = 0;
    std::optional<Analysis> analysis;
    HrvIndices indices;
    bool withSpectra = false;  ///< --indices: LF/HF is shown
    std::string json;          ///< the phase's document (indented for a member)
};

/// Appends the test's block to a text report (Russian, as the report): the moment of standing,
/// the phases side by side with their changes, and the reactions to standing.
void AppendOrthostaticText(std::string& out, const OrthostaticTest& test, const OrthostaticPhaseResult& lying,
                           const OrthostaticPhaseResult& standing, std::string_view decimalSeparator,
                           Language language = Language::Russian);

/// The value of the JSON "orthostatic" member.
std::string OrthostaticJson(const OrthostaticTest& test, const OrthostaticPhaseResult& lying,
                            const OrthostaticPhaseResult& standing);

}  // namespace kest::cli
