#pragma once

#include <cstdint>
#include <string>

namespace kest {

/// Largest signal or annotation file read, bytes (a week of 12-lead 1 kHz 16-bit signal fits).
inline constexpr std::uint64_t kMaxSignalFileBytes = std::uint64_t{1} << 34;

/// The whole file's bytes. Throws SignalReadError (CannotOpen, CannotRead, IsFolder, FileTooLarge)
/// naming `path`.
std::string ReadWholeFile(const std::string& path);

/// Whether a regular file (or a link to one) is at `path`.
bool FileExists(const std::string& path);

/// The folder part of a path with its last '/' ("" for a bare name): files a header names are
/// beside it.
std::string FolderOf(const std::string& path);

}  // namespace kest
