#pragma once

#include <string>

#include "core/model/no_diagnosis.h"

namespace kest::app {

/// Why a record has no diagnosis, in Russian, as a line of the window's report: "Заключения нет:
/// все выборки (37) содержат разрыв записи; самый длинный разрыв — 30 с". Numbers use
/// `decimalSeparator`, as the report does.
std::string NoDiagnosisTextRu(const NoDiagnosis& d, const std::string& decimalSeparator);

}  // namespace kest::app
