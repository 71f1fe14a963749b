#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace kest {

/// SHA-256 (FIPS 180-4) of `bytes`, as 64 lower-case hex digits.
std::string Sha256Hex(std::span<const unsigned char> bytes);

/// SHA-256 of a file's bytes, read in blocks; nullopt when it cannot be read.
std::optional<std::string> Sha256OfFile(const std::filesystem::path& path);

}  // namespace kest
