#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/reading/reading_reasons.h"

namespace kest {

/// Reads a file ("-" = standard input) in pieces of about 256 KiB and hands them to `feed(data,
/// size, atEnd)`, which returns how many bytes it used; the rest (an unfinished line) is given
/// again with what follows, in a buffer that grows up to `maxLine` plus a piece. `onSize` learns
/// the size of a regular file and its first piece before the first feed, to reserve room; when it
/// returns true, the whole file is read first and fed at once (atEnd), in a buffer of its size.
/// A named file is opened without waiting, and a FIFO, socket or device is refused (SpecialFile);
/// standard input is read whatever it is. Failures throw RRReadError naming `source` (CannotOpen,
/// CannotRead, IsFolder, SpecialFile).
void ReadFileInPieces(const std::string& path, const std::string& source, std::size_t maxLine,
                      const std::function<bool(std::string_view first, std::size_t fileSize)>& onSize,
                      const std::function<std::size_t(const char* data, std::size_t size, bool atEnd)>& feed);

}  // namespace kest
