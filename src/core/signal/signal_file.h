#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

namespace kest {

/// Largest signal or annotation file read, bytes (a week of 12-lead 1 kHz 16-bit signal fits).
inline constexpr std::uint64_t kMaxSignalFileBytes = std::uint64_t{1} << 34;

/// The whole file's bytes. Throws SignalReadError (CannotOpen, CannotRead, IsFolder, FileTooLarge)
/// naming `path`.
std::string ReadWholeFile(const std::string& path);

/// A file's bytes mapped read-only into memory (read whole when it cannot be mapped), for the
/// large signal files: no copy of them is made.
class MappedFile {
public:
    /// Throws SignalReadError (CannotOpen, CannotRead, IsFolder, FileTooLarge) naming `path`.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const noexcept { return {data_, size_}; }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::string copy_;
};

/// Whether a regular file (or a link to one) is at `path`.
bool FileExists(const std::string& path);

/// The folder part of a path with its last '/' ("" for a bare name): files a header names are
/// beside it.
std::string FolderOf(const std::string& path);

}  // namespace kest
