#pragma once

#include <QString>

#include "core/artefacts/beat_edits.h"
#include "core/artefacts/edits_file.h"

namespace kest::app {

/// Why an edits file cannot be read, in Russian: what and where.
QString EditsFileProblemRu(const kest::EditsFileProblem& problem);
/// Why an edit cannot be done, in Russian: the edit and what stands in its way.
QString BeatEditProblemRu(const kest::BeatEditProblem& problem, const kest::BeatEdit& edit);

}  // namespace kest::app
