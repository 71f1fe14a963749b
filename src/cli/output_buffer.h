#pragma once

#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kest::cli {

/// The output could not be written (a full disk, a closed standard output, a broken pipe).
class OutputError : public std::runtime_error {
public:
    /// `error` is the errno value of the failed write, 0 when the stream gave none.
    explicit OutputError(int error);
};

/// Writes `text` to `out` and throws OutputError when the stream has failed, now or before.
void WriteChecked(std::ostream& out, std::string_view text);
/// Flushes `out` and throws OutputError when the stream has failed, now or before.
void FlushChecked(std::ostream& out);

/// Text on its way to a stream: appended in memory and written in large blocks, so a long
/// record's output never sits in memory whole. Without a stream it only collects the text.
class OutputBuffer {
public:
    explicit OutputBuffer(std::ostream* sink = nullptr) : sink_(sink) {}
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    /// Writes what is left; a failure here shows in the stream's state, not as an exception.
    ~OutputBuffer();

    /// The text not yet written.
    std::string& text() { return text_; }
    /// Bytes written to the stream so far.
    std::size_t written() const { return written_; }
    /// Writes the text out once a block has gathered.
    void MaybeFlush() {
        if (sink_ != nullptr && text_.size() >= kBlockBytes) Flush();
    }
    /// Writes everything gathered so far (nothing without a stream); throws OutputError when the
    /// stream has failed, so that a run stops at the first block that could not be written.
    void Flush();
    /// Appends a long text: written straight to the stream after what was gathered, not copied;
    /// throws OutputError like Flush.
    void Write(std::string_view block);

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    std::ostream* sink_;
    std::string text_;
    std::size_t written_ = 0;
};

}  // namespace kest::cli
