#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/signal/signal_record.h"

namespace kest {

/// Whether a channel label says ECG or EKG or names a lead (I, II, III, aVR, aVL, aVF, V1-V6,
/// MLII ...), ignoring case, blanks and "-", "_", "." between the words.
bool LooksLikeEcgLabel(std::string_view label);

/// The 0-based channel to analyse. `choice`: a number counting from 1, or a label matched without
/// regard to case (--channel N|NAME); none: the first channel whose label looks like an ECG lead,
/// refused when another such channel has the same label (which one is meant cannot be told).
/// Throws SignalReadError naming `source` (NoSuchChannel, ChannelNameNotFound, SeveralEcgChannels,
/// NoEcgChannel, ChannelEmpty).
std::size_t ChooseChannel(const SignalRecord& record, std::optional<std::string_view> choice, const std::string& source);

}  // namespace kest
