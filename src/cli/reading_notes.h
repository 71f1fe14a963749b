#pragma once

#include <cstddef>
#include <string>

#include "core/reading/rr_reader.h"

namespace kest::cli {

/// `one` for a count of 1, else `many`.
inline const char* Plural(std::size_t n, const char* one, const char* many) { return n == 1 ? one : many; }

/// How a file was read, for stderr, a line each, every line after "PATH:": what was taken and
/// what skipped, the reader's notes, the gaps, and the values that look odd.
std::string ReadingNotes(const std::string& path, const RRSeries& s);

}  // namespace kest::cli
