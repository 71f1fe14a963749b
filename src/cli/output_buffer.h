#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace kest::cli {

/// Text on its way to a stream: appended in memory and written in large blocks, so a long
/// record's output never sits in memory whole. Without a stream it only collects the text.
class OutputBuffer {
public:
    explicit OutputBuffer(std::ostream* sink = nullptr) : sink_(sink) {}
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    ~OutputBuffer();

    /// The text not yet written.
    std::string& text() { return text_; }
    /// Writes the text out once a block has gathered.
    void MaybeFlush() {
        if (sink_ != nullptr && text_.size() >= kBlockBytes) Flush();
    }
    /// Writes everything gathered so far (nothing without a stream).
    void Flush();

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    std::ostream* sink_;
    std::string text_;
};

}  // namespace kest::cli
