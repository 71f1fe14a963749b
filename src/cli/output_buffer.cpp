#include "cli/output_buffer.h"

#include <cerrno>
#include <ostream>
#include <system_error>

namespace kest::cli {

namespace {

std::string OutputErrorText(int error) {
    std::string text = "cannot write to standard output";
    if (error != 0) {
        text += ": " + std::generic_category().message(error);
    }
    return text;
}

}  // namespace

OutputError::OutputError(int error) : std::runtime_error(OutputErrorText(error)) {}

void WriteChecked(std::ostream& out, std::string_view text) {
    errno = 0;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
        throw OutputError(errno);
    }
}

void FlushChecked(std::ostream& out) {
    // The stream keeps no reason for a failure: errno, set by the write that failed, is the one.
    errno = 0;
    out.flush();
    if (!out) {
        throw OutputError(errno);
    }
}

OutputBuffer::~OutputBuffer() {
    try {
        Flush();
    } catch (const OutputError&) {
        // Seen by the caller's last check of the stream.
    }
}

void OutputBuffer::Flush() {
    if (sink_ == nullptr) return;
    if (!text_.empty()) {
        sink_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
        written_ += text_.size();
        text_.clear();
    }
    if (!*sink_) {
        throw OutputError(errno);
    }
}

void OutputBuffer::Write(std::string_view block) {
    if (sink_ == nullptr || block.size() < kBlockBytes) {
        text_ += block;
        MaybeFlush();
        return;
    }
    Flush();
    sink_->write(block.data(), static_cast<std::streamsize>(block.size()));
    written_ += block.size();
    if (!*sink_) {
        throw OutputError(errno);
    }
}

}  // namespace kest::cli
