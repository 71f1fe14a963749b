#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "cli/output_buffer.h"

namespace kest::cli {

/// Texts written to `out` in their order, 0..count-1, as they are handed in from any thread: the
/// thread that hands in the text due next writes it, and every later one handed in by then, while
/// the others go on. A written text's buffer is handed out again for another text, so the memory
/// held is that of the texts finished ahead of the one due, not of all of them. Once a write has
/// failed nothing more is written; the failure goes on from the thread that wrote.
class OrderedTexts {
public:
    OrderedTexts(OutputBuffer& out, std::size_t count) : out_(out), texts_(count), ready_(count, 0) {}

    /// An empty buffer to put a text together in: one already written, or a new one.
    std::string Buffer();

    /// Hands in text `i`; writes it, and those after it that are in, when it is the one due.
    void Put(std::size_t i, std::string text);

private:
    OutputBuffer& out_;
    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<char> ready_;
    std::vector<std::string> spare_;
    std::size_t next_ = 0;
    bool writing_ = false;
};

}  // namespace kest::cli
