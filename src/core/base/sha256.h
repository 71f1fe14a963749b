#pragma once

#include <string>
#include <string_view>

namespace kest {

/// SHA-256 (FIPS 180-4) of `bytes`, as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

/// SHA-256 of a file's bytes, as 64 lower-case hex digits; none with `error` set (errno) when the
/// file cannot be read.
std::string Sha256HexOfFile(const std::string& path, int& error);

}  // namespace kest
