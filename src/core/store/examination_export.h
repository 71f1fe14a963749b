#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/examination.h"

namespace kest {

/// A subjects file that cannot be imported: what is wrong (never a subject's data).
class ExportFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Subjects with all their examinations as one JSON document (UTF-8), every number written so
/// that it reads back bit for bit. Ids are left out: the uids name subjects and examinations.
std::string ExportSubjects(std::span<const SubjectRecord> records);

/// Reads a document ExportSubjects wrote; throws ExportFormatError.
std::vector<SubjectRecord> ParseSubjects(std::string_view text);

}  // namespace kest
