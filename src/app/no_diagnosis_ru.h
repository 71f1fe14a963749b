#pragma once

#include <string>

#include "core/base/language.h"
#include "core/model/no_diagnosis.h"

namespace kest::app {

/// Why a record has no diagnosis, in Russian, as a line of the window's report: "Заключения нет:
/// все выборки (37) содержат разрыв записи; самый длинный разрыв — 30 с". Numbers use
/// `decimalSeparator`, as the report does.
std::string NoDiagnosisTextRu(const NoDiagnosis& d, const std::string& decimalSeparator);

/// The same line in `language`: "No diagnosis: all 37 windows span a gap in the record; the
/// longest gap is 30 s".
std::string NoDiagnosisText(const NoDiagnosis& d, const std::string& decimalSeparator, Language language);

}  // namespace kest::app
