// Writing synthetic records as text files, for the tools that make records for whole-run timing.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "synthetic_record.h"

namespace kest::bench {

/// Reads a whole unsigned number from a command-line argument; false if it is not one.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    return res.ec == std::errc{} && res.ptr == text.data() + text.size();
}

/// Writes SyntheticRecord(beats, seed) to path, one whole-ms interval per line; on failure says so
/// on stderr under the tool's name and returns false.
inline bool WriteRecordFile(const std::string& path, std::size_t beats, std::uint64_t seed, const char* tool) {
    std::string text;
    text.reserve(beats * 6);
    char buf[32];
    for (const double v : SyntheticRecord(beats, seed)) {
        // Whole milliseconds: print them as integers.
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(v));
        text.append(buf, res.ptr);
        text += '\n';
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, path.c_str(), std::strerror(errno));
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
        return false;
    }
    return true;
}

}  // namespace kest::bench
