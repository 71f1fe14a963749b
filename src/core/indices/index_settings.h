#pragma once

#include "core/indices/indices.h"
#include "core/record/run_settings.h"

namespace kest {

/// The settings of the standard indices computed with `options`, with those fixed in this version.
RunSettings::Indices IndexSettingsOf(const IndexOptions& options);

}  // namespace kest
