#pragma once

#include <string>

#include "core/model/no_diagnosis.h"

namespace kest::cli {

/// Why a record has no diagnosis, in English, after "no diagnosis: ": "all 37 windows span a gap
/// (the longest of 3 gaps is 30 s), so none is averaged".
std::string NoDiagnosisText(const NoDiagnosis& d);

}  // namespace kest::cli
